#pragma once

// The pieces a buffer is assembled from: a circle around each lone point, a stretched outline
// around each segment, and the plan by which they are merged (chunks of segments per part,
// groups of chunk results).

#include <vector>

#include "foundation/point.h"

namespace geometry {

// Segments merged in one union at most, and chunk results merged in one group.
inline constexpr int kBufferChunkSegments = 1000;
inline constexpr int kBufferGroupSize = 5;

// 4·`_n` points on a circle of radius `_r` around the origin, counter-clockwise from straight
// below: point k at angle -90° + k·90°/`_n`. The second half mirrors the first exactly.
std::vector<TGIS_Point> BufferCircleTemplate(double _r, int _n);

// The circle around `_centre`, clockwise: the template from its last point down to its first.
std::vector<TGIS_Point> BufferCircle(const std::vector<TGIS_Point>& _template,
                                     const TGIS_Point& _centre);

// The direction of a segment of extent (`_dx`, `_dy`), not both zero, in radians in [0, 2π);
// straight up and down exactly π/2 and 3π/2, so that the template's points fit them exactly.
double BufferHeading(double _dx, double _dy);

// The clockwise outline around the segment from `_p1` to `_p2` at distance `_r`: along its left
// side, around the front of `_p2` on the template's points, back along its right side, with a
// thin cap of two template points behind `_p1` (the front cap of the previous segment covers the
// joint). Empty for a segment of zero length.
std::vector<TGIS_Point> BufferSegment(const std::vector<TGIS_Point>& _template, double _r,
                                      const TGIS_Point& _p1, const TGIS_Point& _p2);

// The segments `First` to `Last` (inclusive) that one union merges.
struct BufferChunk {
  int First = 0;
  int Last = 0;
};
// Segments 0 .. `_lastSegment` cut into equal chunks of at most kBufferChunkSegments (the last
// chunk takes what is left).
std::vector<BufferChunk> BufferChunks(int _lastSegment);

// The groups of `_count` chunk results: from the end of the list backwards, kBufferGroupSize
// entries each, every group listed from its highest index down to its lowest. One group of all
// when there are no more than kBufferGroupSize.
std::vector<std::vector<int>> BufferGroups(int _count);

}  // namespace geometry
