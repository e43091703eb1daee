#pragma once

// The buffer of a polygon's rings as one winding region, cut once instead of merged piece by
// piece. Grown, the buffer is what the rings' offset curves on their left (RingOffsetCurve)
// wind clockwise around, for rings that run with the polygon's inside on their right; shrunk,
// what the curves of the rings turned round, turned back, wind clockwise around.
// Rings whose sides cross, and rings that meet themselves (run through a corner of theirs again,
// along or onto a side of theirs), are buffered as they are given, on the curves GEOS draws for
// them (CrossingRingCurves): a self-crossing star's middle, wound over and over, is inside, not a
// hole. Other polygons are first taken by the even-odd rule as outer rings clockwise and holes
// counter-clockwise; when the rings so taken are not all of the polygon's sides (rings that
// touch, run over each other or enclose nothing), each side's piece (BufferRingSide, clockwise)
// is added, or taken away, as well: the sides the curves leave out are still buffered.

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
