#pragma once

#include <cstdint>

// Byte-order helpers for readers of big-endian raster data. Bytes are counted from the lowest.

// b0 b1 b2 b3 becomes b3 b2 b1 b0.
constexpr std::uint32_t GisSwapBytes32(std::uint32_t _value) {
  return (_value >> 24) | ((_value >> 8) & 0x0000FF00u) | ((_value << 8) & 0x00FF0000u) |
         (_value << 24);
}

// b0 b1 b2 b3 becomes b1 b0 b3 b2: the two bytes of each 16-bit half exchanged.
constexpr std::uint32_t GisSwapWordBytes(std::uint32_t _value) {
  return ((_value >> 8) & 0x00FF00FFu) | ((_value << 8) & 0xFF00FF00u);
}
