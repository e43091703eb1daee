#pragma once

#include <cstdint>

// The 256 indexed colours of the drawing-exchange formats (DXF, DWG): 0 to 9 fixed colours, 10 to
// 249 twenty-four hues in ten shades, 250 to 255 greys.
struct CadRgb {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  friend bool operator==(const CadRgb&, const CadRgb&) = default;
};

// The colour of an index; an index outside 0..255 gives black.
CadRgb CadPaletteColor(int _index);
