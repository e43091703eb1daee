#pragma once

#include <cmath>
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

}  // namespace geodesy
