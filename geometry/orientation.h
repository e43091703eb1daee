#pragma once

#include "foundation/point.h"

namespace geometry {

// On which side of the line from `_p1` through `_p2` the point `_q` lies: 1 to the left
// (counter-clockwise), -1 to the right, 0 on it. Exact for finite coordinates whose products
// stay finite: the determinant is summed without rounding, so points a rounding off a line are
// told apart from points on it, as GEOS's orientation index does.
int OrientationIndex(const TGIS_Point& _p1, const TGIS_Point& _p2, const TGIS_Point& _q);

}  // namespace geometry
