#pragma once

// The buffer of a polygon's rings as one winding region, cut once instead of merged piece by
// piece. Grown, the buffer is what the rings' offset curves on their left (RingOffsetCurve)
// wind clockwise around, for rings that run with the polygon's inside on their right; shrunk,
// what the curves of the rings turned round, turned back, wind clockwise around.
// Rings whose sides cross, and rings that meet themselves (run through a corner of theirs again,
// along or onto a side of theirs), are buffered as they are given: each is turned to run with the
// inside on its right as a whole (an outer ring clockwise by its signed area, a ring nested in an
// odd number of others counter-clockwise), so that the loops of a self-crossing star add up where
// they wind the same way (its middle, wound over and over, is inside, not a hole) and loops that
// wind against the ring count against it; the curve is then GEOS's raw offset curve (left turns
// cut where the offsets cross, or joined short of the corner: RingOffsetCurve), so that its
// clockwise winding is the region GEOS's depth count keeps. Other polygons are first taken by
// the even-odd rule as outer rings clockwise and holes counter-clockwise; when the rings so taken
// are not all of the polygon's sides (rings that touch, run over each other or enclose nothing),
// each side's piece (BufferRingSide, clockwise) is added, or taken away, as well: the sides the
// curves leave out are still buffered.

#include <cstddef>
#include <optional>
#include <vector>

#include "foundation/point.h"

namespace geometry {

// The buffer at `_distance` (growing when positive, shrinking when negative, not zero) of the
// polygon whose rings are `_rings` (each closed or not),
// drawn on the points of `_template` (BufferCircleTemplate at the distance's size): each outer
// ring clockwise followed by its holes counter-clockwise, none repeating its first point; empty
// when nothing is left, or when a coordinate is not finite or too large to square; nothing
// where the curves' segments come near each other in more than `_mostPairs` pairs (each a
// crossing to node), a bound on the work and memory of rings that cross very often.
std::optional<std::vector<std::vector<TGIS_Point>>> RingBufferRegion(
    const std::vector<std::vector<TGIS_Point>>& _rings, const std::vector<TGIS_Point>& _template,
    double _distance, std::size_t _mostPairs);

}  // namespace geometry
