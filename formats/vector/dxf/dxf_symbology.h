#pragma once

#include <cstdint>
#include <string_view>

#include "drawing/vcl_types.h"

namespace dxf {

// Line style codes of line types: 0 solid, 1 dash, 2 dash-dot, 3 dash-dot-dot, 4 dot.
// The code of a line type by the tokens of its description.
int LineStyleOfDescription(std::string_view _description);
// The pen of a line style code; unknown codes draw solid.
TPenStyle PenStyleOfCode(int _code);

// The colour (red + green * 256 + blue * 65536) of a colour number 0..255 drawn on a background:
// a colour within 16 of the background on every channel is turned into the exclusive or of the two
// so that it stays visible.
std::uint32_t ColorOnBackground(int _number, std::uint32_t _background);

}  // namespace dxf
