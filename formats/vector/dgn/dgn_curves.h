#pragma once

#include <array>
#include <span>
#include <vector>

#include "foundation/point.h"

// Design files keep ellipses, arcs and B-spline curves analytically; these routines turn them
// into the points of a line. Angles are radians.
namespace dgn {

// The points of the elliptic arc from the parameter `_start` to `_end` (a full ellipse: 0 to
// 2 pi; the angles of the ellipse's own parametrisation, not polar angles) around `_centre`,
// with semi-axis `_primary` along the direction `_rotation` from the X axis and `_secondary`
// across it, in the steps of every drawing's arcs.
std::vector<TGIS_Point3D> EllipseArcPoints(const TGIS_Point3D& _centre, double _primary,
                                           double _secondary, double _rotation, double _start,
                                           double _end);

// `_segments` + 1 points of the uniform cubic B-spline of the poles, from the first pole to the
// last (phantom poles mirror the first and last segments). One pole gives points at the origin.
std::vector<TGIS_Point3D> BSplinePoints(std::span<const TGIS_Point3D> _poles, int _segments);

// The in-plane rotation of an orientation quaternion (scalar part first, Z component last):
// a turn by a about +Z gives -a. `_scale` divides the four stored values (2^31 for integers).
// A scalar part outside -1..1 is clamped.
double QuaternionToRotation(const std::array<double, 4>& _quat, double _scale);

}  // namespace dgn
