#pragma once

#include <cstdint>

namespace platform::ole {

// The format's numbers are little-endian whatever the machine.
inline std::uint16_t ReadWord(const std::uint8_t* _p) {
  return static_cast<std::uint16_t>(_p[0] | _p[1] << 8);
}

inline std::uint32_t ReadDword(const std::uint8_t* _p) {
  return static_cast<std::uint32_t>(_p[0]) | static_cast<std::uint32_t>(_p[1]) << 8 |
         static_cast<std::uint32_t>(_p[2]) << 16 | static_cast<std::uint32_t>(_p[3]) << 24;
}

}  // namespace platform::ole
