#pragma once

#include <cmath>

namespace geodesy {

struct SpherePlace {
  double lam;  // from the centre's meridian
  double phi;
};

// The place of the unit sphere at an angular distance c (by its sine and cosine) from a centre at
// the latitude of sine `_sin0` and cosine `_cos0`, in the direction whose east and north parts at
// the centre are `_east` and `_north` (a unit vector; both 0 at the centre itself). The latitude
// and longitude come from arc tangents of the place's three coordinates: the arc sine of the
// latitude's sine keeps only half its digits next to a pole, 1e-6 degree within 1e-6 of one.
inline SpherePlace PlaceFromCentre(double _sinc, double _cosc, double _east, double _north,
                                   double _sin0, double _cos0) {
  const double across = _east * _sinc;
  const double toward = _cosc * _cos0 - _north * _sinc * _sin0;
  const double up = _cosc * _sin0 + _north * _sinc * _cos0;
  return {std::atan2(across, toward), std::atan2(up, std::hypot(across, toward))};
}

}  // namespace geodesy
