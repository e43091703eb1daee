#include "formats/vector/dgn/dgn_curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "formats/vector/cad_bspline.h"

namespace dgn {

namespace {

int ellipseSegments(double _sweep) {
  const double s = std::fabs(_sweep);
  if (s < std::numbers::pi / 4) return 2;
  if (s < std::numbers::pi / 2) return 4;
  if (s < std::numbers::pi) return 8;
  return 15;
}

}  // namespace

std::vector<TGIS_Point3D> EllipseArcPoints(const TGIS_Point3D& _centre, double _primary,
                                           double _secondary, double _rotation, double _start,
                                           double _end) {
  const double sweep = _end - _start;
  const int segments = ellipseSegments(sweep);
  const double step = sweep / segments;
  const double sinR = std::sin(_rotation);
  const double cosR = std::cos(_rotation);
  std::vector<TGIS_Point3D> points;
  points.reserve(static_cast<std::size_t>(segments) + 1);
  double phi = _start;
  for (int i = 0; i <= segments; ++i, phi += step) {
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double h = _primary * _primary * sinPhi * sinPhi + _secondary * _secondary * cosPhi * cosPhi;
    const double r = h == 0 ? 0 : _primary * _secondary / std::sqrt(h);
    // cos(phi + R) and sin(phi + R) from the angles' own sines and cosines.
    points.push_back({_centre.X + r * (cosPhi * cosR - sinPhi * sinR),
                      _centre.Y + r * (sinPhi * cosR + cosPhi * sinR), _centre.Z, 0});
  }
  return points;
}

std::vector<TGIS_Point3D> BSplinePoints(std::span<const TGIS_Point3D> _poles, int _segments) {
  std::vector<TGIS_Point3D> points;
  cad::SampleUniformBSpline(_poles, _segments, _segments + 1, points);
  return points;
}

double QuaternionToRotation(const std::array<double, 4>& _quat, double _scale) {
  const double w = std::clamp(_quat[0] / _scale, -1.0, 1.0);
  double z = _quat[3] / _scale;
  double angle = 2 * std::acos(w);
  const double s = std::sqrt(1 - w * w);
  if (s >= 0.0005) z /= s;
  if (z != 0) angle *= z;
  return -angle;
}

}  // namespace dgn
