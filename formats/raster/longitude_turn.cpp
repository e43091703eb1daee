/*
 * Derives the period of longitude from a system's angular unit and shifts longitudes by it.
 */
#include "formats/raster/longitude_turn.h"

#include <cmath>
#include <numbers>

#include "crs/geographic_coordinate_system.h"
#include "geodesy/units.h"

double raster::LongitudeTurn(TGIS_CSCoordinateSystem* _cs) {
  const auto* geographic = dynamic_cast<const TGIS_CSGeographicCoordinateSystem*>(_cs);
  if (geographic == nullptr || geographic->Units() == nullptr) return 0;
  const double factor = geographic->Units()->Factor();
  if (!(factor > 0)) return 0;
  const double turn = 2 * std::numbers::pi / factor;
  const double whole = std::round(turn);
  // Snaps rounding noise, so degrees give exactly 360, while radians keep 6.283...
  return std::abs(turn - whole) <= 1e-9 * turn ? whole : turn;
}

double raster::NearestTurn(double _longitude, double _middle, double _turn) {
  if (!(_turn > 0) || !std::isfinite(_longitude)) return _longitude;
  // The remainder is signed: with middle 0 and turn 360, 190 becomes -170.
  return _middle + std::remainder(_longitude - _middle, _turn);
}
