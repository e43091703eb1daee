#include "crs/mapinfo_clause.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "crs/coordinate_system.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/mapinfo_maps.h"
#include "crs/mapinfo_params.h"
#include "crs/projected_coordinate_system.h"
#include "foundation/conversion_error.h"
#include "foundation/exception.h"
#include "foundation/number_text.h"
#include "foundation/tokenizer.h"
#include "geodesy/datum.h"
#include "geodesy/datum_transform.h"
#include "geodesy/prime_meridian.h"

namespace {

constexpr std::string_view kNonEarthClause = " CoordSys NonEarth Units \"m\"";
constexpr int kWgs84Datum = 104;
constexpr int kThreeShiftDatum = 999;
constexpr int kSevenShiftDatum = 9999;
constexpr double kRadiansPerArcSecond = 4.84813681109536e-6;
constexpr double kDegreesPerRadian = 57.29577951308232;

std::string joined(const std::vector<double>& _values) {
  std::string text;
  for (std::size_t i = 0; i < _values.size(); ++i) {
    if (i > 0) text += ',';
    text += GisFloatToDotStr(_values[i]);
  }
  return text;
}

// A geographic system without a datum number keeps its shift as a custom datum when its
// ellipsoid has a number: translations as datum 999, a seven-value shift as datum 9999 (whose
// rotations a reader takes as coordinate frame, so position-vector rotations change sign). A
// system without a shift, or with one no custom datum carries, is written on its ellipsoid with
// none: a datum number of another ellipsoid would move the projected data by hundreds of
// metres. A prime meridian other than Greenwich (`_meridian`, degrees) takes the seven-value
// form, whose last value states it. The text is the datum part of a clause:
// "999, ELLIPSOID, DX,DY,DZ".
std::optional<std::string> customDatum(const TGIS_CSGeographicCoordinateSystem& _gcs,
                                       double _meridian = 0) {
  const TGIS_CSAbstract* row =
      GisCSMapinfoEllipsoidMap()->ByEPSG(_gcs.Datum()->Ellipsoid()->EPSG());
  if (!row) return std::nullopt;
  const std::string ellipsoid = row->WKT() + ", ";
  const TGIS_CSTransformAbstract* shift = _gcs.Datum()->Transform();
  const int method = shift ? shift->Method() : 0;
  if (_meridian != 0 && method != 9606 && method != 9607) {
    const bool translations = method == 9603;
    return std::to_string(kSevenShiftDatum) + ", " + ellipsoid +
           joined({translations ? shift->A() : 0, translations ? shift->B() : 0,
                   translations ? shift->C() : 0, 0, 0, 0, 0, _meridian});
  }
  switch (method) {
    case 9603:
      return std::to_string(kThreeShiftDatum) + ", " + ellipsoid +
             joined({shift->A(), shift->B(), shift->C()});
    case 9606:
    case 9607: {
      const double sign = shift->Method() == 9606 ? -1 : 1;
      const auto arcSeconds = [&](double _radians) {
        return sign * _radians / kRadiansPerArcSecond;
      };
      return std::to_string(kSevenShiftDatum) + ", " + ellipsoid +
             joined({shift->A(), shift->B(), shift->C(), arcSeconds(shift->D()),
                     arcSeconds(shift->E()), arcSeconds(shift->F()), shift->G() * 1000000,
                     _meridian});
    }
    default:
      return std::to_string(kThreeShiftDatum) + ", " + ellipsoid + joined({0, 0, 0});
  }
}

bool shifts(const TGIS_CSGeographicCoordinateSystem& _gcs) {
  const TGIS_CSTransformAbstract* shift = _gcs.Datum()->Transform();
  if (!shift) return false;
  for (double value :
       {shift->A(), shift->B(), shift->C(), shift->D(), shift->E(), shift->F(), shift->G()})
    if (value != 0) return true;
  return false;
}

// The datum part of a projected system's clause. A geographic system that no datum row holds is
// written with its own shift: the number of another datum on its ellipsoid, or WGS 84, would
// move the data by that datum's shift. Without a shift, the datum of its ellipsoid says as much.
// A system counted from a meridian other than Greenwich is written as a custom datum, counted
// from Greenwich: readers count the longitudes of a clause on such a datum number from its own
// meridian, the engine's parameters from Greenwich.
std::string projectedDatum(const TGIS_CSProjectedCoordinateSystem& _pcs, int _datum) {
  const TGIS_CSGeographicCoordinateSystem& gcs = *_pcs.Geocs();
  const bool listed = GisCSMapinfoDatumsMap()->ByEPSG(gcs.EPSG()) != nullptr;
  if ((!listed && shifts(gcs)) || _datum <= 0 || gcs.PrimeMeridian()->Longitude() != 0)
    if (auto custom = customDatum(gcs)) return *custom;
  return std::to_string(_datum > 0 ? _datum : kWgs84Datum);
}

std::string earthClause(TGIS_CSCoordinateSystem& _cs, const TGIS_MapInfoParams& _params) {
  if (_params.ProjectionType == 1) {
    // The longitudes count from the system's own meridian, which the custom datum states.
    auto& gcs = dynamic_cast<TGIS_CSGeographicCoordinateSystem&>(_cs);
    const double meridian = gcs.PrimeMeridian()->Longitude() * kDegreesPerRadian;
    if (_params.Datum <= 0)
      if (auto custom = customDatum(gcs, meridian))
        return " CoordSys Earth Projection 1, " + *custom;
    return " CoordSys Earth Projection 1, " +
           std::to_string(_params.Datum > 0 ? _params.Datum : kWgs84Datum);
  }
  if (_params.ProjectionType < 2) return std::string(kNonEarthClause);
  const TGIS_CSAbstract* number = GisCSMapinfoUnits2Map()->ByWKT(std::to_string(_params.Unit));
  const std::string_view name = number ? MapInfoUnitName(number->EPSG()) : std::string_view();
  if (name.empty()) return std::string(kNonEarthClause);
  return " CoordSys Earth Projection " + std::to_string(_params.ProjectionType) + ", " +
         projectedDatum(dynamic_cast<TGIS_CSProjectedCoordinateSystem&>(_cs), _params.Datum) +
         ", \"" + std::string(name) + "\", " + joined(_params.Params);
}

bool KnownUnit(const std::string& _unit) {
  return GisCSMapinfoUnits2Map()->ByWKT(_unit) || GisCSMapinfoUnitsMap()->ByWKT(_unit);
}

class ClauseTokens {
 public:
  explicit ClauseTokens(std::string_view _text) {
    std::string upper(_text);
    for (char& ch : upper)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    TGIS_Tokenizer tokenizer;
    tokenizer.Execute(upper, " \t(),", true);
    for (const std::string& token : tokenizer.Result())
      if (!token.empty()) tokens.push_back(token);
  }

  std::size_t Count() const { return tokens.size(); }
  bool Has(std::size_t _index) const { return _index < tokens.size(); }
  const std::string& operator[](std::size_t _index) const {
    if (!Has(_index)) throw EConvertError("CoordSys clause ends early");
    return tokens[_index];
  }
  void Require(std::size_t _index) const { (*this)[_index]; }
  bool IsBounds(std::size_t _index) const { return Has(_index) && tokens[_index] == "BOUNDS"; }

  int Integer(std::size_t _index) const {
    const std::string& token = (*this)[_index];
    int value = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || end != token.data() + token.size())
      throw EConvertError("CoordSys clause: \"" + token + "\" is no integer");
    return value;
  }

  // Datum values from `_first` to `_last`, stopping early at the end or at "BOUNDS".
  std::vector<double> DatumValues(std::size_t _first, std::size_t _last) const {
    std::vector<double> values(8, 0.0);
    for (std::size_t i = _first; i <= _last && Has(i) && !IsBounds(i); ++i)
      values[i - _first] = Number(tokens[i]);
    return values;
  }

  // Up to six parameters from `_first`, ending at the end, at "BOUNDS" or at a word. A value
  // that reads as NaN or an infinity ("1e400") refuses the clause: taken for the end of the
  // list, it would put the projection's default in its place.
  std::vector<double> Parameters(std::size_t _first) const {
    std::vector<double> values;
    for (std::size_t i = 0; i < 6; ++i) {
      const std::size_t at = _first + i;
      if (!Has(at) || IsBounds(at)) break;
      if (!StartsNumber(tokens[at])) break;
      bool beyondRange = false;
      const std::optional<double> value = foundation::TryTextToFloat(tokens[at], '.', &beyondRange);
      values.push_back(Number(tokens[at], value.value_or(HUGE_VAL)));
    }
    return values;
  }

 private:
  // Whether the token begins as a number does; any other begins with a word.
  static bool StartsNumber(const std::string& _token) {
    const char first = _token.empty() ? ' ' : _token[0];
    return (first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.' ||
           _token == "NAN" || _token == "INF" || _token == "INFINITY";
  }
  // Whether the token is a plain decimal number: sign, digits, a point, an exponent. Other
  // notations (hexadecimal "0x1p1") are no clause's.
  static bool Decimal(const std::string& _token) {
    std::size_t i = 0;
    const auto digits = [&] {
      const std::size_t from = i;
      while (i < _token.size() && _token[i] >= '0' && _token[i] <= '9') ++i;
      return i - from;
    };
    if (i < _token.size() && (_token[i] == '+' || _token[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < _token.size() && _token[i] == '.') {
      ++i;
      mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < _token.size() && _token[i] == 'E') {
      ++i;
      if (i < _token.size() && (_token[i] == '+' || _token[i] == '-')) ++i;
      if (digits() == 0) return false;
    }
    return i == _token.size();
  }
  // "NAN" and "INF" read as numbers elsewhere, but no clause value can be one.
  static double Number(const std::string& _token) {
    return Number(_token, GisStrToFloatTolerant(_token));
  }
  static double Number(const std::string& _token, double _value) {
    if (!Decimal(_token) || !std::isfinite(_value))
      throw EConvertError("CoordSys clause: \"" + _token + "\" is no number");
    return _value;
  }

  std::vector<std::string> tokens;
};

}  // namespace

std::string GisCSToMapInfoCoordSys(TGIS_CSCoordinateSystem& _cs) {
  TGIS_MapInfoParams params;
  CSToMapInfoParams(_cs, params);
  try {
    return earthClause(_cs, params);
  } catch (const std::exception&) {
    return std::string(kNonEarthClause);
  }
}

TGIS_CSCoordinateSystem* GisMapInfoCoordSysToCS(std::string_view _text) {
  const ClauseTokens t(_text);
  if (t.Count() == 0) return GisCSUnknownCoordinateSystem();

  int type = 0;
  int datum = 0;
  int ellipsoid = -1;
  std::string unit;
  std::vector<double> datumValues;
  std::size_t firstParameter = 6;

  if (t[0] == "COORDSYS") {
    if (t.Count() > 2 && t[1] == "EARTH" && t[2] == "PROJECTION") {
      type = t.Integer(3);
      datum = t.Integer(4);
      if (type != 1 && datum != kThreeShiftDatum && datum != kSevenShiftDatum) {
        if (t.Has(5)) unit = t[5];
      } else if (datum == kSevenShiftDatum) {
        if (t.Has(14)) unit = t[14];
        firstParameter = 15;
        ellipsoid = t.Integer(5);
        datumValues = t.DatumValues(6, 13);
      } else if (datum == kThreeShiftDatum) {
        if (t.Has(9)) unit = t[9];
        firstParameter = 10;
        ellipsoid = t.Integer(5);
        datumValues = t.DatumValues(6, 8);
      }
    } else {
      // Non-earth plans (and any other word after CoordSys) have no system of the engine; the
      // unit of a plan must still be one the tables hold.
      t.Require(1);
      if (t[1] == "NONEARTH" && t.Has(2) && t[2] == "UNITS" && !KnownUnit(t[3]))
        throw EConvertError("CoordSys clause: the unit " + t[3] + " is unknown");
      return GisCSUnknownCoordinateSystem();
    }
  } else {
    type = t.Integer(0);
    datum = t.Integer(1);
    firstParameter = 3;
    if (datum == kThreeShiftDatum || datum == kSevenShiftDatum) {
      ellipsoid = t.Integer(2);
      datumValues = t.DatumValues(3, 10);
    } else if (t.Has(2)) {
      unit = t[2];
    }
  }
  const std::vector<double> parameters = t.Parameters(firstParameter);
  try {
    return MapInfoParamsToCS(type, datum, ellipsoid, unit, parameters, datumValues);
  } catch (const EGIS_Exception& e) {
    throw EConvertError(std::string("CoordSys clause: ") + e.what());
  }
}
