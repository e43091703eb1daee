#pragma once

#include <cstdint>

// Pure black (0) is never handed to a drawing device: pens, brushes, fonts and symbols get the
// darkest non-zero grey instead. Colours are red + green*256 + blue*65536.
constexpr std::uint32_t GisColorNonZero(std::uint32_t color) {
  return color == 0 ? 0x010101u : color;
}
