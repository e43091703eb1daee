#pragma once

#include <string>

#include "formats/raster/tiff/geotiff_key_values.h"
#include "geodesy/projection_parameters.h"

class TGIS_CSGeographicCoordinateSystem;
class TGIS_CSProjectedCoordinateSystem;
class TGIS_CSUnits;

namespace formats::tiff {

// The projection method and parameters the keys' coordinate transformation (or, without one,
// their projection code) defines; the method is -1 when they define none.
struct KeyedMethod {
  int code = -1;
  std::string name;
  TGIS_CSProjParameters params;
};
KeyedMethod MethodOfKeys(const GeoKeyValues& _k);

// The label of a key the keys' transformation cannot do without (the standard parallels of the
// two-parallel conics), when it is missing; empty when none is.
std::string MissingParameterKey(const GeoKeyValues& _k);

// The user-defined projected system the keys define on `_geographic` and `_unit`; null when they
// define no method.
TGIS_CSProjectedCoordinateSystem* BuildProjectedCS(const GeoKeyValues& _k,
                                                   TGIS_CSGeographicCoordinateSystem& _geographic,
                                                   const TGIS_CSUnits& _unit);

}  // namespace formats::tiff
