#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// The shapefile's two byte orders over raw bytes, whatever the host's order. The caller keeps
// every read inside its buffer.
namespace shp {

inline std::uint32_t LoadUInt32LE(const std::uint8_t* _p) {
  return std::uint32_t{_p[0]} | std::uint32_t{_p[1]} << 8 | std::uint32_t{_p[2]} << 16 |
         std::uint32_t{_p[3]} << 24;
}

inline std::int32_t LoadInt32LE(const std::uint8_t* _p) {
  return static_cast<std::int32_t>(LoadUInt32LE(_p));
}

inline std::int32_t LoadInt32BE(const std::uint8_t* _p) {
  return static_cast<std::int32_t>(std::uint32_t{_p[3]} | std::uint32_t{_p[2]} << 8 |
                                   std::uint32_t{_p[1]} << 16 | std::uint32_t{_p[0]} << 24);
}

inline double LoadDoubleLE(const std::uint8_t* _p) {
  const std::uint64_t bits = std::uint64_t{LoadUInt32LE(_p)} | std::uint64_t{LoadUInt32LE(_p + 4)}
                                                                   << 32;
  return std::bit_cast<double>(bits);
}

}  // namespace shp
