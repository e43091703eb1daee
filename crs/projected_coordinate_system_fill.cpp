// The fill steps of the projected registry: the built-in EPSG rows in their order, then the
// registry's own web Mercator correction.

#include "crs/projected_coordinate_system_list.h"
#include "registry/projected/epsg_projected_core_rows.h"

namespace {

TGIS_CSProjParameters rowParameters(const registry::ProjectedRowParameters& _v) {
  return TGIS_CSProjectedCoordinateSystemList::MakeEpsgParams(
      _v.central_meridian, _v.latitude_of_origin, _v.false_easting, _v.false_northing,
      _v.standard_parallel_1, _v.standard_parallel_2, _v.pseudo_standard_parallel_1, _v.zone,
      _v.scale_factor, _v.longitude_of_center, _v.latitude_of_center, _v.azimuth,
      _v.longitude_of_point_1, _v.latitude_of_point_1, _v.longitude_of_point_2,
      _v.latitude_of_point_2, _v.x_scale, _v.y_scale, _v.xy_plane_rotation);
}

}  // namespace

void TGIS_CSProjectedCoordinateSystemList::AddEpsgSystems() {
  for (const registry::EpsgProjectedRow& row : registry::kEpsgProjectedCoreRows)
    Add(row.epsg, row.wkt, row.geogcs, row.units, row.projection, rowParameters(row.parameters),
        row.reversed, row.area);
}

void TGIS_CSProjectedCoordinateSystemList::AddCorrections() {
  AddAlias(900013, "Google_Maps_Global_Mercator", 3785);
  AddAlias(900913, "Spherical_Mercator", 3785);
  Fix(3785, "Popular_Visualisation_CRS_Mercator", 4055, 9001, 9804,
      MakeEpsgParams(0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), false, 3544);
}
