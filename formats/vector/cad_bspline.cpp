#include "formats/vector/cad_bspline.h"

#include <algorithm>
#include <cmath>

namespace cad {

namespace {

// Weight of the control point at distance `_d` (in parameter steps) from the sample.
double UniformCubicWeight(double _d) {
  if (_d < 1) return 2.0 / 3.0 - _d * _d + _d * _d * _d / 2;
  if (_d < 2) return (2 - _d) * (2 - _d) * (2 - _d) / 6;
  return 0;
}

}  // namespace

void SampleUniformBSpline(std::span<const TGIS_Point3D> _points, int _segments, int _count,
                          std::vector<TGIS_Point3D>& _out) {
  if (_segments <= 0 || _count <= 0) return;
  const std::size_t n = _points.size();
  if (n <= 1) {
    _out.insert(_out.end(), static_cast<std::size_t>(_count), TGIS_Point3D{});
    return;
  }
  std::vector<TGIS_Point3D> control(n + 2);
  std::copy(_points.begin(), _points.end(), control.begin() + 1);
  const auto reflect = [](const TGIS_Point3D& _a, const TGIS_Point3D& _b) {
    return TGIS_Point3D{2 * _a.X - _b.X, 2 * _a.Y - _b.Y, 2 * _a.Z - _b.Z, 0};
  };
  control.front() = reflect(_points[0], _points[1]);
  control.back() = reflect(_points[n - 1], _points[n - 2]);
  for (int i = 0; i < _count; ++i) {
    const double t = static_cast<double>(i) / _segments;
    const double u = static_cast<float>(static_cast<double>(n - 1) * t + 1);
    const auto first = static_cast<std::size_t>(std::max(0.0, std::trunc(u - 1)));
    TGIS_Point3D sample{};
    for (std::size_t j = first; j <= first + 3 && j < control.size(); ++j) {
      const double w = UniformCubicWeight(std::fabs(static_cast<double>(j) - u));
      sample.X += control[j].X * w;
      sample.Y += control[j].Y * w;
      sample.Z += control[j].Z * w;
    }
    _out.push_back(sample);
  }
}

}  // namespace cad
