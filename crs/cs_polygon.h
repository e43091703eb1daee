#pragma once

// The polygons that coordinate systems trace and clip: validity areas and the outlines of
// extents. The engine keeps them as plain rings of points; the shape layer turns them into its
// polygon shapes when it hands them on.

#include <vector>

#include "foundation/point.h"

namespace crs {

struct CsPolygon {
  // Each part is one ring; a closed ring repeats its first point at the end.
  std::vector<std::vector<TGIS_Point>> Parts;
};

// Appends the first point of every ring whose last point differs from it.
void CloseRings(CsPolygon& _polygon);

// The point lies inside the polygon by the even-odd rule over all its rings; points on an edge
// may fall either way.
bool PolygonContains(const CsPolygon& _polygon, const TGIS_Point& _point);

}  // namespace crs
