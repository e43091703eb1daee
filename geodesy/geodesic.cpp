/*
 * Works on an ellipsoid scaled to a semi-major axis of 1: the Karney routines get only the
 * flattening, so lengths are multiplied by the semi-major axis coming out and divided by it going
 * in. They see longitude only as a difference, and the start's own is added back at the end.
 */
#include "geodesy/geodesic.h"

#include <cmath>
#include <numbers>

#include "geodesy/ellipsoid.h"
#include "geodesy/projections/karney_geodesic.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// fmod keeps the sign, so -pi/2 becomes 3*pi/2 here; adding 0.0 turns a negative zero into plain
// 0.
double Wrapped(double _angle) {
  _angle = std::fmod(_angle, kTwoPi);
  if (_angle < 0) _angle += kTwoPi;
  // A tiny negative angle rounds up to the full turn.
  return _angle < kTwoPi ? _angle + 0.0 : 0.0;
}

}  // namespace

double GeodesicDistance(const TGIS_CSEllipsoid& _ellipsoid, const TGIS_Point& _from,
                        const TGIS_Point& _to) {
  return _ellipsoid.SemiMajor() *
         geodesy::KarneyInverse(_ellipsoid.Flattering(), _from.Y, _to.Y, _to.X - _from.X).distance;
}

double GeodesicAzimuth(const TGIS_CSEllipsoid& _ellipsoid, const TGIS_Point& _from,
                       const TGIS_Point& _to) {
  return Wrapped(
      geodesy::KarneyInverse(_ellipsoid.Flattering(), _from.Y, _to.Y, _to.X - _from.X).azimuth);
}

TGIS_Point GeodesicDestination(const TGIS_CSEllipsoid& _ellipsoid, const TGIS_Point& _from,
                               double _azimuth, double _distance) {
  const geodesy::GeodesicEnd end = geodesy::KarneyDirect(
      _ellipsoid.Flattering(), _from.Y, {_distance / _ellipsoid.SemiMajor(), _azimuth});
  return GisMakePoint(std::remainder(_from.X + end.longitude, kTwoPi), end.latitude);
}
