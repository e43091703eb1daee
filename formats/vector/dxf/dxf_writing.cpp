/*
 * Turns label positions, colours and texts into values for the groups of a written drawing. Both
 * justification functions take their answer from the same table row, found by FirstPresent, so for
 * one position set the two results form a matching pair. The colour and text functions stand
 * alone, and nothing here keeps state between calls.
 */
#include "formats/vector/dxf/dxf_writing.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "formats/vector/cad_palette.h"

namespace dxf {

namespace {

struct Justification {
  TGIS_LabelPosition Position;
  const char* Horizontal;
  const char* Vertical;
};

// In the order the first member present is looked for.
constexpr std::array<Justification, 9> kJustifications{{
    {gisLabelPositionUpCenter, "1", "1"},
    {gisLabelPositionUpRight, "0", "1"},
    {gisLabelPositionUpLeft, "2", "1"},
    {gisLabelPositionMiddleLeft, "2", "0"},
    {gisLabelPositionMiddleCenter, "1", "0"},
    {gisLabelPositionMiddleRight, "0", "0"},
    {gisLabelPositionDownLeft, "2", "3"},
    {gisLabelPositionDownRight, "0", "3"},
    {gisLabelPositionDownCenter, "1", "3"},
}};

// The order of the table decides, not that of the set: UpLeft together with DownCenter gives the
// UpLeft row, "2" and "1".
const Justification* FirstPresent(TGIS_LabelPositions _positions) {
  for (const Justification& entry : kJustifications)
    if (_positions.Contains(entry.Position)) return &entry;
  return nullptr;
}

bool Near(int _a, int _b) { return std::abs(_a - _b) < 10; }

}  // namespace

std::string HorizontalJustificationOf(TGIS_LabelPositions _positions) {
  const Justification* entry = FirstPresent(_positions);
  return entry ? entry->Horizontal : "2";
}

std::string VerticalJustificationOf(TGIS_LabelPositions _positions) {
  const Justification* entry = FirstPresent(_positions);
  return entry ? entry->Vertical : "0";
}

int PaletteNumberOf(TGIS_Color _color) {
  const TGIS_Color rgb = GisColorToRGB(_color);
  const int r = static_cast<int>(rgb & 0xFF);
  const int g = static_cast<int>((rgb >> 8) & 0xFF);
  const int b = static_cast<int>((rgb >> 16) & 0xFF);
  // The lowest matching number wins even if a later colour is closer. A channel that differs by 9
  // still matches, one that differs by 10 does not.
  for (int number = 0; number < 256; ++number) {
    const CadRgb c = CadPaletteColor(number);
    if (Near(r, c.R) && Near(g, c.G) && Near(b, c.B)) return number;
  }
  return 0;
}

// The length stays the same, so a CR LF pair becomes two blanks.
std::string OneLine(std::string_view _value) {
  std::string line(_value);
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  return line;
}

}  // namespace dxf
