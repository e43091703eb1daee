#pragma once

class TGIS_CSCoordinateSystem;

namespace raster {

// A whole turn of longitude in the units of a geographic system (360 for degrees, 400 for
// grads, not their rounding through radians); 0 for any other system.
double LongitudeTurn(TGIS_CSCoordinateSystem* _cs);

// `_longitude` moved by whole turns (`_turn`) to within half a turn of `_middle`; as it is for a
// turn of 0 or a longitude that is no number.
double NearestTurn(double _longitude, double _middle, double _turn);

}  // namespace raster
