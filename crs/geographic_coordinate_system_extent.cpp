// Extents of a geographic system: converted by two corners (through a datum shift by the
// outline), valid over the whole world.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "crs/extent_tracing.h"
#include "crs/geographic_coordinate_system.h"
#include "geodesy/datum.h"

namespace {

// The extent spanned by the corners (XMin, YMin) and (XMax, YMax) after `_step` moved each.
template <class Step>
TGIS_Extent cornersThrough(const TGIS_Extent& _extent, Step&& _step) {
  TGIS_Point3D low = GisMakePoint3D(_extent.XMin, _extent.YMin, 0);
  TGIS_Point3D high = GisMakePoint3D(_extent.XMax, _extent.YMax, 0);
  _step(low);
  _step(high);
  return {low.X, low.Y, high.X, high.Y};
}

// Through a datum shift (radians to radians): the window's image is no rectangle, its sides bow
// by the shift's change along them, so the extent is taken over points along the whole outline
// (the shift changes slowly: its extremes lie on the outline, and between points a degree
// apart, 32 a side at least, by far less than the margin added; 10 degrees apart, a shift of a
// few hundred metres bows by a metre between them). A pole's point comes out at any longitude,
// so a point on a pole gives only its latitude and a window that reaches a pole takes every
// longitude. The shift
// gives longitudes of one turn: each is read next to the place it came from, so that a side on
// the antimeridian (or past it, after a prime meridian) that the shift carries across it comes
// out across it, and the extent then holds the whole turn.
constexpr int kPointsASide = 32;
constexpr double kLargestStep = std::numbers::pi / 180;
// Some 6 cm on the earth: more than the bow of a shift between two points of a side.
constexpr double kShiftMargin = 1e-8;
// A shifted longitude past the antimeridian by no more than the shift's rounding is on it (a
// null shift leaves a side on the antimeridian there).
constexpr double kEdgeRounding = 1e-12;

template <class Shift>
TGIS_Extent shiftedOutline(const TGIS_Extent& _extent, Shift&& _shift) {
  const TGIS_Extent& world = GIS_CS_WGS_WORLD;
  // A window a turn wide (or of no finite width) holds every longitude, and none past a pole.
  const bool everyLongitude = !(_extent.XMax - _extent.XMin < 2 * std::numbers::pi);
  const TGIS_Extent window{
      everyLongitude ? world.XMin : _extent.XMin, std::max(_extent.YMin, world.YMin),
      everyLongitude ? world.XMax : _extent.XMax, std::min(_extent.YMax, world.YMax)};
  const auto atPole = [&](double _y) { return _y <= world.YMin || _y >= world.YMax; };
  TGIS_Extent out{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                  -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  // The range a margin gives round a value, never across an edge of the world the value itself
  // keeps within.
  const auto widened = [](double _v, double _margin, double _min, double _max) {
    return std::pair{_v >= _min ? std::max(_v - _margin, _min) : _v - _margin,
                     _v <= _max ? std::min(_v + _margin, _max) : _v + _margin};
  };
  const auto take = [&](double _x, double _y) {
    TGIS_Point3D p = GisMakePoint3D(_x, _y, 0);
    _shift(p);
    double x = _x + std::remainder(p.X - _x, 2 * std::numbers::pi);
    if (x < world.XMin && x >= world.XMin - kEdgeRounding) x = world.XMin;
    if (x > world.XMax && x <= world.XMax + kEdgeRounding) x = world.XMax;
    if (!atPole(_y)) {
      const auto [low, high] = widened(x, kShiftMargin, world.XMin, world.XMax);
      out.XMin = std::min(out.XMin, low);
      out.XMax = std::max(out.XMax, high);
    }
    const double y = atPole(_y) ? _y : p.Y;
    const auto [low, high] = widened(y, atPole(_y) ? 0 : kShiftMargin, world.YMin, world.YMax);
    out.YMin = std::min(out.YMin, low);
    out.YMax = std::max(out.YMax, high);
  };
  const auto steps = [](double _span) {
    return std::max(kPointsASide, static_cast<int>(std::ceil(_span / kLargestStep)));
  };
  const int across = steps(window.XMax - window.XMin);
  for (int i = 0; i <= across; ++i) {
    const double t = static_cast<double>(i) / across;
    const double x = i == across ? window.XMax : window.XMin + t * (window.XMax - window.XMin);
    take(x, window.YMin);
    take(x, window.YMax);
  }
  const int up = steps(window.YMax - window.YMin);
  for (int i = 0; i <= up; ++i) {
    const double t = static_cast<double>(i) / up;
    const double y = i == up ? window.YMax : window.YMin + t * (window.YMax - window.YMin);
    take(window.XMin, y);
    take(window.XMax, y);
  }
  if (atPole(window.YMin) || atPole(window.YMax)) {
    out.XMin = world.XMin;
    out.XMax = world.XMax;
  }
  return crs::WithinWorld(out);
}

}  // namespace

TGIS_Extent TGIS_CSGeographicCoordinateSystem::ExtentToWGS(const TGIS_Extent& _extent) {
  FError = GIS_CS_ERROR_NONE;
  const TGIS_Extent onDatum =
      cornersThrough(_extent, [this](TGIS_Point3D& p) { ToDatum3D_Ref(p); });
  if (!FDatum->Transform()) return onDatum;
  return shiftedOutline(onDatum, [this](TGIS_Point3D& p) { FDatum->ToWGS3D_Ref(p); });
}

TGIS_Extent TGIS_CSGeographicCoordinateSystem::ExtentFromWGS(const TGIS_Extent& _extent) {
  FError = GIS_CS_ERROR_NONE;
  const TGIS_Extent onDatum =
      FDatum->Transform()
          ? shiftedOutline(_extent, [this](TGIS_Point3D& p) { FDatum->FromWGS3D_Ref(p); })
          : _extent;
  return cornersThrough(onDatum, [this](TGIS_Point3D& p) { FromDatum3D_Ref(p); });
}

TGIS_Extent TGIS_CSGeographicCoordinateSystem::ExtentToDatum(const TGIS_Extent& _extent) {
  FError = GIS_CS_ERROR_NONE;
  return cornersThrough(_extent, [this](TGIS_Point3D& p) { ToDatum3D_Ref(p); });
}

TGIS_Extent TGIS_CSGeographicCoordinateSystem::ExtentFromDatum(const TGIS_Extent& _extent) {
  FError = GIS_CS_ERROR_NONE;
  return cornersThrough(_extent, [this](TGIS_Point3D& p) { FromDatum3D_Ref(p); });
}

std::unique_ptr<crs::CsPolygon> TGIS_CSGeographicCoordinateSystem::GetValidityPolygon(bool) {
  const TGIS_Extent& w = GIS_CS_WGS_WORLD;
  auto polygon = std::make_unique<crs::CsPolygon>();
  polygon->Parts.push_back(
      {{w.XMin, w.YMin}, {w.XMin, w.YMax}, {w.XMax, w.YMax}, {w.XMax, w.YMin}, {w.XMin, w.YMin}});
  return polygon;
}
