#pragma once

#include <cmath>
#include <limits>
#include <numbers>

namespace geodesy {

// The arcsine of a value that rounding may carry just past +-1: up to 1 + `_slack` in magnitude
// it is taken as +-pi/2; beyond that the value has no arcsine and the result is false.
inline bool NearUnitArcSin(double _v, double _slack, double& _angle) {
  if (std::fabs(_v) < 1) {
    _angle = std::asin(_v);
    return true;
  }
  if (!(std::fabs(_v) <= 1 + _slack)) return false;
  _angle = _v < 0 ? -std::numbers::pi / 2 : std::numbers::pi / 2;
  return true;
}

// Where a map's pole is a line, the latitude's sine comes within a rounding of 1 along it and only
// with the square of the distance from the pole next to it: a value within a few roundings of +-1
// (the point's and the formula's) is the pole, not a place 1.5e-8 radian short of it (0.1 m); so
// is a value past +-1.
inline double PoleLineArcSin(double _v) {
  if (1 - std::fabs(_v) <= 4 * std::numeric_limits<double>::epsilon())
    return _v < 0 ? -std::numbers::pi / 2 : std::numbers::pi / 2;
  return std::asin(_v);
}

}  // namespace geodesy
