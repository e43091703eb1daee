#pragma once

#include <cmath>

namespace geodesy {

// A grid point of a conic projection seen from the cone's apex (the grid origin lies `_rho0` below
// it): the radius, with the sign of the cone constant `_n`, and the longitude from the central
// meridian. At the apex itself both are 0; the caller gives that point the pole's latitude.
struct ConeApexPolar {
  double rho;
  double lam;
};

inline ConeApexPolar FromConeApex(double _x, double _y, double _rho0, double _n) {
  const double yp = _rho0 - _y;
  const double rho = std::hypot(_x, yp);
  if (rho == 0) return {0, 0};
  if (_n < 0) return {-rho, std::atan2(-_x, -yp) / _n};
  return {rho, std::atan2(_x, yp) / _n};
}

}  // namespace geodesy
