#pragma once

// The offset curves of a polygon whose rings cross or meet themselves, drawn as GEOS draws them
// before its depth count keeps the faces inside, so that what they wind around clockwise is
// GEOS's buffer of the polygon as given. Each ring is taken as a whole, turned to run with the
// inside on its right (an outer ring clockwise by its signed area, a bow tie of no area counting
// as clockwise; a ring nested in an odd number of others counter-clockwise): the loops of a
// self-crossing star add up where they wind the same way, and loops that wind against the ring
// count against it. Before its curve is drawn a ring loses the corners GEOS drops: a corner
// where the ring turns toward the curve's side, within a hundredth of the distance of the corner
// before it and of the line from that corner to the next one, swept from the ring's second
// corner on, pass after pass while one goes. The curve (RingOffsetCurve, OffsetCurveStyle::
// kAsGeos) cuts left turns where the offsets cross, joins them short of the corner where they
// stop short and spreads its arcs' points evenly over each turn, as GEOS does (so that the two
// agree within rounding, not within what two placements of the arcs' chords part by, which for
// a small remnant can pass a thousandth of its area); a curve on the ring's own inside (an outer ring's shrunk, a hole's grown) is left out
// where nothing of the ring is left: its box narrower than twice the distance, or a ring of
// fewer than 8 corners whose curve has no point farther from the ring than 0.99 of the distance
// (turned inside out). GEOS leaves out such a curve on a ring's outer
// side too, and then grows a polygon into nothing; here a grown polygon keeps its curve.

#include <vector>

#include "foundation/point.h"

namespace geometry {

// The curves of the rings `_rings` (each closed or not) at `_distance` (not zero), drawn on the
// template's points (BufferCircleTemplate at the distance's size), each winding clockwise around
// the buffer and around no point of the plane outside it more clockwise than counter-clockwise.
std::vector<std::vector<TGIS_Point>> CrossingRingCurves(
    const std::vector<std::vector<TGIS_Point>>& _rings, const std::vector<TGIS_Point>& _template,
    double _distance);

}  // namespace geometry
