/*
 * Keeps a polynomial rectification in one section of an INI file. The file holds the inputs of the
 * fit, not its coefficients: each control point is one key, Point1 upward, with the fields uid,
 * source X, source Y, destination X, destination Y and active, beside the order and the cutting
 * polygon. Loading therefore fills the point list first and then runs Prepare on it.
 * GisReadTransformFile checks the method and leaves the rest to LoadFromFile, which reads the file
 * again by its path.
 */
#include "formats/raster/transform_file.h"

#include <cmath>
#include <cstdio>

#include "formats/raster/transform_gcp.h"
#include "foundation/conversion_error.h"
#include "foundation/number_text.h"
#include "foundation/text_utils.h"
#include "foundation/tokenizer.h"
#include "styling/ini_accessor.h"

namespace {

constexpr int kMaxPointKeys = 999;
constexpr int kMaxStaleKeys = 1000;

std::string PointKey(int _n) { return "Point" + std::to_string(_n); }

int32_t OrderNumber(TGIS_PolynomialOrder _order) {
  switch (_order) {
    case gisPolynomialOrderFirst:
      return 1;
    case gisPolynomialOrderSecond:
      return 2;
    case gisPolynomialOrderThird:
      return 3;
  }
  return 1;
}

int32_t UidField(const std::string& _text) {
  const auto value = foundation::TryTextToInt64(_text);
  // The range is checked on the 64-bit value, as the cast below would silently change a number
  // such as 3000000000.
  if (!value || *value < INT32_MIN || *value > INT32_MAX)
    throw EConvertError("'" + _text + "' is not a valid integer value");
  return static_cast<int32_t>(*value);
}

// A coordinate must be a finite number: a NaN or an infinity would travel into every extent the
// layer computes.
double CoordinateField(const std::string& _text) {
  const double value = GisStrToFloatTolerant(_text);
  if (!std::isfinite(value)) throw EConvertError("'" + _text + "' is not a finite coordinate");
  return value;
}

// Text other than these three spellings counts as active, even a word that is no boolean.
bool ActiveField(const std::string& _text) {
  return !(foundation::SameTextAscii(_text, "NO") || foundation::SameTextAscii(_text, "FALSE") ||
           _text == "0");
}

}  // namespace

namespace formats {

std::string TransformNumberText(double _value) {
  std::string text = foundation::FloatToGeneralText(_value, 15);
  const size_t e = text.find('E');
  if (e == std::string::npos) return text;
  // Zeros go between the sign and the digits: "1E-7" becomes "1E-007" and "1E20" becomes "1E020".
  size_t digits = e + 1;
  if (digits < text.size() && text[digits] == '-') ++digits;
  const size_t count = text.size() - digits;
  if (count < 3) text.insert(digits, 3 - count, '0');
  return text;
}

}  // namespace formats

void TGIS_TransformPolynomial::LoadFromFile(const std::string& _path) {
  TGIS_Ini ini(_path);
  ini.SelectSection(GIS_RECTIFY_SECTION);
  bActive = ini.ReadBoolean("Active", true);
  Clear();
  TGIS_Tokenizer tokenizer;
  for (int n = 1; n <= kMaxPointKeys; ++n) {
    tokenizer.Execute(ini.ReadString(PointKey(n), ""), ";");
    const std::vector<std::string>& f = tokenizer.Result();
    // The first key without six fields ends the list, so numbering must have no gap: with Point1,
    // Point2 and Point4 present, two points load.
    if (f.size() != 6) break;
    AddPoint({CoordinateField(f[1]), CoordinateField(f[2])},
             {CoordinateField(f[3]), CoordinateField(f[4])}, UidField(f[0]), ActiveField(f[5]));
  }
  // Fitting comes after the points, since AddPoint marks the transform unprepared. With no order
  // or an unknown one the points stay loaded but unfitted.
  switch (ini.ReadInteger("Order", 0)) {
    case 1:
      Prepare(gisPolynomialOrderFirst);
      break;
    case 2:
      Prepare(gisPolynomialOrderSecond);
      break;
    case 3:
      Prepare(gisPolynomialOrderThird);
      break;
    default:
      break;
  }
  sCuttingPolygon = ini.ReadString("CuttingPolygon", "");
  // AddPoint and Prepare have set the flag, so it is cleared last.
  bModified = false;
}

void TGIS_TransformPolynomial::SaveToFile(const std::string& _path) {
  TGIS_Ini ini(_path);
  ini.SelectSection(GIS_RECTIFY_SECTION);
  ini.WriteBoolean("Active", bActive, true);
  ini.WriteString("Method", "Polynomial", "");
  ini.WriteInteger("Order", OrderNumber(orderVal), 0);
  const int32_t count = PointsCount();
  for (int32_t i = 0; i < count; ++i) {
    const T_pointGCP& p = lstGCPPoints[static_cast<size_t>(i)];
    const std::string value =
        std::to_string(p.Uid) + ";" + formats::TransformNumberText(p.Src.X) + ";" +
        formats::TransformNumberText(p.Src.Y) + ";" + formats::TransformNumberText(p.Dst.X) + ";" +
        formats::TransformNumberText(p.Dst.Y) + ";" + (p.Active ? "YES" : "NO");
    ini.WriteString(PointKey(i + 1), value, "");
  }
  // Keys of points the transform no longer has, up to the first gap.
  for (int n = count + 1; n <= kMaxStaleKeys; ++n) {
    // Left in the file, these keys would load as points again. With five points stored and three
    // now, Point4 and Point5 are deleted and the missing Point6 ends the loop.
    if (ini.ReadRaw(PointKey(n)) == "nil") break;
    ini.IniObj().DeleteKey(GIS_RECTIFY_SECTION, PointKey(n));
  }
  ini.WriteString("CuttingPolygon", sCuttingPolygon, "");
  ini.Save();
  bModified = false;
}

std::unique_ptr<TGIS_Transform> GisReadTransformFile(const std::string& _path) {
  TGIS_Ini ini(_path);
  ini.SelectSection(GIS_RECTIFY_SECTION);
  if (!foundation::SameTextAscii(ini.ReadString("Method", ""), "Polynomial")) return nullptr;
  auto transform = std::make_unique<TGIS_TransformPolynomial>();
  transform->LoadFromFile(_path);
  return transform;
}
