#pragma once

#include <array>
#include <cstdint>

#include "drawing/vcl_types.h"
#include "foundation/colour.h"
#include "foundation/shared_types.h"

class TGIS_ParamsSectionVector;
class TGIS_Viewer;

// How an element looks on the chart: its colour index through the design's colour table, its
// weight, line style, fill and text placement, as shape styles.
namespace dgn {

// 256 entries of red, green, blue; zero-filled until the design brings a colour table, so a
// design without one draws in black.
using ColorTable = std::array<std::uint8_t, 768>;

// What the styles depend on besides the element: the colour table, the colour the chart is drawn
// on, and the viewer that converts pixels to twips (none while no viewer shows the layer).
struct LookContext {
  const ColorTable& Table;
  TGIS_Color Background = 0;
  const TGIS_Viewer* Viewer = nullptr;
  // Version 8 designs draw every line at least one twip wide.
  bool Version8 = false;
};

// The element's symbology: the colour index (stored colour + 1, so 1..256), weight 0..31,
// line style 0..7 and the colour byte of its fill linkage (0: not filled).
struct ElementLook {
  int Color = 0;
  int Weight = 0;
  int Style = 0;
  int FillColor = 0;
};

// The table's colour at an index (wrapping above 255); a colour equal to the background is
// replaced by entry 0, or by entry 0 inverted against the background when that one is close to
// the background as well, so that nothing vanishes.
TGIS_Color ColorLookup(const LookContext& _look, int _index);
// True when the entry (black for an index outside 0..255) lies within `_tolerance` of the
// background on every channel.
bool IsColorNearBackground(const LookContext& _look, int _index, int _tolerance);
// A line weight as a width in twips: weight + 1 pixels on the viewer, else 15 twips per weight.
// In a version 8 design a negative weight or a width of 0 gives 1.
int WeightToWidth(const LookContext& _look, int _weight);
// A version 8 colour index (stored colour + 1, unsigned) as an index of the lookups above:
// indices beyond the signed range wrap into the table.
int ColorIndexV8(std::uint32_t _index);
TPenStyle StyleToPenStyle(int _style);
TGIS_LabelPosition JustToLabelPosition(int _justification);

// Lines, line strings, curves, arcs, ellipses, B-splines and complex chains: the element's
// colour, width and pen; a colour near the background draws black with a halo in its colour.
void ApplyLineLook(TGIS_ParamsSectionVector& _params, const LookContext& _look,
                   const ElementLook& _element);
// Points and texts: a small marker and a label from the text field.
void ApplyPointLook(TGIS_ParamsSectionVector& _params);
// Texts after the point look: the label in the element's colour (a black font when that colour
// is near the background), at the justification's position, turned by `_degrees`.
void ApplyTextLook(TGIS_ParamsSectionVector& _params, const LookContext& _look,
                   const ElementLook& _element, int _justification, int _degrees);
// Version 8 texts after the point look: the label in the element's colour (a black font when the
// text is not empty and its colour is near the background), at the justification's position,
// turned by `_radians`.
void ApplyTextLookV8(TGIS_ParamsSectionVector& _params, const LookContext& _look,
                     const ElementLook& _element, int _justification, double _radians,
                     bool _hasText);
// Shapes and complex shapes: outline in the element's colour, weight and style; filled with the
// element's colour when a fill linkage has a non-zero colour.
void ApplyAreaLook(TGIS_ParamsSectionVector& _params, const LookContext& _look,
                   const ElementLook& _element);

}  // namespace dgn
