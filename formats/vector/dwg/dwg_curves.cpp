#include "formats/vector/dwg/dwg_curves.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kDegree = std::numbers::pi / 180;
constexpr int kSamplesPerSpan = 25;
constexpr int kCubic = 3;

// Into 0..2 pi. A value just outside takes one turn, as the format's writers expect; a value
// further out (only damaged data has one) is reduced the same way, and one that is not a number
// counts as 0.
double IntoOneTurn(double _angle) {
  if (!std::isfinite(_angle)) return 0;
  if (_angle < 0) _angle += kTwoPi;
  else if (_angle > kTwoPi) _angle -= kTwoPi;
  if (_angle < 0 || _angle > kTwoPi) {
    _angle = std::fmod(_angle, kTwoPi);
    if (_angle < 0) _angle += kTwoPi;
  }
  return _angle;
}

// Cox-de Boor: the basis function k of degree p at t; a term over a zero span counts as 0.
double Basis(const std::vector<double>& _knots, std::size_t _k, int _p, double _t) {
  if (_p == 0) return _knots[_k] <= _t && _t < _knots[_k + 1] ? 1.0 : 0.0;
  const std::size_t p = static_cast<std::size_t>(_p);
  double value = 0;
  const double left = _knots[_k + p] - _knots[_k];
  if (left != 0) value += (_t - _knots[_k]) / left * Basis(_knots, _k, _p - 1, _t);
  const double right = _knots[_k + p + 1] - _knots[_k + 1];
  if (right != 0) value += (_knots[_k + p + 1] - _t) / right * Basis(_knots, _k + 1, _p - 1, _t);
  return value;
}

}  // namespace

std::vector<double> DwgArcSweep(double _start, double _end) {
  const double s = IntoOneTurn(_start);
  const double e = IntoOneTurn(_end);
  const int c = static_cast<int>(std::nearbyint(s / kDegree));
  const int d = static_cast<int>(std::nearbyint(e / kDegree));
  std::vector<double> angles{s};
  if (s <= e) {
    for (int a = c + 1; a <= d; ++a) angles.push_back(a * kDegree);
  } else {
    for (int a = c + 1; a <= 359; ++a) angles.push_back(a * kDegree);
    for (int a = 1; a <= d; ++a) angles.push_back(a * kDegree);
  }
  angles.push_back(e);
  return angles;
}

std::vector<TDWG_4D> DwgSplinePoints(const std::vector<TDWG_4D>& _ctrl,
                                     const std::vector<double>& _knots) {
  const std::size_t n = _ctrl.size();
  if (n == 0) return {};
  if (_knots.size() < n + kCubic + 1) return _ctrl;
  std::vector<TDWG_4D> points{_ctrl.front()};
  for (std::size_t i = kCubic; i < n; ++i) {
    const double step = (_knots[i + 1] - _knots[i]) / kSamplesPerSpan;
    if (!(step > 0)) continue;
    for (int j = 0; j < kSamplesPerSpan; ++j) {
      const double t = _knots[i] + j * step;
      if (!(t < _knots[i + 1])) break;
      TDWG_4D p{};
      for (std::size_t k = i - kCubic; k <= i; ++k) {
        const double b = Basis(_knots, k, kCubic, t);
        p.x += _ctrl[k].x * b;
        p.y += _ctrl[k].y * b;
        p.z += _ctrl[k].z * b;
      }
      points.push_back(p);
    }
  }
  points.push_back(_ctrl.back());
  return points;
}
