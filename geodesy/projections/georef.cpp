#include "geodesy/projections/georef.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "geodesy/angle_constants.h"

namespace {

using geodesy::GridLetter;
using geodesy::GridLetterIndex;

// Positions are counted in billionths of a minute from 180 W and 90 S, cut (not rounded) as
// GeographicLib's GEOREF cuts them: a text names the cell that holds its place. A place on a
// cell's edge comes out of radians within a few hundredths of a unit of it (some 2e-8 m): that
// much counts as on the edge.
constexpr long long kUnitsPerDegree = 60000000000LL;
constexpr long long kUnitsPerDigit = 1000000;  // the last digit: thousandths of a minute
constexpr double kOnEdge = 0.05;

long long UnitsFrom(double _degrees, int _origin) {
  const double units = _degrees * static_cast<double>(kUnitsPerDegree);
  return static_cast<long long>(std::floor(units + kOnEdge)) + _origin * kUnitsPerDegree;
}

}  // namespace

TGIS_CSProjGEOREF::TGIS_CSProjGEOREF(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  PrepareParams();
}

std::string TGIS_CSProjGEOREF::ProjectedTxt(const TGIS_Point& _coords, int _prec) {
  const int prec = std::clamp(_prec, 0, 5);
  const double lon = AdjustLongitude(_coords.X) / kDegree;
  const double lat = _coords.Y / kDegree;
  // The negated comparisons also refuse NaN.
  if (!(lon >= -180 && lon <= 180 && lat >= -90 && lat <= 90)) {
    FError = GIS_PROJ_ERROR_DOMAIN;
    return "?";
  }
  // The pole and the antimeridian belong to the last cell.
  const long long x = std::min(UnitsFrom(lon, 180), 360 * kUnitsPerDegree - 1);
  const long long y = std::min(UnitsFrom(lat, 90), 180 * kUnitsPerDegree - 1);
  const int lonDegrees = static_cast<int>(x / kUnitsPerDegree);
  const int latDegrees = static_cast<int>(y / kUnitsPerDegree);
  const std::optional<char> letters[] = {GridLetter(lonDegrees / 15), GridLetter(latDegrees / 15),
                                         GridLetter(lonDegrees % 15), GridLetter(latDegrees % 15)};
  std::string text;
  for (const std::optional<char>& letter : letters) {
    if (!letter) {
      FError = GIS_PROJ_ERROR_DOMAIN;
      return "?";
    }
    text += *letter;
  }
  const auto digits = [prec](long long _units) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.5lld", _units % kUnitsPerDegree / kUnitsPerDigit);
    return std::string(buf).substr(0, static_cast<size_t>(prec));
  };
  return text + digits(x) + digits(y);
}

TGIS_Point TGIS_CSProjGEOREF::UnprojectedTxt(std::string_view _coords) {
  geodesy::GridTextReader reader(_coords);
  const std::string letters = reader.Letters();
  const std::optional<std::pair<double, double>> minutes =
      geodesy::GridDigitOffsets(reader.Digits());
  if (letters.size() != 4 || !minutes || !reader.AtEnd()) return FailText();
  std::optional<int> index[4];
  for (int i = 0; i < 4; ++i) {
    index[i] = GridLetterIndex(letters[i]);
    if (!index[i]) return FailText();
  }
  // The digit offsets are thousandths of a minute.
  const double lon =
      (15.0 * *index[0] - 180) * kDegree + *index[2] * kDegree + minutes->first / 60000 * kDegree;
  const double lat =
      (15.0 * *index[1] - 90) * kDegree + *index[3] * kDegree + minutes->second / 60000 * kDegree;
  return {lon, lat};
}
