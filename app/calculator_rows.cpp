#include "app/calculator_rows.h"

#include <cmath>
#include <optional>
#include <string_view>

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

// A longitude goes round the earth at most once either way: 190 E is 170 W, but a number
// beyond a whole turn is a slip of the keyboard, not a place.
constexpr double kLongestLongitude = 360;
// No position a chart shows lies farther from the origin of a projected system, or farther up or
// down from the ellipsoid.
constexpr double kLargestCoordinate = 1e8;
constexpr double kLargestHeight = 1e7;

// Why the angle text is refused; empty when it reads into `value`.
std::string ReadAngleField(const std::string& text, int modulus, double& value) {
  double unlimited = 0;
  const bool readsAtAll = HasDigit(text) && StrtoDeg(text, 0, unlimited) == 0;
  if (modulus == 180 && readsAtAll && std::fabs(unlimited) > kLongestLongitude)
    return "lies beyond 360 degrees east or west";
  if (HasDigit(text) && StrtoDeg(text, modulus, value) == 0) return {};
  if (modulus == 90 && readsAtAll) return "lies beyond 90 degrees north or south";
  return "is not an angle";
}

// The length of the blank at `at`: a space, a tab, or the no-break or narrow no-break space
// that thousands separators are written with; 0 for any other character.
std::size_t BlankAt(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) return 1;
  if (rest.starts_with("\xC2\xA0")) return 2;
  if (rest.starts_with("\xE2\x80\xAF")) return 3;
  return 0;
}

bool IsDigitAt(std::string_view text, std::size_t at) {
  return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

bool IsNumberCharAt(std::string_view text, std::size_t at) {
  return IsDigitAt(text, at) || (at < text.size() && (text[at] == '.' || text[at] == ','));
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (const std::size_t blank = BlankAt(text, at)) at += blank;
  return at;
}

// A blank between digits is a thousands separator when it parts groups of three digits ("500 000"
// and "6 524 123,45" read as 500000 and 6524123.45): the text without them; nothing when the text
// is not such a number.
std::optional<std::string> WithoutThousandsSeparators(std::string_view text) {
  std::size_t at = SkipBlanks(text, 0);
  std::string joined;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) joined += text[at++];
  std::size_t lead = 0;
  while (IsDigitAt(text, at)) joined += text[at++], ++lead;
  if (lead == 0 || lead > 3) return std::nullopt;
  int groups = 0;
  for (std::size_t blank = BlankAt(text, at); blank != 0; blank = BlankAt(text, at)) {
    const std::size_t group = at + blank;
    if (!IsDigitAt(text, group) || !IsDigitAt(text, group + 1) || !IsDigitAt(text, group + 2) ||
        IsDigitAt(text, group + 3))
      break;
    joined += text.substr(group, 3);
    at = group + 3;
    ++groups;
  }
  if (groups == 0) return std::nullopt;
  if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
    joined += text[at++];
    while (IsDigitAt(text, at)) joined += text[at++];
  }
  if (SkipBlanks(text, at) != text.size()) return std::nullopt;
  return joined;
}

// Any other blank that the number goes on after ("500 00", "12.5 3") would cut it short: such a
// text is refused rather than read as another number.
bool NumberGoesOnAfterABlank(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!IsNumberCharAt(text, at) || BlankAt(text, at + 1) == 0) continue;
    std::size_t next = SkipBlanks(text, at + 1);
    if (next < text.size() && (text[next] == '+' || text[next] == '-')) ++next;
    if (IsNumberCharAt(text, next)) return true;
  }
  return false;
}

// "425000 m": a unit of metres after the number is no part of it; the text without it.
std::string_view WithoutMetres(std::string_view text) {
  const std::size_t last = text.find_last_not_of(" \t");
  if (last == std::string_view::npos || text[last] != 'm' || last == 0) return text;
  const std::size_t before = text.find_last_not_of(" \t", last - 1);
  if (before == std::string_view::npos || !IsDigitAt(text, before)) return text;
  return text.substr(0, last);
}

// "500,000" may be five hundred thousand or five hundred: a comma after one to three leading
// digits followed by exactly three digits could part thousands as well as decimals.
bool CommaMayPartThousands(std::string_view text) {
  std::size_t at = SkipBlanks(text, 0);
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t first = at;
  while (IsDigitAt(text, at)) ++at;
  const std::size_t lead = at - first;
  if (lead == 0 || lead > 3 || text[first] == '0' || at >= text.size() || text[at] != ',')
    return false;
  const std::size_t decimals = at + 1;
  at = decimals;
  while (IsDigitAt(text, at)) ++at;
  return at - decimals == 3 && SkipBlanks(text, at) == text.size();
}

std::string ReadNumberField(const std::string& typed, double largest, const char* beyond,
                            double& value) {
  const std::string_view text = WithoutMetres(typed);
  const std::optional<std::string> joined = WithoutThousandsSeparators(text);
  if (!joined && NumberGoesOnAfterABlank(text)) return "holds a blank within the number";
  if (!joined && CommaMayPartThousands(text))
    return "holds a comma that may part thousands or decimals (write 500000 or 500.000)";
  const std::optional<double> number = ReadNumber(joined ? std::string_view(*joined) : text);
  if (!number) return "is not one number within range";
  if (std::fabs(*number) > largest) return beyond;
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
    if (texts[i] == shown[i]) continue;
    if (IsBlank(texts[i])) {
      reading.Emptied[i] = true;
      continue;
    }
    std::string why;
    if (i == 2)
      why = ReadNumberField(texts[i], kLargestHeight, "lies beyond 10,000 km up or down", read.Z);
    else if (projected)
      why = ReadNumberField(texts[i], kLargestCoordinate,
                            "lies beyond 100,000 km from the system's origin", *targets[i]);
    else
      why = ReadAngleField(texts[i], i == 0 ? 90 : 180, *targets[i]);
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
