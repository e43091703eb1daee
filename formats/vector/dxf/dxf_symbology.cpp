/*
 * Maps line type descriptions to style codes, style codes to pens, and colour numbers to colours
 * visible on a background. The -1 that an empty description yields falls to the solid pen in
 * PenStyleOfCode.
 */
#include "formats/vector/dxf/dxf_symbology.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "formats/vector/cad_palette.h"
#include "foundation/tokenizer.h"

namespace dxf {

namespace {

constexpr int kNearBackground = 16;

}  // namespace

int LineStyleOfDescription(std::string_view _description) {
  TGIS_Tokenizer tokenizer;
  tokenizer.Execute(_description, " ");
  const std::vector<std::string>& t = tokenizer.Result();
  if (t.empty()) return -1;
  int style = 0;
  if ((t[0] == "Dash" || t[0] == "Dashed") && t.size() > 1) style = t[1] == "dot" ? 2 : 1;
  if (t[0].starts_with("_")) style = 2;
  if (t[0] == "Hidden" || t[0].starts_with(".")) style = 4;
  // The third token decides: "ISO dash dot" gives 2, "ISO dash double-dot" gives 3, any other
  // third token 1.
  if (t[0] == "ISO" && t.size() > 2 && (t[1] == "long-dash" || t[1] == "dash"))
    style = t[2] == "dot" ? 2 : t[2] == "double-dot" ? 3 : 1;
  return style;
}

TPenStyle PenStyleOfCode(int _code) {
  switch (_code) {
    case 1: return psDash;
    case 2: return psDashDot;
    case 3: return psDashDotDot;
    case 4: return psDot;
    default: return psSolid;
  }
}

std::uint32_t ColorOnBackground(int _number, std::uint32_t _background) {
  const CadRgb c = CadPaletteColor(_number);
  const int br = static_cast<int>(_background & 0xFF);
  const int bg = static_cast<int>((_background >> 8) & 0xFF);
  const int bb = static_cast<int>((_background >> 16) & 0xFF);
  int r = c.R, g = c.G, b = c.B;
  // All three channels must be near; one that differs by 16 or more keeps the colour as it is.
  if (std::abs(r - br) < kNearBackground && std::abs(g - bg) < kNearBackground &&
      std::abs(b - bb) < kNearBackground) {
    // On white, a channel of 250 becomes 250 ^ 255 = 5, nearly black.
    r ^= br;
    g ^= bg;
    b ^= bb;
  }
  return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
         (static_cast<std::uint32_t>(b) << 16);
}

}  // namespace dxf
