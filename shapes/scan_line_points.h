#pragma once

#include <cstddef>
#include <vector>

#include "foundation/point.h"

namespace shapes {

// An area as rings of points, each closed from its last point back to its first (a repeated
// first point adds nothing), and the groups of rings that bound its faces, each filling by the
// even-odd rule: an outer ring with its holes, a triangle.
struct RingGroupSet {
  std::vector<std::vector<TGIS_Point>> rings;
  std::vector<std::vector<int>> groups;
};

// Whether the point lies inside the group (not on its boundary), by the exact test.
bool InsideGroup(const RingGroupSet& _set, std::size_t _group, const TGIS_Point& _p);

// Points inside the faces for labels and markers, the best first: for each group, the middle of
// the widest stretch that the line across the middle of the group's box runs inside the group,
// the line moved off the height of every vertex of every ring. The points come widest stretch
// first (the earlier group among equal ones); each lies inside its group by the exact test, and a
// group with no such stretch (no area) gives none. With `_allRings` each line's stretches run
// inside all the rings together by the even-odd rule instead, for faces that overlap.
std::vector<TGIS_Point> ScanLinePoints(const RingGroupSet& _set, bool _allRings);

}  // namespace shapes
