#pragma once

// The PROJECTION clause and the PARAMETER clauses of a projected system's well-known text, named
// so that the peers (GDAL, PROJ and the ESRI dialect they read) take the projection for the one
// the engine holds: a projection whose own name no other reader knows goes by the peers' name
// for it, and where one name would stand for another map to them (Hotine's grid angle, a
// Mercator scale factor, a pole, Krovak's axes) the name that keeps the map is chosen.

#include <string>

class TGIS_CSProjectedCoordinateSystem;

namespace crs {

// ",PROJECTION[...]" followed by one ",PARAMETER[...]" per parameter: angles in the geographic
// system's unit, longitudes from its prime meridian, false easting and northing in the system's
// own unit. Builds the system's projection when it has none yet.
std::string ProjectionWKT(TGIS_CSProjectedCoordinateSystem& _cs);

}  // namespace crs
