#include "geodesy/projections/georef.h"

#include <algorithm>
#include <cstdio>

#include "geodesy/angle_constants.h"

namespace {

using geodesy::GridLetter;
using geodesy::GridLetterIndex;

double RoundedToFiveDecimals(double _v) { return std::round(_v * 100000) / 100000; }

// Thousandths of a minute in the degree's fraction, as five digits.
std::string Minutes(double _degrees) {
  char buf[32];
  const double fraction = _degrees - std::trunc(_degrees);
  std::snprintf(buf, sizeof buf, "%.5lld", std::llround(fraction * 60000));
  return buf;
}

}  // namespace

TGIS_CSProjGEOREF::TGIS_CSProjGEOREF(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  PrepareParams();
}

std::string TGIS_CSProjGEOREF::ProjectedTxt(const TGIS_Point& _coords, int _prec) {
  const int prec = std::clamp(_prec, 0, 5);
  double lon = RoundedToFiveDecimals(AdjustLongitude(_coords.X) / kDegree + 180);
  double lat = RoundedToFiveDecimals(_coords.Y / kDegree + 90);
  // The pole and the antimeridian belong to the last cell: a thousandth of a minute short.
  if (std::fabs(lat - 180) <= 1e-7) lat = 179.99998333333335;
  if (std::fabs(lon - 360) <= 1e-7) lon = 359.9999833333333;
  // The negated comparisons also refuse NaN.
  if (!(lon >= 0 && lon <= 360 && lat >= 0 && lat <= 180)) {
    FError = GIS_PROJ_ERROR_DOMAIN;
    return "?";
  }
  const int lonQuadrangle = static_cast<int>(lon / 15);
  const int latQuadrangle = static_cast<int>(lat / 15);
  const std::optional<char> letters[] = {GridLetter(lonQuadrangle), GridLetter(latQuadrangle),
                                         GridLetter(static_cast<int>(lon - 15 * lonQuadrangle)),
                                         GridLetter(static_cast<int>(lat - 15 * latQuadrangle))};
  std::string text;
  for (const std::optional<char>& letter : letters) {
    if (!letter) {
      FError = GIS_PROJ_ERROR_DOMAIN;
      return "?";
    }
    text += *letter;
  }
  return text + Minutes(lon).substr(0, prec) + Minutes(lat).substr(0, prec);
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
