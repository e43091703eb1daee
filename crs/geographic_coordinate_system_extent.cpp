// Extents of a geographic system: converted by two corners, valid over the whole world.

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

// Through a datum shift (radians to radians): the edges of the world stay where they are, but a
// pole's point comes out at any longitude and a point on the antimeridian may cross it. So a
// corner on an edge (or beyond it) keeps that coordinate, and a corner on a pole takes the
// longitude its meridian has at the other corner's latitude (the equator's, when that is the
// other pole).
template <class Shift>
TGIS_Extent shiftedCorners(const TGIS_Extent& _extent, Shift&& _shift) {
  const TGIS_Extent& world = GIS_CS_WGS_WORLD;
  const auto atPole = [&](double _y) { return _y <= world.YMin || _y >= world.YMax; };
  const auto corner = [&](double _x, double _y, double _otherY) {
    TGIS_Point3D p = GisMakePoint3D(_x, atPole(_y) ? (atPole(_otherY) ? 0 : _otherY) : _y, 0);
    _shift(p);
    if (_x <= world.XMin || _x >= world.XMax) p.X = _x;
    if (atPole(_y)) p.Y = _y;
    return p;
  };
  const TGIS_Point3D low = corner(_extent.XMin, _extent.YMin, _extent.YMax);
  const TGIS_Point3D high = corner(_extent.XMax, _extent.YMax, _extent.YMin);
  return {low.X, low.Y, high.X, high.Y};
}

}  // namespace

TGIS_Extent TGIS_CSGeographicCoordinateSystem::ExtentToWGS(const TGIS_Extent& _extent) {
  FError = GIS_CS_ERROR_NONE;
  const TGIS_Extent onDatum =
      cornersThrough(_extent, [this](TGIS_Point3D& p) { ToDatum3D_Ref(p); });
  return shiftedCorners(onDatum, [this](TGIS_Point3D& p) { FDatum->ToWGS3D_Ref(p); });
}

TGIS_Extent TGIS_CSGeographicCoordinateSystem::ExtentFromWGS(const TGIS_Extent& _extent) {
  FError = GIS_CS_ERROR_NONE;
  const TGIS_Extent onDatum =
      shiftedCorners(_extent, [this](TGIS_Point3D& p) { FDatum->FromWGS3D_Ref(p); });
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
