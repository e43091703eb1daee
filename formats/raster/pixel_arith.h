#pragma once

#include <cmath>
#include <cstdint>

// Integer conversions of the raster layer: halves go to the even neighbour, and values outside
// the 32-bit range (or not a number) saturate instead of overflowing.
namespace raster {

inline int32_t RoundEven(double _value) {
  const double r = std::nearbyint(_value);
  if (!(r > INT32_MIN)) return INT32_MIN;
  if (!(r < INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(r);
}

inline int32_t Trunc(double _value) {
  if (!(_value > INT32_MIN)) return INT32_MIN;
  if (!(_value < INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(_value);
}

// The same for numbers beyond 32 bits, such as the output pixels of a far enlarged warp counted
// from the source area's corner.
inline int64_t RoundEven64(double _value) {
  constexpr double kLimit = 0x1p62;
  const double r = std::nearbyint(_value);
  if (!(r > -kLimit)) return -static_cast<int64_t>(kLimit);
  if (!(r < kLimit)) return static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(r);
}

inline int64_t Trunc64(double _value) {
  constexpr double kLimit = 0x1p62;
  if (!(_value > -kLimit)) return -static_cast<int64_t>(kLimit);
  if (!(_value < kLimit)) return static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(_value);
}

}  // namespace raster
