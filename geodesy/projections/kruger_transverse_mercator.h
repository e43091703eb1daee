#pragma once

// The ellipsoidal transverse Mercator in its exact form (Poder and Engsager's arrangement of
// Krueger's series): the ellipsoid is mapped conformally onto a sphere through the Gaussian
// latitude, the sphere is projected by the closed transverse Mercator, and Krueger's series in
// the third flattening (to its sixth power), summed as complex trigonometric series, take the
// sphere's plane onto the ellipsoid's. Unlike the power series in the longitude, which part from
// the true map by metres twenty degrees from the central meridian and by thousands of
// kilometres eighty degrees out, these hold to 2e-8 m within some 4,500 km of the central
// meridian (on round the far side of the globe too) and to a millimetre within 10,000 km; near
// the equator they part from the true map by metres 70 degrees out and run off next to the two
// points a quarter turn from the central meridian.

#include <array>

#include "foundation/point.h"

namespace geodesy {

class KrugerTransverseMercator {
 public:
  // First eccentricity squared (above 0), the scale on the central meridian and the latitude of
  // origin (radians).
  void Prepare(double _es, double _k0, double _phi0);

  // Longitude from the central meridian and latitude (radians) to the plane, in units of the
  // semi-major axis from the origin. False next to the points a quarter turn from the central
  // meridian on the equator, where the series no longer converge.
  bool Forward(double _lam, double _phi, TGIS_Point& _xy) const;
  // The plane point back to longitude from the central meridian and latitude. False where no
  // place projects: next to the two points of divergence, and beyond the northings of the
  // globe's far side (the plane would repeat the globe there, every half a meridian's length).
  bool Inverse(double _x, double _y, TGIS_Point& _lam_phi) const;

 private:
  static constexpr int kOrder = 6;
  using Coefficients = std::array<double, kOrder>;

  // Geodetic to Gaussian latitude, and back, as the power forms of their sine series.
  Coefficients toGaussian{};
  Coefficients fromGaussian{};
  // The sphere's plane to the ellipsoid's, and back (both in units of the scaled quadrant
  // radius).
  Coefficients toEllipsoidPlane{};
  Coefficients toSpherePlane{};
  // The rectifying radius times the scale factor, in units of the semi-major axis.
  double scaledRadius = 0;
  // The northing of the latitude of origin from the equator, in units of the semi-major axis.
  double originNorthing = 0;
};

}  // namespace geodesy
