#include "geodesy/geodesic.h"

#include <cmath>
#include <numbers>

#include "geodesy/ellipsoid.h"

// Vincenty's series on the auxiliary sphere: exact to well under a millimetre on the earth's
// ellipsoids, which no measuring on a chart comes near.

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kMaxIterations = 200;

double Wrapped(double angle) {
  angle = std::fmod(angle, kTwoPi);
  return angle < 0 ? angle + kTwoPi : angle;
}

double WrappedLongitude(double lon) { return std::remainder(lon, kTwoPi); }

// sigma's correction term of both series.
double DeltaSigma(double B, double sinSigma, double cosSigma, double cos2SigmaM) {
  const double c2 = cos2SigmaM * cos2SigmaM;
  return B * sinSigma *
         (cos2SigmaM + B / 4 *
                           (cosSigma * (-1 + 2 * c2) -
                            B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) * (-3 + 4 * c2)));
}

double SeriesB(double uSq) { return uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq))); }

double SeriesA(double uSq) {
  return 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
}

}  // namespace

double GeodesicAzimuth(const TGIS_CSEllipsoid& _ellipsoid, const TGIS_Point& _from,
                       const TGIS_Point& _to) {
  const double f = _ellipsoid.Flattering();
  const double L = WrappedLongitude(_to.X - _from.X);
  const double U1 = std::atan((1 - f) * std::tan(_from.Y));
  const double U2 = std::atan((1 - f) * std::tan(_to.Y));
  const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
  const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);
  double lambda = L;
  double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
  for (int i = 0; i < kMaxIterations; ++i) {
    sinLambda = std::sin(lambda);
    cosLambda = std::cos(lambda);
    const double a = cosU2 * sinLambda;
    const double b = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
    const double sinSigma = std::hypot(a, b);
    if (sinSigma == 0) return 0;  // one point, or the two poles' antipodes
    const double cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
    const double sigma = std::atan2(sinSigma, cosSigma);
    const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
    const double cosSqAlpha = 1 - sinAlpha * sinAlpha;
    // On the equator cos^2 alpha is 0 and the term vanishes.
    const double cos2SigmaM = cosSqAlpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha : 0;
    const double C = f / 16 * cosSqAlpha * (4 + f * (4 - 3 * cosSqAlpha));
    const double previous = lambda;
    lambda = L + (1 - C) * f * sinAlpha *
                     (sigma + C * sinSigma *
                                  (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
    if (std::fabs(lambda - previous) < 1e-12) break;
  }
  // Without convergence (nearly antipodal points) the last lambda gives a rough azimuth only.
  sinLambda = std::sin(lambda);
  cosLambda = std::cos(lambda);
  return Wrapped(std::atan2(cosU2 * sinLambda, cosU1 * sinU2 - sinU1 * cosU2 * cosLambda));
}

TGIS_Point GeodesicDestination(const TGIS_CSEllipsoid& _ellipsoid, const TGIS_Point& _from,
                               double _azimuth, double _distance) {
  const double a = _ellipsoid.SemiMajor();
  const double b = _ellipsoid.SemiMinor();
  const double f = _ellipsoid.Flattering();
  const double sinAlpha1 = std::sin(_azimuth), cosAlpha1 = std::cos(_azimuth);
  const double tanU1 = (1 - f) * std::tan(_from.Y);
  const double cosU1 = 1 / std::sqrt(1 + tanU1 * tanU1), sinU1 = tanU1 * cosU1;
  const double sigma1 = std::atan2(tanU1, cosAlpha1);
  const double sinAlpha = cosU1 * sinAlpha1;
  const double cosSqAlpha = 1 - sinAlpha * sinAlpha;
  const double uSq = cosSqAlpha * (a * a - b * b) / (b * b);
  const double A = SeriesA(uSq), B = SeriesB(uSq);
  double sigma = _distance / (b * A);
  double sinSigma = std::sin(sigma), cosSigma = std::cos(sigma);
  double cos2SigmaM = std::cos(2 * sigma1 + sigma);
  for (int i = 0; i < kMaxIterations; ++i) {
    cos2SigmaM = std::cos(2 * sigma1 + sigma);
    sinSigma = std::sin(sigma);
    cosSigma = std::cos(sigma);
    const double next = _distance / (b * A) + DeltaSigma(B, sinSigma, cosSigma, cos2SigmaM);
    const double change = std::fabs(next - sigma);
    sigma = next;
    if (change < 1e-12) break;
  }
  sinSigma = std::sin(sigma);
  cosSigma = std::cos(sigma);
  cos2SigmaM = std::cos(2 * sigma1 + sigma);
  const double x = sinU1 * sinSigma - cosU1 * cosSigma * cosAlpha1;
  const double lat = std::atan2(sinU1 * cosSigma + cosU1 * sinSigma * cosAlpha1,
                                (1 - f) * std::hypot(sinAlpha, x));
  const double lambda =
      std::atan2(sinSigma * sinAlpha1, cosU1 * cosSigma - sinU1 * sinSigma * cosAlpha1);
  const double C = f / 16 * cosSqAlpha * (4 + f * (4 - 3 * cosSqAlpha));
  const double L =
      lambda -
      (1 - C) * f * sinAlpha *
          (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
  return GisMakePoint(WrappedLongitude(_from.X + L), lat);
}
