#include "app/calculator_rows.h"

#include <cmath>
#include <optional>

#include "app/degree_notation.h"
#include "crs/coordinate_system.h"

namespace {

// Fixed texts of eastings, northings and heights carry this many significant digits.
constexpr int kCoordinatePrecision = 12;

}  // namespace

bool IsProjectedSystem(TGIS_CSCoordinateSystem* cs) {
  return cs != nullptr && cs->FullWKT().find("PROJCS") != std::string::npos;
}

std::array<const char*, 2> RowCaptions(bool projected) {
  if (projected) return {"Easting", "Northing"};
  return {"Latitude", "Longitude"};
}

RowTexts ShowRow(bool projected, const TGIS_Point3D& point, int degFormat, int precision) {
  RowTexts texts;
  if (projected) {
    texts[0] = FixedText(point.X, kCoordinatePrecision, precision);
    texts[1] = FixedText(point.Y, kCoordinatePrecision, precision);
  } else {
    texts[0] = DispDegs(degFormat, point.Y, "NS");
    texts[1] = DispDegs(degFormat, point.X, "EW");
  }
  texts[2] = FixedText(point.Z, kCoordinatePrecision, precision);
  return texts;
}

std::vector<RowTexts> WidestRowTexts(int maxPrecision) {
  // Just short of the largest values, so no carry shortens the text.
  const TGIS_Point3D degrees{-179.9999, -89.9999, -99999.9999, 0};
  const TGIS_Point3D metres{-9999999.9999, -9999999.9999, -99999.9999, 0};
  std::vector<RowTexts> widest;
  for (int notation : {kDegreesMinutesSeconds, kDegreesMinutes, kDecimalDegrees})
    widest.push_back(ShowRow(false, degrees, notation, maxPrecision));
  widest.push_back(ShowRow(true, metres, kDegreesMinutesSeconds, maxPrecision));
  return widest;
}

namespace {

bool HasDigit(const std::string& text) {
  return text.find_first_of("0123456789") != std::string::npos;
}

// Why the angle text is refused; empty when it reads into `value`.
std::string ReadAngleField(const std::string& text, int modulus, double& value) {
  if (HasDigit(text) && StrtoDeg(text, modulus, value) == 0) return {};
  double unlimited = 0;
  if (modulus == 90 && HasDigit(text) && StrtoDeg(text, 0, unlimited) == 0)
    return "lies beyond 90 degrees north or south";
  return "is not an angle";
}

std::string ReadNumberField(const std::string& text, double& value) {
  const std::optional<double> number = ReadNumber(text);
  if (!number) return "is not a number within range";
  value = *number;
  return {};
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

RowReading ReadRow(bool projected, const RowTexts& texts, const RowTexts& shown,
                   TGIS_Point3D& point) {
  const auto captions = RowCaptions(projected);
  const char* names[3] = {captions[0], captions[1], "Height"};
  TGIS_Point3D read = point;
  double* targets[3] = {&read.Y, &read.X, &read.Z};
  if (projected) {
    targets[0] = &read.X;
    targets[1] = &read.Y;
  }
  RowReading reading;
  for (int i = 0; i < 3; ++i) {
    if (texts[i] == shown[i] || IsBlank(texts[i])) continue;
    const std::string why = (projected || i == 2)
                                ? ReadNumberField(texts[i], *targets[i])
                                : ReadAngleField(texts[i], i == 0 ? 90 : 180, *targets[i]);
    if (why.empty()) continue;
    reading.Refused[i] = true;
    if (reading.Reason.empty())
      reading.Reason = std::string(names[i]) + " \"" + texts[i] + "\" " + why + ": not converted";
  }
  if (reading.Read()) point = read;
  return reading;
}

std::string ConversionFailure(bool projected, const TGIS_Point3D& point) {
  const bool finite = std::isfinite(point.X) && std::isfinite(point.Y) && std::isfinite(point.Z);
  // The engine's failure value is 1.7e308; no coordinate of the earth comes near 1e300.
  constexpr double kFailed = 1e300;
  if (!finite || std::fabs(point.X) >= kFailed || std::fabs(point.Y) >= kFailed ||
      std::fabs(point.Z) >= kFailed)
    return "The position could not be converted into the other system";
  if (!projected && (std::fabs(point.Y) > 90 || std::fabs(point.X) > 180))
    return "The position lies outside the other system's range of latitudes and longitudes";
  return {};
}
