#include "crs/wkt_writer.h"

#include <cmath>
#include <numbers>

#include "crs/esri_names_map.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "crs/wkt_projection_text.h"
#include "crs/wkt_text_pieces.h"
#include "geodesy/datum.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/units.h"

namespace {

using crs::WktAuthority;
using crs::WktNumber;
using crs::WktQuoted;

constexpr double kRadToDeg = 57.29577951308232;
constexpr double kRadToArcSeconds = kRadToDeg * 3600;

// The ESRI name of `_code` in `_map`, else the item's own name.
std::string esriName(T_esriNamesMap& _map, const TGIS_CSAbstract& _item) {
  const TGIS_CSAbstract* row = _map.ByEPSG(_item.EPSG());
  return row ? row->WKT() : _item.WKT();
}

std::string towgs84(double _a, double _b, double _c, double _d, double _e, double _f,
                    double _g) {
  return ",TOWGS84[" + WktNumber(_a) + ',' + WktNumber(_b) + ',' + WktNumber(_c) + ',' +
         WktNumber(_d) + ',' + WktNumber(_e) + ',' + WktNumber(_f) + ',' + WktNumber(_g) + ']';
}

// A Molodensky-Badekas shift as the seven parameters of the same shift about the earth's centre:
// the rotation and scale about the pivot P, X' = T + P + (1 + s) R (X - P), are the same about
// the centre with the translation T + P - (1 + s) R P. R is the coordinate-frame rotation,
// which is the position-vector rotation by the opposite angles.
std::string molodenskyBadekasClause(const TGIS_CSTransformAbstract& _t) {
  const double rx = -_t.D(), ry = -_t.E(), rz = -_t.F();
  const double px = _t.H(), py = _t.I(), pz = _t.J(), scale = 1 + _t.G();
  const double tx = _t.A() + px - scale * (px - rz * py + ry * pz);
  const double ty = _t.B() + py - scale * (rz * px + py - rx * pz);
  const double tz = _t.C() + pz - scale * (-ry * px + rx * py + pz);
  return towgs84(tx, ty, tz, rx * kRadToArcSeconds, ry * kRadToArcSeconds,
                 rz * kRadToArcSeconds, _t.G() * 1000000);
}

// Rotations are written in position-vector form; coordinate-frame ones change sign (as a
// subtraction from zero, so that no "-0" appears). A datum the engine does not shift writes no
// clause: TOWGS84 zeros would tell the peers it sits on WGS 84's centre, and they would move it
// through the change of ellipsoid. Shifts by geographic offsets have no TOWGS84 form either.
std::string towgs84Clause(const TGIS_CSTransformAbstract* _t) {
  if (!_t) return "";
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
    case 9636:
      return molodenskyBadekasClause(*_t);
    default:
      return "";
  }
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
  return "GEOGCS[" + WktQuoted(esriName(*GlobalEsriGeocsMap(), _cs)) + ",DATUM[" +
         WktQuoted(esriName(*GlobalEsriDatumsMap(), datum)) + ",SPHEROID[" +
         WktQuoted(ellipsoid.WKT()) + ',' + WktNumber(ellipsoid.SemiMajor()) + ',' +
         WktNumber(ellipsoid.InverseFlattering()) + ']' + towgs84Clause(datum.Transform()) +
         "],PRIMEM[" + WktQuoted(meridian.WKT()) + ',' +
         WktNumber(meridian.Longitude() * kRadToDeg) + "],UNIT[" + WktQuoted(units.WKT()) + ',' +
         WktNumber(units.Factor()) + "]]";
}

std::string ProjectedWKT(TGIS_CSProjectedCoordinateSystem& _cs) {
  const TGIS_CSUnits& units = *_cs.Units();
  return "PROJCS[" + WktQuoted(esriName(*GlobalEsriProjcsMap(), _cs)) + ',' +
         GeographicWKT(*_cs.Geocs()) + ProjectionWKT(_cs) + ",UNIT[" + WktQuoted(units.WKT()) +
         ',' + WktNumber(units.Factor()) + WktAuthority(units.EPSG()) + ']' +
         WktAuthority(_cs.EPSG()) + ']';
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
