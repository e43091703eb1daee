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

// How an offset curve takes the ring's left turns and draws its arcs.
enum class OffsetCurveStyle {
  // In to the corner of each left turn and out again; arcs on the template's points.
  kThroughCorners,
  // The raw offset curve GEOS draws for a ring. A left turn is not run through to the corner:
  // where its two sides' offsets cross the curve is cut there, and where they stop short of each
  // other it steps from the first offset's end a little toward the corner (1/81 of the way on
  // templates of 8 points a quarter or more, half of it on coarser ones), crosses over to the
  // same step before the next offset and goes on (ends closer than a thousandth of the distance
  // are joined at once). An arc is parted into as many equal steps as the template's steps it
  // spans, rounded (one at least), its points spread evenly over the turn. A ring crossing
  // itself, whose loops winding against it turn the curve's left turns into its region's
  // outline, is buffered as GEOS buffers it only on this curve (the offsets of a short ring
  // shrunk past its middle cross as well, and then wind the wrong way: a sound polygon keeps the
  // corners).
  kAsGeos,
};

// The closed curve (its first point not repeated) at distance `_r` on the left of the ring,
// in the style asked, with the template (BufferCircleTemplate at that distance).
// Consecutive equal points and the closing point count once; fewer than two distinct corners
// give no curve.
std::vector<TGIS_Point> RingOffsetCurve(
    const std::vector<TGIS_Point>& _template, double _r, const std::vector<TGIS_Point>& _ring,
    OffsetCurveStyle _style = OffsetCurveStyle::kThroughCorners);

}  // namespace geometry
