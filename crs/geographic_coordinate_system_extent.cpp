// Extents of a geographic system: converted by two corners, valid over the whole world.

#include "crs/geographic_coordinate_system.h"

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

}  // namespace

TGIS_Extent TGIS_CSGeographicCoordinateSystem::ExtentToWGS(const TGIS_Extent& _extent) {
  FError = GIS_CS_ERROR_NONE;
  return cornersThrough(_extent, [this](TGIS_Point3D& p) { ToWGS3D_Ref(p); });
}

TGIS_Extent TGIS_CSGeographicCoordinateSystem::ExtentFromWGS(const TGIS_Extent& _extent) {
  FError = GIS_CS_ERROR_NONE;
  return cornersThrough(_extent, [this](TGIS_Point3D& p) { FromWGS3D_Ref(p); });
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
