/*
 * Carries points from one coordinate system to another along a road fixed in the constructor:
 * unchanged, over a shared datum, or through WGS 84. Single points use the systems' own full
 * steps, while arrays run the datum steps block by block and call the two datums for the shift
 * between them. Both ways end in the same finiteness check.
 */
#include "crs/cs_converter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "crs/coordinate_system.h"
#include "geodesy/datum.h"

namespace {

// A road whose result is not finite has failed, whatever its steps reported: NaN must never read
// as a converted point (an infinite height, for one, turns a datum shift into NaN).
int refuseNonFinite(TGIS_Point3D& _p, int _error) {
  // A code already set wins, and the point keeps what the failing step left in it.
  if (_error != GIS_CS_ERROR_NONE) return _error;
  if (std::isfinite(_p.X) && std::isfinite(_p.Y) && std::isfinite(_p.Z)) return _error;
  _p.X = GIS_CS_INVALID_COORDINATE;
  _p.Y = GIS_CS_INVALID_COORDINATE;
  // A finite height survives: (NaN, 5, 20) leaves as (1.7e308, 1.7e308, 20).
  if (!std::isfinite(_p.Z)) _p.Z = GIS_CS_INVALID_COORDINATE;
  return GIS_CS_ERROR_DOMAIN;
}

}  // namespace

TGIS_CSConverter::TGIS_CSConverter(TGIS_CSCoordinateSystem* _from, TGIS_CSCoordinateSystem* _to)
    : FFrom(_from), FTo(_to) {
  const int a = _from ? _from->EPSG() : 0;
  const int b = _to ? _to->EPSG() : 0;
  FPassesThrough = a == 0 || b == 0 || a == b;
  // The pass-through flag is tested first because it also covers nullptr, which must not be
  // dereferenced here.
  FDirect = !FPassesThrough && TGIS_CSCoordinateSystem::SharedDatum(*_from, *_to);
}

int TGIS_CSConverter::Convert3D_Array(std::span<TGIS_Point3D> _coords,
                                      std::span<int> _outcomes) const {
  const bool reports = !_outcomes.empty();
  if (FPassesThrough) {
    std::fill(_outcomes.begin(), _outcomes.end(), GIS_CS_ERROR_NONE);
    return 0;
  }
  const TGIS_CSDatum* fromDatum = FFrom->RoadDatum();
  const TGIS_CSDatum* toDatum = FTo->RoadDatum();
  int failed = 0;
  // With no datum at one end there is nothing to run the array shift on, so each point takes the
  // single-point road.
  if (!fromDatum || !toDatum) {
    for (std::size_t i = 0; i < _coords.size(); ++i) {
      const int outcome = Convert3D_Ref(_coords[i]);
      if (reports) _outcomes[i] = outcome;
      failed += outcome != GIS_CS_ERROR_NONE;
    }
    return failed;
  }
  constexpr std::size_t kBlock = 256;
  std::array<int, kBlock> outcomes;
  // 600 points run as blocks of 256, 256 and 88.
  for (std::size_t start = 0; start < _coords.size(); start += kBlock) {
    const std::span<TGIS_Point3D> block =
        _coords.subspan(start, std::min(kBlock, _coords.size() - start));
    const std::span<int> blockOutcomes(outcomes.data(), block.size());
    // The systems' steps pass over entries that are not 0, so a code left from the previous block
    // would leave a new point unconverted.
    std::fill(blockOutcomes.begin(), blockOutcomes.end(), GIS_CS_ERROR_NONE);
    FFrom->ToDatum3D_Array(block, blockOutcomes);
    if (!FDirect) {
      fromDatum->ToWGS3D_Array(block, blockOutcomes);
      toDatum->FromWGS3D_Array(block, blockOutcomes);
    }
    FTo->FromDatum3D_Array(block, blockOutcomes);
    for (std::size_t i = 0; i < block.size(); ++i) {
      const int outcome = refuseNonFinite(block[i], blockOutcomes[i]);
      if (reports) _outcomes[start + i] = outcome;
      failed += outcome != GIS_CS_ERROR_NONE;
    }
  }
  return failed;
}

int TGIS_CSConverter::Convert3D_Ref(TGIS_Point3D& _coords) const {
  if (FPassesThrough) return GIS_CS_ERROR_NONE;
  FDirect ? FFrom->ToDatum3D_Ref(_coords) : FFrom->ToWGS3D_Ref(_coords);
  const int sourceError = FFrom->FError;
  if (sourceError != GIS_CS_ERROR_NONE) return sourceError;
  FDirect ? FTo->FromDatum3D_Ref(_coords) : FTo->FromWGS3D_Ref(_coords);
  return refuseNonFinite(_coords, FTo->FError);
}
