/*
 * Converts doubles to int pixels, testing the range first because casting an out-of-range double
 * is undefined.
 */
#include "drawing/saturated_pixel.h"

#include <cmath>
#include <limits>

namespace drawing {

int SaturatedPixel(double _value) {
  // NaN compares false with both ends and would otherwise reach the cast.
  if (std::isnan(_value)) return 0;
  constexpr double lowest = std::numeric_limits<int>::min();
  constexpr double highest = std::numeric_limits<int>::max();
  if (_value <= lowest) return std::numeric_limits<int>::min();
  if (_value >= highest) return std::numeric_limits<int>::max();
  return static_cast<int>(_value);
}

int RoundedPixel(double _value) { return SaturatedPixel(std::nearbyint(_value)); }

}  // namespace drawing
