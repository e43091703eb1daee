#pragma once

#include "foundation/point.h"
#include "shapes/geometry_routines.h"

namespace shapes {

// The point where the line through `_b` crosses `_a`, taken along `_a` no farther than its ends:
// the exact crossing rounded to the nearest doubles, whichever segment comes first and however
// far from the origin. `_r` is the parameter along `_a` as computed in doubles, given back
// (along `_a`) only for lines that are exactly parallel.
TGIS_Point NearestCrossingPoint(const TGIS_Line& _a, const TGIS_Line& _b, double _r);

}  // namespace shapes
