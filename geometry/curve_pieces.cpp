#include "geometry/curve_pieces.h"

#include <cmath>
#include <numbers>

#include "geometry/arc_three_points.h"

namespace geometry {

namespace {

// Circular arcs become straight segments at this density.
constexpr int kSegmentsPerQuarterTurn = 32;
constexpr double kTwoPi = 2 * std::numbers::pi;
// How far, relative to its size, a compound curve's piece may start from the end of the one
// before.
constexpr double kJoinTolerance = 1e-14;

void StrokeArc(const TGIS_Point3D& _p0, const TGIS_Point3D& _p1, const TGIS_Point3D& _p2,
               std::vector<TGIS_Point3D>& _out) {
  TGIS_Point c{};
  double r = 0;
  const bool circle = GisCircleThroughThreePoints3D(_p0, _p1, _p2, c, r) &&
                      std::isfinite(c.X - r) && std::isfinite(c.X + r) &&
                      std::isfinite(c.Y - r) && std::isfinite(c.Y + r);
  _out.push_back(_p0);
  if (circle) {
    const double a0 = std::atan2(_p0.Y - c.Y, _p0.X - c.X);
    const double a1 = std::atan2(_p1.Y - c.Y, _p1.X - c.X);
    const double a2 = std::atan2(_p2.Y - c.Y, _p2.X - c.X);
    double sweep = 0;
    if (GisArcReturnsToStart({_p0.X, _p0.Y}, {_p1.X, _p1.Y}, {_p2.X, _p2.Y})) sweep = kTwoPi;
    else if ((a0 > a1 && a1 > a2) || (a0 < a1 && a1 < a2)) sweep = a2 - a0;
    else if ((a1 > a0 && a0 > a2) || (a2 > a1 && a0 > a2)) sweep = a2 - a0 + kTwoPi;
    else if ((a0 > a1 && a2 > a0) || (a1 > a2 && a2 > a0)) sweep = a2 - a0 - kTwoPi;
    const double quarter = std::numbers::pi / 2;
    const int n = static_cast<int>(std::floor(std::abs(sweep) * kSegmentsPerQuarterTurn / quarter));
    const double step = (sweep < 0 ? -1 : 1) * quarter / kSegmentsPerQuarterTurn;
    // How far round the middle point lies, in the sweep's direction.
    double toMiddle = a1 - a0;
    if (sweep > 0) while (toMiddle < 0) toMiddle += kTwoPi;
    if (sweep < 0) while (toMiddle > 0) toMiddle -= kTwoPi;
    const auto along = [&](double _turn, double _v0, double _v1, double _v2) {
      if (std::fabs(_turn) <= std::fabs(toMiddle))
        return toMiddle == 0 ? _v0 : _v0 + (_v1 - _v0) * _turn / toMiddle;
      const double rest = sweep - toMiddle;
      return rest == 0 ? _v2 : _v1 + (_v2 - _v1) * (_turn - toMiddle) / rest;
    };
    for (int k = 1; k < n; ++k) {
      const double turn = k * step;
      _out.push_back({c.X + r * std::cos(a0 + turn), c.Y + r * std::sin(a0 + turn),
                      along(turn, _p0.Z, _p1.Z, _p2.Z), along(turn, _p0.M, _p1.M, _p2.M)});
    }
  } else {
    // Points on one line (or too nearly so for a finite circle) are the straight path through
    // them in order: the middle one stays, as it may lie beyond either end.
    _out.push_back(_p1);
  }
  _out.push_back(_p2);
}

bool Joins(const TGIS_Point3D& _end, const TGIS_Point3D& _start) {
  const auto close = [](double _a, double _b) {
    return std::fabs(_a - _b) <= kJoinTolerance * std::fabs(_b);
  };
  return close(_end.X, _start.X) && close(_end.Y, _start.Y) && close(_end.Z, _start.Z);
}

}  // namespace

std::vector<TGIS_Point3D> StrokeCircularString(std::span<const TGIS_Point3D> _controls) {
  std::vector<TGIS_Point3D> points;
  for (std::size_t i = 0; i + 2 < _controls.size(); i += 2)
    StrokeArc(_controls[i], _controls[i + 1], _controls[i + 2], points);
  return points;
}

bool IsCircularStringCount(std::size_t _count) { return _count >= 3 && _count % 2 == 1; }

bool AppendCurvePiece(std::vector<TGIS_Point3D>& _curve, std::vector<TGIS_Point3D> _piece) {
  if (!_curve.empty() && !_piece.empty()) {
    if (!Joins(_curve.back(), _piece.front())) return false;
    _piece.front() = _curve.back();
  }
  _curve.insert(_curve.end(), _piece.begin(), _piece.end());
  return true;
}

}  // namespace geometry
