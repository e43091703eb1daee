#pragma once

#include <vector>

class TGIS_Shape;

namespace geometry {

// The rings of a polygon grouped into polygons, as both interchange writers need them: a group
// starts at ring 0 and at every ring whose first vertex that is no corner of the first ring of
// the current group does not lie inside that ring (even-odd rule, X and Y only); the rings that
// follow it and lie inside are its holes. Only consecutive rings are grouped, so a hole stored after another polygon's outer ring
// starts a group of its own. Each group is the list of its part numbers, outer ring first.
// Rings without points are left out. Points are read by the shape's lock rule.
std::vector<std::vector<int>> GroupPolygonRings(const TGIS_Shape& _polygon);

}  // namespace geometry
