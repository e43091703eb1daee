#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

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

// A stored sample of type T (integer or float, 2, 4 or 8 bytes) at _p in the file's byte order.
template <typename T>
T GisSampleAt(const std::uint8_t* _p, bool _bigEndian) {
  using U = std::conditional_t<sizeof(T) == 2, std::uint16_t,
                               std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;
  std::uint8_t b[sizeof(T)];
  std::memcpy(b, _p, sizeof b);
  if (_bigEndian) std::reverse(b, b + sizeof b);
  U u;
  std::memcpy(&u, b, sizeof u);
  return std::bit_cast<T>(u);
}
