#pragma once

// The one check of the numbers that define a figure of the earth and a projection, whatever
// their source (well-known text, GeoTIFF keys, MapInfo clauses, the registries, a caller's
// values): a definition no formula can use is refused, so no position is ever computed on it.

#include "geodesy/projection_parameters.h"

namespace geodesy {

// Raises EGIS_Exception unless the semi-major axis (metres) is finite, positive and at most
// 1e10, and the inverse flattening is 0 (a sphere) or finite and above 1 (a semi-minor axis
// above 0).
void CheckEllipsoidFigure(double _semi_major, double _inv_flattening);

// Raises EGIS_Exception unless the prime meridian's longitude (radians) is finite and within a
// full turn of Greenwich.
void CheckPrimeMeridian(double _longitude);

// Raises EGIS_Exception when a given value (NaN means not given) of a parameter in `_set` is
// infinite or out of its range: latitudes beyond the poles, longitudes and angles beyond a full
// turn, false easting and northing beyond 1e10 m, a scale factor that is not positive or above
// 1e3, axis scales beyond 1e3, or two standard parallels both at the same pole.
void CheckProjectionParameters(const TGIS_CSProjParameterSet& _set,
                               const TGIS_CSProjParameters& _params);

}  // namespace geodesy
