#pragma once

// The Robinson projection's table: for every 5 degrees of latitude (0 to 90) a cubic in the
// degrees above that latitude, for the length of the parallel relative to the equator (X) and
// its distance from the equator relative to the pole's (Y).

#include <array>

namespace geodesy {

struct RobinsonCubic {
  double c0, c1, c2, c3;
};

extern const std::array<RobinsonCubic, 19> kRobinsonX;
extern const std::array<RobinsonCubic, 19> kRobinsonY;

}  // namespace geodesy
