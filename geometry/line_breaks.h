#pragma once

#include <vector>

#include "foundation/point.h"

namespace geometry {

// A point of a line being broken: where it may be broken, and where an input part begins.
struct ExPoint {
  TGIS_Point3D Point;
  bool IsCross = false;
  bool IsPartStart = false;
  // A point inserted inside a segment of the line: the segment, whole, on which the crossings
  // of its pieces are computed.
  bool Inserted = false;
  TGIS_Point SegmentStart{};
  TGIS_Point SegmentEnd{};
};

// Marks in `_points` (the parts of a line, one after another) the places where segment A-B meets
// the line: a vertex within `_tolerance` of the meeting point becomes a break, elsewhere a break
// point is inserted (Z and M in proportion). True when any mark or point was added.
bool MarkSegment(std::vector<ExPoint>& _points, const TGIS_Point& _a, const TGIS_Point& _b,
                 double _tolerance);

}  // namespace geometry
