// Extents of a geographic system: converted by two corners (through a datum shift by the
// outline), valid over the whole world.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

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
// (the shift changes slowly: its extremes lie on the outline, and between 32 points a side by
// far less than the margin added). The edges of the world stay where they are, but a pole's
// point comes out at any longitude and a point next to the antimeridian may cross it. So a point
// on an edge (or beyond it) keeps that coordinate, a point on a pole gives only its latitude, and
// a longitude carried across the antimeridian is taken on the window's side of it.
constexpr int kPointsASide = 32;
// Some 6 cm on the earth: more than the bow of a shift between two points of a side.
constexpr double kShiftMargin = 1e-8;

template <class Shift>
TGIS_Extent shiftedOutline(const TGIS_Extent& _extent, Shift&& _shift) {
  const TGIS_Extent& world = GIS_CS_WGS_WORLD;
  const auto atPole = [&](double _y) { return _y <= world.YMin || _y >= world.YMax; };
  const auto onEdge = [&](double _x) { return _x <= world.XMin || _x >= world.XMax; };
  TGIS_Extent out{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                  -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  const auto take = [&](double _x, double _y) {
    TGIS_Point3D p = GisMakePoint3D(_x, _y, 0);
    _shift(p);
    double x = p.X, y = p.Y;
    if (onEdge(_x)) {
      x = _x;
    } else if (std::fabs(x - _x) > std::numbers::pi) {
      x += x < _x ? 2 * std::numbers::pi : -2 * std::numbers::pi;
    }
    if (atPole(_y)) y = _y;
    const double margin = onEdge(_x) ? 0 : kShiftMargin;
    if (!atPole(_y)) {
      out.XMin = std::min(out.XMin, x - margin);
      out.XMax = std::max(out.XMax, x + margin);
    }
    const double yMargin = atPole(_y) ? 0 : kShiftMargin;
    out.YMin = std::min(out.YMin, y - yMargin);
    out.YMax = std::max(out.YMax, y + yMargin);
  };
  for (int i = 0; i <= kPointsASide; ++i) {
    const double t = static_cast<double>(i) / kPointsASide;
    const double x = i == kPointsASide ? _extent.XMax : _extent.XMin + t * (_extent.XMax - _extent.XMin);
    const double y = i == kPointsASide ? _extent.YMax : _extent.YMin + t * (_extent.YMax - _extent.YMin);
    take(x, _extent.YMin);
    take(x, _extent.YMax);
    take(_extent.XMin, y);
    take(_extent.XMax, y);
  }
  // A window that reaches a pole holds the pole's image, which the shift moves off the pole (a
  // hundred metres, say) to a longitude of its own, and round it the window's meridians: its
  // longitudes are every longitude.
  if (atPole(_extent.YMin) || atPole(_extent.YMax)) {
    out.XMin = std::min(world.XMin, _extent.XMin);
    out.XMax = std::max(world.XMax, _extent.XMax);
  }
  // The margins stay within the world.
  out.XMin = std::max(out.XMin, std::min(world.XMin, _extent.XMin));
  out.XMax = std::min(out.XMax, std::max(world.XMax, _extent.XMax));
  out.YMin = std::max(out.YMin, std::min(world.YMin, _extent.YMin));
  out.YMax = std::min(out.YMax, std::max(world.YMax, _extent.YMax));
  return out;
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
