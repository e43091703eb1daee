#pragma once

// Geodesics on an ellipsoid of semi-major axis 1 by Karney's series (sixth order in the
// flattening): accurate to some nanometres on the earth for every pair of points, the nearly
// antipodal ones included, where the shortest line is found by Newton's method from a start on
// the astroid. Written for the earth's flattenings; flatter ellipsoids (|f| up to about 0.02)
// keep some tens of nanometres.

namespace geodesy {

struct Geodesic {
  double distance;
  // Azimuth at the start, clockwise from north (radians).
  double azimuth;
};

struct GeodesicEnd {
  double latitude;
  // Longitude of the end relative to the start.
  double longitude;
};

// The shortest geodesic from (_phi1, 0) to (_phi2, _dlam) on an ellipsoid of flattening _f.
// Latitudes beyond the poles are taken as the poles. One point gives distance 0, azimuth 0.
Geodesic KarneyInverse(double _f, double _phi1, double _phi2, double _dlam);

// The end of the geodesic that leaves latitude _phi1 with _line's azimuth and length.
GeodesicEnd KarneyDirect(double _f, double _phi1, const Geodesic& _line);

}  // namespace geodesy
