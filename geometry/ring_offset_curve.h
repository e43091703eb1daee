#pragma once

// The offset curve of a ring: its side, at a distance, on the left of the way the ring runs. The
// curve follows each side's offset, rounds the corners where the ring turns right on the
// template's points and, where it turns left, runs in to the corner and out again. Taken side by
// side it is what the ring and the pieces of its left-hand band add up to: the half-strip on the
// left of each side with, where the ring turns right (or straight back), the wedge that turn
// opens, each piece a clockwise simple ring. Where the pieces meet their edges cancel, leaving
// the curve. So for rings that run with the polygon's inside on their right (outer rings
// clockwise, holes counter-clockwise), the curves wind clockwise around the polygon and every
// point within the distance of it, and never counter-clockwise. Turned round (the inside on
// their left), the rings' curves wind counter-clockwise around the points of the polygon farther
// than the distance from its rings, and around no other point counter-clockwise.

#include <vector>

#include "foundation/point.h"

namespace geometry {

// The closed curve (its first point not repeated) at distance `_r` on the left of the ring,
// drawn on the template's points (BufferCircleTemplate at that distance). Consecutive equal
// points and the closing point count once; fewer than two distinct corners give no curve.
// With `_cutLeftTurns`, a left turn whose two sides' offsets cross is cut where they cross
// instead of run through: the little loop between the offsets and the corner then adds no
// second turn around its points, which a ring crossing itself needs where a loop of it that
// winds against the ring would otherwise be counted in (the offsets of a short ring shrunk past
// its middle cross as well, and then wind the wrong way: a sound polygon keeps the loops).
std::vector<TGIS_Point> RingOffsetCurve(const std::vector<TGIS_Point>& _template, double _r,
                                        const std::vector<TGIS_Point>& _ring,
                                        bool _cutLeftTurns = false);

}  // namespace geometry
