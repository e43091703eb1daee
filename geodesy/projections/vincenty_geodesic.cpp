/*
 * Solves the two geodesic problems on an auxiliary sphere of reduced latitudes, with the
 * semi-major axis as the unit of length. The inverse iterates on the longitude difference and the
 * direct on the arc sigma, and both share the series helpers below to account for the flattening.
 * _result is written just before a return of true, so a false return leaves the caller's value as
 * it was.
 */
#include "geodesy/projections/vincenty_geodesic.h"

#include <cmath>

namespace geodesy {
namespace {

constexpr int kMaxIterations = 200;
// In radians; on the earth's surface this is about 0.6 micrometres.
constexpr double kTolerance = 1e-13;

// Vincenty's A and B for u^2, and his sigma correction.
double VincentyA(double _u2) {
  return 1 + _u2 / 16384 * (4096 + _u2 * (-768 + _u2 * (320 - 175 * _u2)));
}

double VincentyB(double _u2) { return _u2 / 1024 * (256 + _u2 * (-128 + _u2 * (74 - 47 * _u2))); }

double DeltaSigma(double _B, double _sinSigma, double _cosSigma, double _cos2SigmaM) {
  const double c2 = _cos2SigmaM * _cos2SigmaM;
  return _B * _sinSigma *
         (_cos2SigmaM +
          _B / 4 *
              (_cosSigma * (-1 + 2 * c2) -
               _B / 6 * _cos2SigmaM * (-3 + 4 * _sinSigma * _sinSigma) * (-3 + 4 * c2)));
}

double LongitudeCorrection(double _f, double _cos2Alpha, double _sinAlpha, double _sigma,
                           double _sinSigma, double _cosSigma, double _cos2SigmaM) {
  const double C = _f / 16 * _cos2Alpha * (4 + _f * (4 - 3 * _cos2Alpha));
  return (1 - C) * _f * _sinAlpha *
         (_sigma +
          C * _sinSigma * (_cos2SigmaM + C * _cosSigma * (-1 + 2 * _cos2SigmaM * _cos2SigmaM)));
}

}  // namespace

bool VincentyInverse(double _f, double _phi1, double _phi2, double _dlam, Geodesic& _result) {
  const double b = 1 - _f;
  const double U1 = std::atan(b * std::tan(_phi1)), U2 = std::atan(b * std::tan(_phi2));
  const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
  const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);
  double lam = _dlam;
  for (int i = 0; i < kMaxIterations; ++i) {
    const double sinLam = std::sin(lam), cosLam = std::cos(lam);
    const double sinSigma = std::hypot(cosU2 * sinLam, cosU1 * sinU2 - sinU1 * cosU2 * cosLam);
    // Coincident points give 0 here, and sinAlpha below would then be 0 / 0.
    if (sinSigma == 0) {
      _result = {0, 0};
      return true;
    }
    const double cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLam;
    const double sigma = std::atan2(sinSigma, cosSigma);
    const double sinAlpha = cosU1 * cosU2 * sinLam / sinSigma;
    const double cos2Alpha = 1 - sinAlpha * sinAlpha;
    // Along the equator cos2Alpha is 0 and the quotient has no value; 0 serves, because C and B
    // are then 0 too and drop the terms that use it.
    const double cos2SigmaM = cos2Alpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cos2Alpha : 0;
    const double previous = lam;
    // With _f = 0 the correction is 0, so lam stays at _dlam and the first pass ends the loop with
    // distance = sigma.
    lam =
        _dlam + LongitudeCorrection(_f, cos2Alpha, sinAlpha, sigma, sinSigma, cosSigma, cos2SigmaM);
    if (std::fabs(lam - previous) < kTolerance) {
      const double u2 = cos2Alpha * (1 - b * b) / (b * b);
      const double distance =
          b * VincentyA(u2) * (sigma - DeltaSigma(VincentyB(u2), sinSigma, cosSigma, cos2SigmaM));
      // atan2 keeps the quadrant, so the azimuth lies between -pi and pi and is negative when
      // sin(lam) is.
      const double azimuth =
          std::atan2(cosU2 * std::sin(lam), cosU1 * sinU2 - sinU1 * cosU2 * std::cos(lam));
      _result = {distance, azimuth};
      return true;
    }
  }
  return false;
}

bool VincentyDirect(double _f, double _phi1, const Geodesic& _line, GeodesicEnd& _result) {
  const double b = 1 - _f;
  const double sinAz = std::sin(_line.azimuth), cosAz = std::cos(_line.azimuth);
  const double tanU1 = b * std::tan(_phi1);
  const double cosU1 = 1 / std::sqrt(1 + tanU1 * tanU1), sinU1 = tanU1 * cosU1;
  const double sigma1 = std::atan2(tanU1, cosAz);
  const double sinAlpha = cosU1 * sinAz;
  const double cos2Alpha = 1 - sinAlpha * sinAlpha;
  const double u2 = cos2Alpha * (1 - b * b) / (b * b);
  const double A = VincentyA(u2), B = VincentyB(u2);
  // The first estimate of the arc. Each pass adds DeltaSigma to this fixed value and not to the
  // last sigma, so the corrections do not pile up.
  const double sigma0 = _line.distance / (b * A);
  double sigma = sigma0;
  for (int i = 0; i < kMaxIterations; ++i) {
    const double cos2SigmaM = std::cos(2 * sigma1 + sigma);
    const double sinSigma = std::sin(sigma), cosSigma = std::cos(sigma);
    const double previous = sigma;
    sigma = sigma0 + DeltaSigma(B, sinSigma, cosSigma, cos2SigmaM);
    if (std::fabs(sigma - previous) < kTolerance) {
      const double sinS = std::sin(sigma), cosS = std::cos(sigma);
      const double c2m = std::cos(2 * sigma1 + sigma);
      const double t = sinU1 * sinS - cosU1 * cosS * cosAz;
      // Dividing by b turns the reduced latitude back into the geodetic one, undoing the factor
      // put into tanU1.
      const double latitude =
          std::atan2(sinU1 * cosS + cosU1 * sinS * cosAz, b * std::hypot(sinAlpha, t));
      // This is the longitude on the auxiliary sphere; taking the correction off gives the
      // ellipsoid's, the reverse of the sum in VincentyInverse.
      const double lam = std::atan2(sinS * sinAz, cosU1 * cosS - sinU1 * sinS * cosAz);
      _result = {latitude,
                 lam - LongitudeCorrection(_f, cos2Alpha, sinAlpha, sigma, sinS, cosS, c2m)};
      return true;
    }
  }
  return false;
}

}  // namespace geodesy
