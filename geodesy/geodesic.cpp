#include "geodesy/geodesic.h"

#include <cmath>
#include <numbers>

#include "geodesy/ellipsoid.h"
#include "geodesy/projections/vincenty_geodesic.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double Wrapped(double _angle) {
  _angle = std::fmod(_angle, kTwoPi);
  return _angle < 0 ? _angle + kTwoPi : _angle;
}

}  // namespace

double GeodesicAzimuth(const TGIS_CSEllipsoid& _ellipsoid, const TGIS_Point& _from,
                       const TGIS_Point& _to) {
  const double dlam = std::remainder(_to.X - _from.X, kTwoPi);
  geodesy::Geodesic line{};
  if (geodesy::VincentyInverse(_ellipsoid.Flattering(), _from.Y, _to.Y, dlam, line))
    return Wrapped(line.azimuth);
  // Nearly antipodal points, where the series does not settle: the great circle's direction on
  // the sphere, which is where the geodesic leaves within a few degrees.
  return Wrapped(std::atan2(std::cos(_to.Y) * std::sin(dlam),
                            std::cos(_from.Y) * std::sin(_to.Y) -
                                std::sin(_from.Y) * std::cos(_to.Y) * std::cos(dlam)));
}

TGIS_Point GeodesicDestination(const TGIS_CSEllipsoid& _ellipsoid, const TGIS_Point& _from,
                               double _azimuth, double _distance) {
  geodesy::GeodesicEnd end{};
  // The series settles for any distance short of the antipode; a chart's range circle is far
  // shorter. Should it not, the start stands for the end rather than a point made up.
  if (!geodesy::VincentyDirect(_ellipsoid.Flattering(), _from.Y,
                               {_distance / _ellipsoid.SemiMajor(), _azimuth}, end))
    return _from;
  return GisMakePoint(std::remainder(_from.X + end.longitude, kTwoPi), end.latitude);
}
