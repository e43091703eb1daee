#include "formats/vector/dgn/dgn_curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dgn {

namespace {

int ellipseSegments(double _sweep) {
  const double s = std::fabs(_sweep);
  if (s < std::numbers::pi / 4) return 2;
  if (s < std::numbers::pi / 2) return 4;
  if (s < std::numbers::pi) return 8;
  return 15;
}

// Weight of control point j at parameter x for the uniform cubic B-spline.
double bsplineWeight(double _d) {
  if (_d < 1) return 2.0 / 3.0 - _d * _d + _d * _d * _d / 2;
  if (_d < 2) return (2 - _d) * (2 - _d) * (2 - _d) / 6;
  return 0;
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
  if (_segments <= 0) return points;
  const auto m = static_cast<int>(_poles.size());
  points.reserve(static_cast<std::size_t>(_segments) + 1);
  if (m <= 1) {
    points.assign(static_cast<std::size_t>(_segments) + 1, TGIS_Point3D{});
    return points;
  }
  std::vector<TGIS_Point3D> control(static_cast<std::size_t>(m) + 2);
  std::copy(_poles.begin(), _poles.end(), control.begin() + 1);
  const auto mirror = [](const TGIS_Point3D& a, const TGIS_Point3D& b) {
    return TGIS_Point3D{2 * a.X - b.X, 2 * a.Y - b.Y, 2 * a.Z - b.Z, 0};
  };
  control.front() = mirror(_poles[0], _poles[1]);
  control.back() = mirror(_poles[static_cast<std::size_t>(m) - 1],
                          _poles[static_cast<std::size_t>(m) - 2]);
  for (int i = 0; i <= _segments; ++i) {
    const double t = static_cast<double>(i) / _segments;
    const double x = static_cast<float>((m - 1) * t + 1);
    const int k = std::max(0, static_cast<int>(x - 1));
    TGIS_Point3D q{};
    for (int j = std::min(k, m + 1); j <= std::min(k + 3, m + 1); ++j) {
      const double w = bsplineWeight(std::fabs(j - x));
      const TGIS_Point3D& c = control[static_cast<std::size_t>(j)];
      q.X += w * c.X;
      q.Y += w * c.Y;
      q.Z += w * c.Z;
    }
    points.push_back(q);
  }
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
