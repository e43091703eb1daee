#include "crs/cs_converter.h"

#include <cmath>

#include "crs/coordinate_system.h"

namespace {

// A road whose result is not finite has failed, whatever its steps reported: NaN must never read
// as a converted point (an infinite height, for one, turns a datum shift into NaN).
int refuseNonFinite(TGIS_Point3D& _p, int _error) {
  if (_error != GIS_CS_ERROR_NONE) return _error;
  if (std::isfinite(_p.X) && std::isfinite(_p.Y) && std::isfinite(_p.Z)) return _error;
  _p.X = GIS_CS_INVALID_COORDINATE;
  _p.Y = GIS_CS_INVALID_COORDINATE;
  if (!std::isfinite(_p.Z)) _p.Z = GIS_CS_INVALID_COORDINATE;
  return GIS_CS_ERROR_DOMAIN;
}

}  // namespace

TGIS_CSConverter::TGIS_CSConverter(TGIS_CSCoordinateSystem* _from, TGIS_CSCoordinateSystem* _to)
    : FFrom(_from), FTo(_to) {
  const int a = _from ? _from->EPSG() : 0;
  const int b = _to ? _to->EPSG() : 0;
  FPassesThrough = a == 0 || b == 0 || a == b;
  FDirect = !FPassesThrough && TGIS_CSCoordinateSystem::SharedDatum(*_from, *_to);
}

int TGIS_CSConverter::Convert3D_Ref(TGIS_Point3D& _coords) const {
  if (FPassesThrough) return GIS_CS_ERROR_NONE;
  FDirect ? FFrom->ToDatum3D_Ref(_coords) : FFrom->ToWGS3D_Ref(_coords);
  const int sourceError = FFrom->FError;
  if (sourceError != GIS_CS_ERROR_NONE) return sourceError;
  FDirect ? FTo->FromDatum3D_Ref(_coords) : FTo->FromWGS3D_Ref(_coords);
  return refuseNonFinite(_coords, FTo->FError);
}
