#include "geometry/arc_three_points.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// An arc whose end lies closer to its start than this share of the chord to its middle point
// returns to its start (a full circle), at every scale.
constexpr double kReturnsWithin = 1e-12;
// Three points whose chords from the first turn by less than this sine lie in a line.
constexpr double kCollinearWithin = 1e-12;

double Distance(const TGIS_Point& _a, const TGIS_Point& _b) {
  return std::hypot(_a.X - _b.X, _a.Y - _b.Y);
}

// The circumcircle of the triangle; see GisCircleThroughThreePoints. The centre is solved about
// the first point, from the chords to the other two, and the radius is the distance back to that
// point: the circle passes through the arc's start, and a flat arc keeps its radius to the last
// digits (the radius from the triangle's area by Heron's formula lost most of them).
bool CircleThrough(TGIS_Point _a, TGIS_Point _b, TGIS_Point _c, TGIS_Point& _center,
                   double& _radius) {
  const double bx = _b.X - _a.X;
  const double by = _b.Y - _a.Y;
  const double cx = _c.X - _a.X;
  const double cy = _c.Y - _a.Y;
  const double chordB = std::hypot(bx, by);
  const double chordC = std::hypot(cx, cy);
  if (GisArcReturnsToStart(_a, _b, _c)) {
    // The arc returns to its start: the chord to the middle point is a diameter.
    _center = {(_a.X + _b.X) / 2, (_a.Y + _b.Y) / 2};
    _radius = Distance(_center, _a);
    return true;
  }
  const double cross = bx * cy - by * cx;
  // Points in a line, or two of them equal, have no circle; so do points so nearly in a line
  // that the circle's centre would lie beyond what the chords tell.
  if (!(std::fabs(cross) > kCollinearWithin * chordB * chordC)) return false;
  const double b2 = bx * bx + by * by;
  const double c2 = cx * cx + cy * cy;
  const double ux = (cy * b2 - by * c2) / (2 * cross);
  const double uy = (bx * c2 - cx * b2) / (2 * cross);
  _center = {_a.X + ux, _a.Y + uy};
  _radius = std::hypot(ux, uy);
  return std::isfinite(_radius);
}

}  // namespace

bool GisArcReturnsToStart(const TGIS_Point& _p1, const TGIS_Point& _p2, const TGIS_Point& _p3) {
  return Distance(_p1, _p3) <= kReturnsWithin * Distance(_p1, _p2);
}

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
