#pragma once

// The pieces of a ring's buffer band. Every point within the distance of a ring lies within it of
// the inside of a side (in the side's strip) or nearest to a corner, and then in the wedge on the
// outer side of the turn there that the two strips leave open. A piece is one side's strip with
// the wedge of the turn at its end: about half the points of a segment outline rounded at both
// ends, and the same band once merged.

#include <vector>

#include "foundation/point.h"

namespace geometry {

// The ring's corners in order: repeated points (the closing one too) dropped.
std::vector<TGIS_Point> RingCorners(const std::vector<TGIS_Point>& _ring);

// The clockwise, simple piece of the side from `_a` to `_b` (distinct points) at distance `_r`:
// its strip of half-width `_r` and, where the ring turns at `_b` towards `_c`, the wedge on the
// outer side of that turn, drawn on the template's points (BufferCircleTemplate) between the two
// sides' normals. A turn of less than a right angle closes the piece through a point ahead of
// `_b`, so that no side of the piece runs along the next piece's side through `_b`. `_b` lies
// inside the piece; `_a` on its back side.
std::vector<TGIS_Point> BufferRingSide(const std::vector<TGIS_Point>& _template, double _r,
                                       const TGIS_Point& _a, const TGIS_Point& _b,
                                       const TGIS_Point& _c);

}  // namespace geometry
