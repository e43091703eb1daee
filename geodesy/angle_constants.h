#pragma once

#include <numbers>

// The angles the projections' formulas are written in, in radians.
inline constexpr double kPi = std::numbers::pi;
inline constexpr double kHalfPi = std::numbers::pi / 2;
inline constexpr double kQuarterPi = std::numbers::pi / 4;
inline constexpr double kDegree = std::numbers::pi / 180;
// 9.99 degrees: how far around their centre the oblique national grids are valid.
inline constexpr double kDeg9_99 = 0.17435839227423353;
