#pragma once

#include <string>
#include <string_view>

#include "foundation/colour.h"
#include "foundation/shared_types.h"

namespace dxf {

// The horizontal (group 72) and vertical (group 73) justification of a TEXT written for a label
// position set; the inverse of LabelPositionOf, so a text written and read again keeps its
// position. The first member present counts, in the order up, middle, down and centre, right,
// left; an empty set is left-justified on the base line.
std::string HorizontalJustificationOf(TGIS_LabelPositions _positions);
std::string VerticalJustificationOf(TGIS_LabelPositions _positions);

// The first colour number whose palette colour lies within 10 of the colour on every channel;
// 0 when none does.
int PaletteNumberOf(TGIS_Color _color);

// A value on one line of the file: every CR and LF becomes a blank, so that no value can add
// groups of its own.
std::string OneLine(std::string_view _value);

}  // namespace dxf
