#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

// The value of an IEEE 754 half-precision float (1 sign bit, 5 exponent bits, 10 mantissa bits),
// exactly: every half is a single-precision float too, subnormals, infinities and NaN included.
inline float GisHalfToFloat(std::uint16_t _half) {
  const std::uint32_t sign = static_cast<std::uint32_t>(_half & 0x8000u) << 16;
  const std::uint32_t exponent = (_half >> 10) & 0x1Fu;
  const std::uint32_t mantissa = _half & 0x3FFu;
  if (exponent == 0x1F) return std::bit_cast<float>(sign | 0x7F800000u | mantissa << 13);
  if (exponent == 0) {
    // Zero or subnormal: the mantissa in units of 2^-24.
    const float v = std::ldexp(static_cast<float>(mantissa), -24);
    return sign != 0 ? -v : v;
  }
  // A normal half: the exponent rebased from a bias of 15 to one of 127.
  return std::bit_cast<float>(sign | (exponent + 112) << 23 | mantissa << 13);
}
