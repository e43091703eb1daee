#include "geometry/arc_three_points.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Closer than this, two coordinates or two slopes count as equal.
constexpr double kEqualWithin = 1e-8;

double Distance(const TGIS_Point& _a, const TGIS_Point& _b) {
  return std::hypot(_a.X - _b.X, _a.Y - _b.Y);
}

// The circumcircle of the triangle; see GisCircleThroughThreePoints.
bool CircleThrough(TGIS_Point _a, TGIS_Point _b, TGIS_Point _c, TGIS_Point& _center,
                   double& _radius) {
  if (std::abs(_a.X - _c.X) < kEqualWithin && std::abs(_a.Y - _c.Y) < kEqualWithin) {
    // The arc returns to its start: the chord to the middle point is a diameter.
    _center = {(_a.X + _b.X) / 2, (_a.Y + _b.Y) / 2};
    _radius = Distance(_center, _a);
    return true;
  }
  // The slopes of the chords a-b and b-c must both exist: swaps move a vertical chord away.
  if (_a.X == _b.X || _a.Y == _b.Y) std::swap(_b, _c);
  if (_b.X == _c.X) std::swap(_a, _b);
  if (_a.X == _b.X || _b.X == _c.X) return false;
  const double m = (_b.Y - _a.Y) / (_b.X - _a.X);
  const double o = (_c.Y - _b.Y) / (_c.X - _b.X);
  if ((m == 0 && o == 0) || std::abs(o - m) < kEqualWithin) return false;
  const double x = (m * o * (_a.Y - _c.Y) + o * (_a.X + _b.X) - m * (_b.X + _c.X)) / (2 * (o - m));
  const double y = m != 0 ? -(x - (_a.X + _b.X) / 2) / m + (_a.Y + _b.Y) / 2
                          : -(x - (_b.X + _c.X) / 2) / o + (_b.Y + _c.Y) / 2;
  _center = {x, y};
  // The circumradius abc / 4K, K by Heron's formula.
  const double a = Distance(_a, _b);
  const double b = Distance(_b, _c);
  const double c = Distance(_c, _a);
  const double s = (a + b + c) / 2;
  const double area = std::sqrt(s * (s - a) * (s - b) * (s - c));
  _radius = a * b * c / (4 * area);
  return true;
}

}  // namespace

bool GisCircleThroughThreePoints(const TGIS_Point& _p1, const TGIS_Point& _p2,
                                 const TGIS_Point& _p3, TGIS_Point& _center, double& _radius,
                                 double& _start, double& _stop) {
  _start = 0;
  _stop = kTwoPi;
  return CircleThrough(_p1, _p2, _p3, _center, _radius);
}

bool GisCircleThroughThreePoints3D(const TGIS_Point3D& _p1, const TGIS_Point3D& _p2,
                                   const TGIS_Point3D& _p3, TGIS_Point& _center, double& _radius) {
  return CircleThrough({_p1.X, _p1.Y}, {_p2.X, _p2.Y}, {_p3.X, _p3.Y}, _center, _radius);
}

void GisArcAngles(const TGIS_Point& _p1, const TGIS_Point& _p2, const TGIS_Point& _p3,
                  const TGIS_Point& _center, double& _start, double& _stop) {
  const double s = -std::atan2(_p1.Y - _center.Y, _p1.X - _center.X);
  double m = -std::atan2(_p2.Y - _center.Y, _p2.X - _center.X);
  double e = -std::atan2(_p3.Y - _center.Y, _p3.X - _center.X);
  // All three lie in [-pi, pi] (or are NaN, which ends every loop at once), so each loop runs at
  // most twice.
  while (m < s) m += kTwoPi;
  while (e < m) e += kTwoPi;
  if (e - s > kTwoPi) {
    // Past a full turn the arc runs the other way round.
    while (s < m) m -= kTwoPi;
    while (m < e) e -= kTwoPi;
  }
  _start = s;
  _stop = e;
}

bool GisArcFromThreePoints(const TGIS_Point& _p1, const TGIS_Point& _p2, const TGIS_Point& _p3,
                           TGIS_Point& _center, double& _radius, double& _start, double& _stop) {
  if (!GisCircleThroughThreePoints(_p1, _p2, _p3, _center, _radius, _start, _stop)) return false;
  GisArcAngles(_p1, _p2, _p3, _center, _start, _stop);
  return true;
}

bool GisArcStrokable(const TGIS_Point3D& _center, double _radius, double _start, double _stop) {
  return std::isfinite(std::fabs(_center.X) + _radius) &&
         std::isfinite(std::fabs(_center.Y) + _radius) && std::isfinite(_center.Z) &&
         std::isfinite(_start) && std::isfinite(_stop);
}
