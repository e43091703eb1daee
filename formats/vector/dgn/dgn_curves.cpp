/*
 * Turns ellipse arcs and B-splines into point lists through the shared cad samplers, and reduces
 * an orientation quaternion to one plane angle.
 */
#include "formats/vector/dgn/dgn_curves.h"

#include <algorithm>
#include <cmath>

#include "formats/vector/cad_arc.h"
#include "formats/vector/cad_bspline.h"

namespace dgn {

std::vector<TGIS_Point3D> EllipseArcPoints(const TGIS_Point3D& _centre, double _primary,
                                           double _secondary, double _rotation, double _start,
                                           double _end) {
  std::vector<TGIS_Point3D> points;
  // The last argument is the sweep from the start, not the end angle.
  cad::SampleEllipseArc(
      cad::PlaneEllipseArc(_centre, _primary, _secondary, _rotation, _start, _end - _start),
      points);
  return points;
}

std::vector<TGIS_Point3D> BSplinePoints(std::span<const TGIS_Point3D> _poles, int _segments) {
  std::vector<TGIS_Point3D> points;
  cad::SampleUniformBSpline(_poles, _segments, points);
  return points;
}

double QuaternionToRotation(const std::array<double, 4>& _quat, double _scale) {
  const double w = std::clamp(_quat[0] / _scale, -1.0, 1.0);
  double z = _quat[3] / _scale;
  double angle = 2 * std::acos(w);
  const double s = std::sqrt(1 - w * w);
  // Dividing by the sine of the half angle leaves the axis's Z component: a quarter turn has w = z
  // = 0.7071, so z becomes 1 and the result is -pi/2.
  if (s >= 0.0005) z /= s;
  if (z != 0) angle *= z;
  return -angle;
}

}  // namespace dgn
