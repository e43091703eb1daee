// The fill steps of the projected registry: the built-in EPSG rows in their order, then the
// registry's own web Mercator correction.

#include "crs/projected_coordinate_system_list.h"
#include "geodesy/projection_list.h"
#include "registry/projected/epsg_projected_parts.h"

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
  const std::span<const registry::EpsgProjectedRow> parts[] = {
      registry::kEpsgProjectedPart17, registry::kEpsgProjectedPart18,
      registry::kEpsgProjectedPart19, registry::kEpsgProjectedPart20,
      registry::kEpsgProjectedPart21, registry::kEpsgProjectedPart22,
      registry::kEpsgProjectedPart23, registry::kEpsgProjectedPart24,
      registry::kEpsgProjectedPart25, registry::kEpsgProjectedPart26,
      registry::kEpsgProjectedPart27, registry::kEpsgProjectedPart28,
      registry::kEpsgProjectedPart29, registry::kEpsgProjectedPart30,
      registry::kEpsgProjectedPart31, registry::kEpsgProjectedPart32,
      registry::kEpsgProjectedPart33, registry::kEpsgProjectedPart34,
      registry::kEpsgProjectedPart35, registry::kEpsgProjectedPart36,
      registry::kEpsgProjectedPart37, registry::kEpsgProjectedPart38,
      registry::kEpsgProjectedPart39, registry::kEpsgProjectedPart40};
  for (const auto part : parts)
    for (const registry::EpsgProjectedRow& row : part) {
      // A system cannot be built on a projection method the engine does not have yet; such a
      // row waits in the table until its method is registered.
      if (!GisCSProjList()->ByEPSG(row.projection)) continue;
      Add(row.epsg, row.wkt, row.geogcs, row.units, row.projection, rowParameters(row.parameters),
          row.reversed, row.area);
    }
}

void TGIS_CSProjectedCoordinateSystemList::AddCorrections() {
  AddAlias(900013, "Google_Maps_Global_Mercator", 3785);
  AddAlias(900913, "Spherical_Mercator", 3785);
  Fix(3785, "Popular_Visualisation_CRS_Mercator", 4055, 9001, 9804,
      MakeEpsgParams(0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), false, 3544);
}
