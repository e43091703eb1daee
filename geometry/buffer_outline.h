#pragma once

// The outline of a line's buffer drawn at once: along the left side of the chain, round the
// front of its last point, back along the right side and round the back of its first point. On
// the outer side of a turn the outline follows the circle's template points around the vertex;
// on the inner side the two offset segments are cut where they meet. When that outline is a
// simple ring it is the buffer's boundary, and no merging of segment outlines is needed.

#include <vector>

#include "foundation/point.h"

namespace geometry {

// The clockwise outline at distance `_r` around the chain, from the template of
// BufferCircleTemplate; empty when it would not be a simple ring (the chain turns back, comes
// near itself, or turns sharper than its segments are long), in which case the buffer has to be
// merged from its pieces. Consecutive equal points of the chain count once; fewer than two
// distinct points give an empty outline.
std::vector<TGIS_Point> BufferChainOutline(const std::vector<TGIS_Point>& _template, double _r,
                                           std::vector<TGIS_Point> _chain);

}  // namespace geometry
