#pragma once

// Whether an outline drawn in one go bounds its region alone: no two of its segments meet other
// than consecutive ones at their common point, and nothing crosses into the corners cut off
// where offsets met on the inner side of a turn.

#include <array>
#include <span>

#include "foundation/point.h"

namespace geometry {

// A triangle-like corner cut off an outline: from the outline's point `Cut` round the four
// corners (the first of which is that point) back to it. Only the two outline segments at `Cut`
// may touch it, there.
struct CutCorner {
  int Cut = 0;
  std::array<TGIS_Point, 4> Corners;
};

// True when the closed ring (its last point joined to the first) is simple and crosses none of
// the cut corners. Near touches count as meeting, and a search that grows far beyond the
// ring's size gives up with false.
bool IsSimpleOutline(std::span<const TGIS_Point> _ring, std::span<const CutCorner> _corners);

}  // namespace geometry
