#pragma once

// The buffer of a polygon's rings as one winding region. The polygon is first taken by the
// even-odd rule as outer rings clockwise and holes counter-clockwise, so that each runs with the
// polygon's inside on its right. Grown, the buffer is what those rings' offset curves on their
// left (RingOffsetCurve) wind around; shrunk, what the curves of the rings turned round wind
// counter-clockwise around. One cut of the curves against each other does it, instead of
// merging pieces step by step. When the rings of the polygon taken so are not all of its sides
// (rings that cross, touch, run over each other or enclose nothing), each side's piece
// (BufferRingSide, clockwise) is added, or taken away, as well: the sides the curves leave out
// are still buffered.

#include <vector>

#include "foundation/point.h"

namespace geometry {

// The buffer at `_distance` (growing when positive, shrinking when negative, not zero) of the
// polygon whose rings are `_rings` (the inside by the even-odd rule, each ring closed or not),
// drawn on the points of `_template` (BufferCircleTemplate at the distance's size): each outer
// ring clockwise followed by its holes counter-clockwise, none repeating its first point; empty
// when nothing is left, or when a coordinate is not finite or too large to square.
std::vector<std::vector<TGIS_Point>> RingBufferRegion(
    const std::vector<std::vector<TGIS_Point>>& _rings, const std::vector<TGIS_Point>& _template,
    double _distance);

}  // namespace geometry
