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
#include <span>

#include "foundation/point.h"

namespace geodesy {

class KrugerTransverseMercator {
 public:
  // First eccentricity squared (above 0), the scale on the central meridian and the latitude of
  // origin (radians). The series are summed with fused multiply-adds where the processor has them,
  // unless `_plain`: then in the form every processor runs (answers part by roundings).
  void Prepare(double _es, double _k0, double _phi0, bool _plain = false);

  // Longitude from the central meridian and latitude (radians) to the plane, in units of the
  // semi-major axis from the origin. False next to the points a quarter turn from the central
  // meridian on the equator, where the series no longer converge. Forward and Inverse are taken
  // once Prepare has run.
  bool Forward(double _lam, double _phi, TGIS_Point& _xy) const {
    return forwardPoint(toGaussian, toEllipsoidPlane, scaledRadius, originNorthing, _lam, _phi,
                        _xy);
  }
  // The plane point back to longitude from the central meridian and latitude. False where no
  // place projects: next to the two points of divergence, and beyond the northings of the
  // globe's far side (the plane would repeat the globe there, every half a meridian's length).
  bool Inverse(double _x, double _y, TGIS_Point& _lam_phi) const {
    return inversePoint(toSpherePlane, fromGaussian, scaledRadius, originNorthing, _x, _y,
                        _lam_phi);
  }

  // Forward and Inverse of many points next to the central meridian (within about eight
  // degrees), several at once: each result is the one point's to the bit. A point that needs more
  // than the series near the meridian (farther out, next to a pole) or that Forward and Inverse
  // refuse comes out with NaN in `_x` or `_lam`, for the caller to take on its own. The spans
  // have one size.
  void ForwardNear(std::span<const double> _lam, std::span<const double> _phi, std::span<double> _x,
                   std::span<double> _y) const;
  void InverseNear(std::span<const double> _x, std::span<const double> _y, std::span<double> _lam,
                   std::span<double> _phi) const;

  static constexpr int kOrder = 6;
  using Coefficients = std::array<double, kOrder>;

  // Geodetic latitude phi to Gaussian latitude chi = phi + d: d as the power form of its sine
  // series, and sin chi / sin phi - 1 and cos chi / cos phi - 1 as polynomials in cos 2phi (the
  // powers left out stay below 1e-18), so that chi's sine and cosine follow phi's by one product
  // each instead of waiting on d's.
  static constexpr int kChiTerms = 8;
  struct ToGaussian {
    Coefficients powers{};
    std::array<double, kChiTerms> sineFactor{}, cosineFactor{};
  };

 private:
  // Geodetic to Gaussian latitude, and back (the power form of its sine series).
  ToGaussian toGaussian{};
  Coefficients fromGaussian{};
  // The sphere's plane to the ellipsoid's, and back (both in units of the scaled quadrant
  // radius).
  Coefficients toEllipsoidPlane{};
  Coefficients toSpherePlane{};
  // The rectifying radius times the scale factor, in units of the semi-major axis.
  double scaledRadius = 0;
  // The northing of the latitude of origin from the equator, in units of the semi-major axis.
  double originNorthing = 0;
  // Whether the series are summed with fused multiply-adds.
  bool fused = false;
  // The one-point forms, compiled for the processor at hand, chosen once by Prepare: a call per
  // point straight into them.
  bool (*forwardPoint)(const ToGaussian&, const Coefficients&, double, double, double, double,
                       TGIS_Point&) = nullptr;
  bool (*inversePoint)(const Coefficients&, const Coefficients&, double, double, double, double,
                       TGIS_Point&) = nullptr;
};

}  // namespace geodesy
