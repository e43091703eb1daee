#pragma once

#include <span>
#include <vector>

#include "foundation/point.h"

namespace cad {

// Appends `_count` samples, at the parameters 0, 1/_segments, 2/_segments ..., of the uniform
// cubic B-spline whose control polygon is the points, lengthened at each end by the reflection
// of its first and last segment so that the curve starts at the first point and reaches the last
// at parameter 1. The parameter is taken in single precision, as the drawing formats compute it.
// Fewer than two points give samples at the origin; M of every sample is 0.
void SampleUniformBSpline(std::span<const TGIS_Point3D> _points, int _segments, int _count,
                          std::vector<TGIS_Point3D>& _out);

}  // namespace cad
