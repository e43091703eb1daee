#pragma once

#include <cstdint>

// Angles in radians split into degrees, minutes, seconds and a fraction of a second, and joined
// back. Every value out of range raises EGIS_Exception with GIS_RS_ERR_COORDINATE_INVALID and the
// angle in degrees as its text.

// Splits any angle within -2π .. 2π. `_sign` is -1 or 1 (1 for zero); `_frac` holds `_decimals`
// digits (clamped to 0 .. 15), rounded halves to even, with carries into seconds, minutes and
// degrees. A fraction of more than nine digits does not fit `_frac`, which then keeps its leading
// nine digits.
void GisAngleToDMS(double _angle, int32_t& _deg, int32_t& _min, int32_t& _sec, int32_t& _frac,
                   int32_t& _sign, int32_t _decimals);
// The same for a latitude, which must lie within -π/2 .. π/2.
void GisLatitudeToDMS(double _angle, int32_t& _deg, int32_t& _min, int32_t& _sec, int32_t& _frac,
                      int32_t& _sign, int32_t _decimals);
// The same for a longitude: above π it has 2π subtracted (above 2π it is invalid) and must then
// lie within -π .. π.
void GisLongitudeToDMS(double _angle, int32_t& _deg, int32_t& _min, int32_t& _sec, int32_t& _frac,
                       int32_t& _sign, int32_t _decimals);

// sign × (|deg| + |min|/60 + |sec|/3600) in radians; a negative `_deg` makes the sign -1, a sign
// of 0 counts as 1. The result must lie within -2π .. 2π.
double GisDMSToAngle(double _deg, double _min, double _sec, int32_t _sign);
// The joined angle within -π/2 .. π/2.
double GisDMSToLatitude(double _deg, double _min, double _sec);
double GisDMSToLatitude(double _deg, double _min, double _sec, int32_t _sign);
// The joined angle, 2π subtracted above π, within -π .. π.
double GisDMSToLongitude(double _deg, double _min, double _sec);
double GisDMSToLongitude(double _deg, double _min, double _sec, int32_t _sign);

namespace foundation {

// An angle split as GisAngleToDMS does, with room for a fraction of all 15 decimals.
struct DmsParts {
  int32_t Deg = 0;
  int32_t Min = 0;
  int32_t Sec = 0;
  int64_t Frac = 0;
  int32_t Sign = 1;
};
DmsParts SplitAngle(double _angle, int32_t _decimals);
DmsParts SplitLatitude(double _angle, int32_t _decimals);
DmsParts SplitLongitude(double _angle, int32_t _decimals);

// Raises the invalid-coordinate error with the angle (radians) written in degrees.
[[noreturn]] void RaiseInvalidAngle(double _angle);

}  // namespace foundation
