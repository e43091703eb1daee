#pragma once

// The outline of a line's buffer drawn at once: along the left side of the chain, round the
// front of its last point, back along the right side and round the back of its first point. On
// the outer side of a turn the outline follows the circle's template points around the vertex;
// on the inner side the two offset segments are cut where they meet. When that outline is a
// simple ring it is the buffer's boundary, and no merging of segment outlines is needed.
// Otherwise the outline is drawn so that it winds clockwise at least once around every point
// within the distance of the chain (as the template draws circles) and around no other point:
// then the buffer is the region it winds around.

#include <vector>

#include "foundation/point.h"
#include "geometry/kept_blocks.h"

namespace geometry {

// The clockwise outline at distance `_r` around the chain, from the template of
// BufferCircleTemplate; empty when it would not be a simple ring (the chain turns back, comes
// near itself, or turns sharper than its segments are long). Consecutive equal points of the
// chain count once; fewer than two distinct points give an empty outline. Both the chain and the
// outline are working arrays, kept by the thread when freed.
KeptVector<TGIS_Point> BufferChainOutline(const std::vector<TGIS_Point>& _template, double _r,
                                          KeptVector<TGIS_Point> _chain);

// The outline that winds around the buffer, crossing itself where it must: on the inner side of
// a turn the offsets are cut only where the corner cut off lies within both segments' bands,
// and otherwise run in to the vertex and out again, a loop that is wound around twice. A turn
// straight back is rounded on both sides. Empty as BufferChainOutline for fewer than two
// distinct points, and for coordinates too large to square.
KeptVector<TGIS_Point> BufferChainCurve(const std::vector<TGIS_Point>& _template, double _r,
                                        KeptVector<TGIS_Point> _chain);

}  // namespace geometry
