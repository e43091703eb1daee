#pragma once

// Geodesics on an ellipsoid of semi-major axis 1 by Vincenty's iterations: accurate to well
// under a millimetre on the earth except near antipodal points, where they may not converge.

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

// From (_phi1, 0) to (_phi2, _dlam) on an ellipsoid of flattening _f; false when the iteration
// does not converge.
bool VincentyInverse(double _f, double _phi1, double _phi2, double _dlam, Geodesic& _result);

// The end of the geodesic that leaves latitude _phi1 with _line's azimuth and length.
bool VincentyDirect(double _f, double _phi1, const Geodesic& _line, GeodesicEnd& _result);

}  // namespace geodesy
