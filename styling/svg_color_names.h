#pragma once

#include <array>
#include <cstdint>

namespace styling {

struct SvgColorName {
  const char* Name;  // lower case
  std::uint32_t Color;
};

// The colour keywords of SVG drawings and "none" (white), sorted by name.
extern const std::array<SvgColorName, 148> kSvgColorNames;

}  // namespace styling
