#include "geodesy/projections/mgrs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "geodesy/angle_constants.h"

namespace {

using geodesy::GridLetter;
using geodesy::GridLetterIndex;

constexpr double kSouthLimit = -1.3962634015954636;  // 80 degrees south
constexpr double kNorthLimit = 1.4660765716752369;   // 84 degrees north
constexpr double kSquare = 100000;
constexpr double kRowCycle = 2000000;
// Southern zones count northings down from 10,000 km at the equator.
constexpr double kLargestNorthing = 10000000;
constexpr int kLastBand = 19;  // X, which reaches 84 degrees north
constexpr int kColumns = 8;
constexpr int kRows = 20;
constexpr double kUpsCentre = 2000000;
// Beyond this a projected coordinate is no easting or northing of the grid.
constexpr double kLargestCoordinate = 1e9;

// Integers written with at least _width digits and a leading zero.
std::string ZeroPadded(long long _v, int _width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*lld", _width, _v);
  return buf;
}

// The whole degrees at or below an angle given in radians, as the grid counts its zones and
// bands from a place's degrees: a place typed on a whole degree (a zone's or band's first meridian
// or parallel) comes out of radians a rounding short of it and is on it, while a place short of it
// by more than that rounding (1e-15 degree) lies in the zone or band before.
int WholeDegrees(double _radians) {
  const double degrees = _radians / kDegree;
  const double nearest = std::round(degrees);
  return static_cast<int>(nearest * kDegree == _radians ? nearest : std::floor(degrees));
}

// A grid reference names the metre cell that holds the place, so its digits are cut, not
// rounded: a place 0.7 m east of a grid line lies in the cell that starts on that line. The cut
// is taken on the micrometre first, as GeographicLib's GeoConvert takes it (a place a micrometre
// short of a line stays in the cell below it). A place on a grid line, a central meridian say,
// comes out of radians within a nanometre of it: 10 nm counts as on the line.
constexpr double kOnGridLine = 1e-8;
long long WholeMetres(double _v) {
  const long long micrometres = static_cast<long long>(std::floor((_v + kOnGridLine) * 1e6));
  const long long metres = micrometres / 1000000;
  return micrometres % 1000000 < 0 ? metres - 1 : metres;
}

// The row of 100-km squares counted from the equator (negative south of it) that a band's
// letter names: the row letters repeat every 2,000 km, and a band (8 degrees, 6 to 9 rows at
// most) reaches one of each cycle. `_band` counts from the equator (-10 for C, 9 for X),
// `_column` from the square at 100 km east, `_cycleRow` is the row within the cycle. Rows one
// beyond those a band reaches everywhere hold part of it only in the columns where the band's
// edge crosses them (northings 7,100 and 8,000 km); band X stops short of the pole's northing.
std::optional<int> RowOfBand(int _band, int _column, int _cycleRow) {
  const bool north = _band >= 0;
  const double centre = 100 * (8 * _band + 4) / 90.0;
  const int lowest = _band > -10 ? static_cast<int>(std::floor(centre - 4.3 - 0.1 * north)) : -90;
  const int highest = _band < 9 ? static_cast<int>(std::floor(centre + 4.4 - 0.1 * north)) : 94;
  const int base = (lowest + highest) / 2 - kRows / 2;
  const int row = (_cycleRow - base + 5 * kRows) % kRows + base;
  if (row >= lowest && row <= highest) return row;
  const int band = north ? _band : -_band - 1;
  const int folded = row >= 0 ? row : -row - 1;
  const int column = _column < 4 ? _column : 7 - _column;
  if ((folded == 70 && band == 8 && column >= 2) || (folded == 71 && band == 7 && column <= 2) ||
      (folded == 79 && band == 9 && column >= 1) || (folded == 80 && band == 8 && column <= 1))
    return row;
  return std::nullopt;
}

// The northing within the 2,000-km cycle of the row letters.
long long CycleNorthing(double _n) {
  return WholeMetres(_n) - static_cast<long long>(std::trunc(_n / kRowCycle) * kRowCycle);
}

// The polar letter's column offset, easting origin, northing origin and hemisphere, and the
// letters its columns and rows use (the squares that reach the polar cap).
struct PolarZone {
  int columnOffset;
  double eastingOrigin;
  double northingOrigin;
  bool north;
  std::string_view columns;
  std::string_view rows;
};

// The cap beyond 80 S reaches 1,110 km from the pole, the one beyond 84 N 665 km.
constexpr std::string_view kSouthWestColumns = "JKLPQRSTUXYZ";
constexpr std::string_view kSouthEastColumns = "ABCFGHJKLPQR";
constexpr std::string_view kNorthWestColumns = "RSTUXYZ";
constexpr std::string_view kNorthEastColumns = "ABCFGHJ";
constexpr std::string_view kNorthRows = "ABCDEFGHJKLMNP";
constexpr std::string_view kSouthRows = "ABCDEFGHJKLMNPQRSTUVWXYZ";

std::optional<PolarZone> PolarZoneOf(char _letter) {
  switch (_letter) {
    case 'A':
      return PolarZone{8, 800000, 800000, false, kSouthWestColumns, kSouthRows};
    case 'B':
      return PolarZone{0, 2000000, 800000, false, kSouthEastColumns, kSouthRows};
    case 'Y':
      return PolarZone{8, 800000, 1300000, true, kNorthWestColumns, kNorthRows};
    case 'Z':
      return PolarZone{0, 2000000, 1300000, true, kNorthEastColumns, kNorthRows};
    default:
      return std::nullopt;
  }
}

}  // namespace

TGIS_CSProjMGRS::TGIS_CSProjMGRS(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt),
      Q_utm(std::make_unique<TGIS_CSProjUniversalTransverseMercator>(0, "")),
      Q_ups(std::make_unique<TGIS_CSProjUniversalPolarStereographic>(0, "")) {
  PrepareParams();
}

TGIS_CSProjMGRS::~TGIS_CSProjMGRS() = default;

std::string TGIS_CSProjMGRS::ProjectedTxt(const TGIS_Point& _coords, int _prec) {
  const int prec = std::clamp(_prec, 0, 5);
  std::optional<std::string> text;
  const std::lock_guard lock(partsLock);
  if (std::isfinite(_coords.X) && std::isfinite(_coords.Y))
    text = _coords.Y >= kSouthLimit && _coords.Y <= kNorthLimit ? utmText(_coords, prec)
                                                                : polarText(_coords, prec);
  if (!text) {
    FError = GIS_PROJ_ERROR_DOMAIN;
    return {};
  }
  return *text;
}

std::optional<std::string> TGIS_CSProjMGRS::utmText(const TGIS_Point& _coords, int _prec) {
  // The whole degrees of longitude within [-180, 180): the antimeridian is zone 1's first
  // meridian, and a place a hair west of it lies in zone 60.
  const int lon = (WholeDegrees(AdjustLongitude(_coords.X)) % 360 + 540) % 360 - 180;
  const int zone = (lon + 180) / 6 + 1;
  // The band from the whole degrees too: a place a hair south of the equator lies in band M (with
  // the southern northings its zone number is given), not in band N.
  const int band = std::min((WholeDegrees(_coords.Y) + 80) / 8, kLastBand);
  const std::optional<char> bandLetter = GridLetter(band + 2);

  Q_utm->SetZone(_coords.Y < 0 ? -zone : zone);
  const TGIS_Point en = Q_utm->Project(_coords);
  if (Q_utm->Error() != GIS_PROJ_ERROR_NONE || std::fabs(en.X) > kLargestCoordinate ||
      std::fabs(en.Y) > kLargestCoordinate)
    return std::nullopt;

  const std::string easting = ZeroPadded(WholeMetres(en.X), 6);
  const std::string northing = ZeroPadded(CycleNorthing(en.Y), 7);
  if (easting.size() != 6 || northing.size() != 7) return std::nullopt;
  const int digit = easting[0] - '0';
  const int row = (northing[0] - '0') * 10 + (northing[1] - '0');
  const std::optional<char> column = GridLetter(digit, 8 * ((zone - 1) % 3) - 1);
  const std::optional<char> rowLetter = GridLetter(row, 5 * ((zone - 1) % 2), 20);
  if (!bandLetter || !column || !rowLetter) return std::nullopt;
  return ZeroPadded(zone, 2) + *bandLetter + *column + *rowLetter + easting.substr(1, _prec) +
         northing.substr(2, _prec);
}

std::optional<std::string> TGIS_CSProjMGRS::polarText(const TGIS_Point& _place, int _prec) {
  // The cap's halves and the stereographic take the longitude within one turn.
  const TGIS_Point _coords{AdjustLongitude(_place.X), _place.Y};
  const bool north = _coords.Y > 0;
  const bool east = _coords.X > 0;
  char zone = north ? (east ? 'Z' : 'Y') : (east ? 'B' : 'A');
  const int offset = east ? 0 : 8;
  const double eastingOrigin = east ? 2000000 : 800000;
  const double northingOrigin = north ? 1300000 : 800000;

  Q_ups->SetLatitudeOfOrigin(north ? kHalfPi : -kHalfPi);
  const TGIS_Point en = Q_ups->Project(_coords);
  if (Q_ups->Error() != GIS_PROJ_ERROR_NONE || std::fabs(en.X) > kLargestCoordinate ||
      std::fabs(en.Y) > kLargestCoordinate)
    return std::nullopt;
  if (en.X >= kUpsCentre) zone = north ? 'Z' : 'B';

  const long long e = WholeMetres(en.X);
  const int row = static_cast<int>((WholeMetres(en.Y) - northingOrigin) / kSquare);
  int column = offset + static_cast<int>((e - eastingOrigin) / kSquare);
  // The columns skip the letters D, E, M, N (east) and M, N, V, W (west) next to the pole.
  if (en.X < kUpsCentre) {
    if (column > 10) column += 2;
    if (column > 18) column += 2;
  } else {
    if (column > 2) column += 2;
    if (column > 10) column += 2;
  }
  const std::optional<char> columnLetter = GridLetter(column);
  const std::optional<char> rowLetter = GridLetter(row);
  const std::string easting = ZeroPadded(e, 7);
  const std::string northing = ZeroPadded(CycleNorthing(en.Y), 7);
  if (!columnLetter || !rowLetter || easting.size() != 7 || northing.size() != 7)
    return std::nullopt;
  return std::string{zone, *columnLetter, *rowLetter} + easting.substr(2, _prec) +
         northing.substr(2, _prec);
}

TGIS_Point TGIS_CSProjMGRS::UnprojectedTxt(std::string_view _coords) {
  geodesy::GridTextReader reader(_coords);
  const std::string zoneDigits = reader.Digits();
  // Zones beyond 60 are taken as 60 by the transverse Mercator; the bound only keeps the
  // number an integer.
  int zone = 0;
  for (char digit : zoneDigits) zone = std::min(zone * 10 + (digit - '0'), 1000000);
  const std::optional<char> zoneLetter = reader.Next();
  const std::string square = reader.Letters();
  const std::string digits = reader.Digits();
  const std::optional<std::pair<double, double>> offsets = geodesy::GridDigitOffsets(digits);
  if (!zoneLetter || square.size() != 2 || !offsets || !reader.AtEnd()) return FailText();

  std::optional<TGIS_Point> position;
  const std::lock_guard lock(partsLock);
  if (zone != 0) {
    const std::optional<int> band = GridLetterIndex(*zoneLetter, 2);
    const std::optional<int> column = GridLetterIndex(square[0], 8 * ((zone - 1) % 3));
    if (band && column)
      position = utmPosition(zone, *band, *column, square[1], offsets->first, offsets->second);
  } else {
    const char letter = *zoneLetter >= 'a' && *zoneLetter <= 'z'
                            ? static_cast<char>(*zoneLetter - 'a' + 'A')
                            : *zoneLetter;
    position = polarPosition(letter, square[0], square[1], offsets->first, offsets->second);
  }
  if (!position) return FailText();
  return *position;
}

std::optional<TGIS_Point> TGIS_CSProjMGRS::utmPosition(int _zone, int _band, int _column, char _row,
                                                       double _easting, double _northing) {
  // Bands C to X; columns of 100 km from 100,000 to 899,999 m east; rows lettered A to V.
  const std::optional<int> letter = GridLetterIndex(_row);
  if (_band < 0 || _band > kLastBand || _column < 0 || _column >= kColumns || !letter ||
      *letter >= kRows)
    return std::nullopt;
  const std::optional<int> row =
      RowOfBand(_band - 10, _column, *GridLetterIndex(_row, -15 * ((_zone - 1) % 2), kRows));
  if (!row) return std::nullopt;
  const double easting = (_column + 1) * kSquare + _easting;
  const double northing = *row * kSquare + _northing + (_band < 10 ? kLargestNorthing : 0);
  Q_utm->SetZone(_band < 10 ? -_zone : _zone);
  const TGIS_Point position = Q_utm->Unproject({easting, northing});
  if (Q_utm->Error() != GIS_PROJ_ERROR_NONE) return std::nullopt;
  return position;
}

std::optional<TGIS_Point> TGIS_CSProjMGRS::polarPosition(char _zone, char _column, char _row,
                                                         double _easting, double _northing) {
  const std::optional<PolarZone> zone = PolarZoneOf(_zone);
  const std::optional<int> column = GridLetterIndex(_column);
  const std::optional<int> row = GridLetterIndex(_row);
  if (!zone || !column || !row || zone->columns.find(_column) == std::string_view::npos ||
      zone->rows.find(_row) == std::string_view::npos)
    return std::nullopt;
  const double northing = _northing + zone->northingOrigin + *row * kSquare;
  double easting = _easting + (*column - zone->columnOffset) * kSquare + zone->eastingOrigin;
  const int skipFirst = zone->columnOffset == 8 ? 10 : 2;
  const int skipSecond = zone->columnOffset == 8 ? 18 : 10;
  if (*column > skipFirst) easting -= 2 * kSquare;
  if (*column > skipSecond) easting -= 2 * kSquare;

  Q_ups->SetLatitudeOfOrigin(zone->north ? kHalfPi : -kHalfPi);
  const TGIS_Point position = Q_ups->Unproject({easting, northing});
  if (Q_ups->Error() != GIS_PROJ_ERROR_NONE) return std::nullopt;
  return position;
}

std::string TGIS_CSProjF16GRS::ProjectedTxt(const TGIS_Point& _coords, int _prec) {
  const int prec = std::clamp(_prec, 0, 5);
  std::string text = TGIS_CSProjMGRS::ProjectedTxt(_coords, prec);
  if (prec == 0 && !text.empty()) text += "00";
  return text;
}
