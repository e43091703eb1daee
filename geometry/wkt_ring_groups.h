#pragma once

#include <vector>

class TGIS_Shape;

namespace geometry {

// The rings of a polygon grouped into polygons, as both interchange writers need them: a group
// starts at ring 0 and at every ring that does not lie inside the first ring of the current
// group, or lies inside one of the group's holes (an island); the rings that follow the first
// and lie inside it are its holes. Inside is judged at a ring's first vertex that is no corner of
// the other ring (even-odd rule, X and Y only). A ring that is no hole of the current group but
// lies inside an earlier group's outer ring and in none of its holes (a hole stored after
// another polygon's rings) joins that group as a hole. Each group is the list of its part
// numbers, outer ring first. Rings without points are left out. Points are read by the shape's
// lock rule.
std::vector<std::vector<int>> GroupPolygonRings(const TGIS_Shape& _polygon);

}  // namespace geometry
