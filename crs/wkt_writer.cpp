#include "crs/wkt_writer.h"

#include <cmath>
#include <numbers>

#include "crs/esri_names_map.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "foundation/number_text.h"
#include "geodesy/datum.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/projection.h"
#include "geodesy/units.h"

namespace {

constexpr double kRadToDeg = 57.29577951308232;
constexpr double kRadToArcSeconds = kRadToDeg * 3600;

std::string num(double _value) { return GisFloatToDotStr(_value); }

std::string quoted(std::string_view _text) {
  std::string out = "\"";
  out += _text;
  out += '"';
  return out;
}

// The ESRI name of `_code` in `_map`, else the item's own name.
std::string esriName(T_esriNamesMap& _map, const TGIS_CSAbstract& _item) {
  const TGIS_CSAbstract* row = _map.ByEPSG(_item.EPSG());
  return row ? row->WKT() : _item.WKT();
}

// Codes from 200000 up are the engine's own or user-defined: no authority would know them.
std::string authority(int _code) {
  if (_code >= 200000) return "";
  return ",AUTHORITY[\"EPSG\",\"" + std::to_string(_code) + "\"]";
}

std::string towgs84(double _a, double _b, double _c, double _d, double _e, double _f,
                    double _g) {
  return ",TOWGS84[" + num(_a) + ',' + num(_b) + ',' + num(_c) + ',' + num(_d) + ',' + num(_e) +
         ',' + num(_f) + ',' + num(_g) + ']';
}

// Rotations are written in position-vector form; coordinate-frame ones change sign (as a
// subtraction from zero, so that no "-0" appears). Shifts of other methods have no TOWGS84 form.
std::string towgs84Clause(const TGIS_CSTransformAbstract* _t) {
  if (!_t) return towgs84(0, 0, 0, 0, 0, 0, 0);
  switch (_t->Method()) {
    case 9603:
      return towgs84(_t->A(), _t->B(), _t->C(), 0, 0, 0, 0);
    case 9606:
      return towgs84(_t->A(), _t->B(), _t->C(), _t->D() * kRadToArcSeconds,
                     _t->E() * kRadToArcSeconds, _t->F() * kRadToArcSeconds, _t->G() * 1000000);
    case 9607:
      return towgs84(_t->A(), _t->B(), _t->C(), (0 - _t->D()) * kRadToArcSeconds,
                     (0 - _t->E()) * kRadToArcSeconds, (0 - _t->F()) * kRadToArcSeconds,
                     _t->G() * 1000000);
    default:
      return "";
  }
}

// False easting and northing to four decimals, halves to even; beyond 2^52 every double is
// already an integer and is left alone.
double roundToFourDecimals(double _value) {
  const double scaled = _value * 10000;
  if (std::fabs(scaled) >= 4503599627370496.0) return scaled * 0.0001;
  return std::nearbyint(scaled) * 0.0001;
}

enum class ParameterClass { Longitude, Angle, Linear, Zone, Plain };

struct ParameterName {
  TGIS_CSProjParameter parameter;
  const char* name;
  ParameterClass kind;
};

constexpr ParameterName kParameterNames[] = {
    {gppCentralMeridian, "Central_Meridian", ParameterClass::Longitude},
    {gppLatitudeOfOrigin, "Latitude_Of_Origin", ParameterClass::Angle},
    {gppFalseEasting, "False_Easting", ParameterClass::Linear},
    {gppFalseNorthing, "False_Northing", ParameterClass::Linear},
    {gppStandardParallel_1, "Standard_Parallel_1", ParameterClass::Angle},
    {gppStandardParallel_2, "Standard_Parallel_2", ParameterClass::Angle},
    {gppPseudoStandardParallel_1, "Pseudo_Standard_Parallel_1", ParameterClass::Angle},
    {gppZone, "Zone", ParameterClass::Zone},
    {gppScaleFactor, "Scale_Factor", ParameterClass::Plain},
    {gppLongitudeOfCenter, "Longitude_Of_Center", ParameterClass::Longitude},
    {gppLatitudeOfCenter, "Latitude_Of_Center", ParameterClass::Angle},
    {gppAzimuth, "Azimuth", ParameterClass::Angle},
    {gppLongitudeOfPoint_1, "Longitude_Of_Point_1", ParameterClass::Longitude},
    {gppLatitudeOfPoint_1, "Latitude_Of_Point_1", ParameterClass::Angle},
    {gppLongitudeOfPoint_2, "Longitude_Of_Point_2", ParameterClass::Longitude},
    {gppLatitudeOfPoint_2, "Latitude_Of_Point_2", ParameterClass::Angle},
    {gppXScale, "X_Scale", ParameterClass::Plain},
    {gppYScale, "Y_Scale", ParameterClass::Plain},
    {gppXYPlaneRotation, "XY_Plane_Rotation", ParameterClass::Angle},
};

// Angles in the geographic system's unit, longitudes from its prime meridian, false easting and
// northing in the system's own unit.
std::string parametersText(TGIS_CSProjectedCoordinateSystem& _cs) {
  const TGIS_CSProjAbstract& projection = *_cs.Projection();
  const double meridian = _cs.Geocs()->PrimeMeridian()->Longitude();
  const double angular = _cs.Geocs()->Units()->Factor();
  const double linear = _cs.Units()->Factor();
  std::string out;
  for (const ParameterName& p : kParameterNames) {
    if (!projection.ParametersSet().Contains(p.parameter)) continue;
    const double value = projection.Parameter(p.parameter);
    std::string text;
    switch (p.kind) {
      case ParameterClass::Longitude:
        text = num((value - meridian) / angular);
        break;
      case ParameterClass::Angle:
        text = num(value / angular);
        break;
      case ParameterClass::Linear:
        text = num(roundToFourDecimals(value / linear));
        break;
      case ParameterClass::Zone:
        text = std::to_string(projection.Zone());
        break;
      case ParameterClass::Plain:
        text = num(value);
        break;
    }
    out += ",PARAMETER[" + quoted(p.name) + ',' + text + ']';
  }
  return out;
}

void lineBreak(std::string& _out, int _depth) {
  _out += "\r\n";
  if (_depth >= 0) _out.append(static_cast<size_t>(2 * _depth + 2), ' ');
}

}  // namespace

namespace crs {

std::string GeographicWKT(const TGIS_CSGeographicCoordinateSystem& _cs) {
  const TGIS_CSDatum& datum = *_cs.Datum();
  const TGIS_CSEllipsoid& ellipsoid = *datum.Ellipsoid();
  const TGIS_CSPrimeMeridian& meridian = *_cs.PrimeMeridian();
  const TGIS_CSUnits& units = *_cs.Units();
  return "GEOGCS[" + quoted(esriName(*GlobalEsriGeocsMap(), _cs)) + ",DATUM[" +
         quoted(esriName(*GlobalEsriDatumsMap(), datum)) + ",SPHEROID[" +
         quoted(ellipsoid.WKT()) + ',' + num(ellipsoid.SemiMajor()) + ',' +
         num(ellipsoid.InverseFlattering()) + ']' + towgs84Clause(datum.Transform()) +
         "],PRIMEM[" + quoted(meridian.WKT()) + ',' + num(meridian.Longitude() * kRadToDeg) +
         "],UNIT[" + quoted(units.WKT()) + ',' + num(units.Factor()) + "]]";
}

std::string ProjectedWKT(TGIS_CSProjectedCoordinateSystem& _cs) {
  const TGIS_CSProjAbstract& projection = *_cs.Projection();
  const TGIS_CSUnits& units = *_cs.Units();
  return "PROJCS[" + quoted(esriName(*GlobalEsriProjcsMap(), _cs)) + ',' +
         GeographicWKT(*_cs.Geocs()) + ",PROJECTION[" + quoted(projection.WKT()) +
         authority(projection.EPSG()) + ']' + parametersText(_cs) + ",UNIT[" +
         quoted(units.WKT()) + ',' + num(units.Factor()) + authority(units.EPSG()) + ']' +
         authority(_cs.EPSG()) + ']';
}

std::string PrettyWKTLayout(std::string_view _wkt) {
  std::string out;
  out.reserve(_wkt.size() * 2);
  int depth = 0;
  for (char ch : _wkt) {
    switch (ch) {
      case ',':
        out += ',';
        lineBreak(out, depth);
        break;
      case '[':
        ++depth;
        out += '[';
        lineBreak(out, depth);
        break;
      case ']':
        --depth;
        lineBreak(out, depth);
        out += ']';
        break;
      default:
        out += ch;
    }
  }
  return out;
}

}  // namespace crs
