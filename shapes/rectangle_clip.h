#pragma once

#include <vector>

#include "foundation/point.h"

namespace shapes {

// One edge step of the Liang-Barsky polygon clipper: appends to `out` what the edge A -> B leaves
// inside the rectangle, with the rectangle's corner when the edge turns around one. Each step
// appends at most three points (a corner, an entry and an exit). Points that the step makes on
// the edge take the Z and M interpolated along it, a corner those where the edge passes it; B,
// when appended, keeps its own.
void ClipEdgeToRectangle(const TGIS_Point3D& _a, const TGIS_Point3D& _b, const TGIS_Extent& _rect,
                         std::vector<TGIS_Point3D>& _out);

}  // namespace shapes
