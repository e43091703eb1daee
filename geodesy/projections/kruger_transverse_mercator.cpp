#include "geodesy/projections/kruger_transverse_mercator.h"

#include <cmath>
#include <numbers>

namespace geodesy {

namespace {

// How far east or west (in units of the scaled rectifying radius) the series are taken: about
// 81.7 degrees from the central meridian on the equator. Nearer the points of divergence they
// no longer converge to the map.
constexpr double kFarthestEasting = 2.623395162778;
// A northing past half a turn by no more than rounding still lies on the globe's far side.
constexpr double kNorthingSlack = 1e-12;
// Corrections of the sphere's plane point below this are taken by the addition theorems.
constexpr double kSmallCorrection = 0.15;
// Below this, four terms of those series do.
constexpr double kTinyCorrection = 0.01;

// c[0] + c[1] x + ... + c[N-1] x^(N-1): the even and the odd powers by Horner's rule in x^2,
// two chains the processor runs side by side.
template <std::size_t N>
double Polynomial(const std::array<double, N>& _c, double _x) {
  const double x2 = _x * _x;
  double even = 0, odd = 0;
  for (std::size_t k = (N - 1) / 2 * 2 + 2; k >= 2; k -= 2) {
    even = even * x2 + _c[k - 2];
    if (k - 1 < N) odd = odd * x2 + _c[k - 1];
  }
  return even + _x * odd;
}

// The sum of c[k] sin(2 (k + 1) x) is sin 2x times a polynomial in cos 2x (sin((k + 1) t) =
// sin t U_k(cos t), U_k the Chebyshev polynomials of the second kind); its coefficients, so that
// the sum costs a short polynomial rather than a recurrence whose steps wait on each other. The
// sums taken so are small corrections (below 0.01), whose rounding the power form leaves far
// below a rounding of the angle they correct.
template <std::size_t N>
std::array<double, N> SineSumPowers(const std::array<double, N>& _c) {
  std::array<double, N> powers{};
  std::array<double, N> u{}, u_before{}, u_next{};  // U_k, U_(k-1) by power of cos 2x
  u[0] = 1;
  for (std::size_t k = 0; k < N; ++k) {
    for (std::size_t j = 0; j < N; ++j) powers[j] += _c[k] * u[j];
    // U_(k+1) = 2 y U_k - U_(k-1).
    for (std::size_t j = 0; j < N; ++j) u_next[j] = (j > 0 ? 2 * u[j - 1] : 0) - u_before[j];
    u_before = u;
    u = u_next;
  }
  return powers;
}

// The sum of c[k] sin(2 (k + 1) x) from its power form (SineSumPowers) and sin 2x, cos 2x.
template <std::size_t N>
double SineSum(const std::array<double, N>& _powers, double _sin2x, double _cos2x) {
  return _sin2x * Polynomial(_powers, _cos2x);
}

// x + the sum above.
template <std::size_t N>
double SineSeries(const std::array<double, N>& _powers, double _x, double _sin2x, double _cos2x) {
  return _x + SineSum(_powers, _sin2x, _cos2x);
}

// The odd (sin, sinh) and even (cos - 1, cosh - 1) Taylor series of a small d, to the power
// 2 Terms + 1 and 2 Terms; Sign -1 for the trigonometric and +1 for the hyperbolic functions.
// Seven terms hold to a rounding of the result for |d| below 0.15 (the series' corrections of the
// sphere's plane point, even at the farthest easting taken), four for |d| below 0.01 (the
// Gaussian latitude's departure from the geodetic one).
template <int Sign, int Terms>
struct SmallSeriesCoefficients {
  // odd[k] = Sign^k / (2k + 1)!, even[k] = Sign^k / (2k)!.
  std::array<double, Terms + 1> odd{}, even{};
  constexpr SmallSeriesCoefficients() {
    double o = 1, e = 1;
    for (int k = 0; k <= Terms; ++k) {
      odd[k] = o;
      even[k] = e;
      o *= Sign / static_cast<double>((2 * k + 2) * (2 * k + 3));
      e *= Sign / static_cast<double>((2 * k + 1) * (2 * k + 2));
    }
  }
};

template <int Sign, int Terms>
void SmallSeries(double _d, double& _odd, double& _even_less_1) {
  static constexpr SmallSeriesCoefficients<Sign, Terms> c;
  const double d2 = _d * _d;
  double odd = 0, even = 0;
  for (int k = Terms; k > 0; --k) {
    odd = d2 * (c.odd[k] + odd);
    even = d2 * (c.even[k] + even);
  }
  _odd = _d * (1 + odd);
  _even_less_1 = even;
}

// Below these the series of atanh and atan hold to a rounding of the result (within about five
// degrees of the central meridian); beyond them the library's functions are called.
constexpr double kSmallAtanhArgument = 0.1;
constexpr double kSmallAtanArgument = 0.1;

// atanh x = x + x^3/3 + x^5/5 + ..., for |x| below kSmallAtanhArgument (the first term left out,
// x^19/19, stays below 6e-21).
double SmallAtanh(double _x) {
  static constexpr std::array<double, 9> c = {1,        1 / 3.0,  1 / 5.0,  1 / 7.0, 1 / 9.0,
                                              1 / 11.0, 1 / 13.0, 1 / 15.0, 1 / 17.0};
  return _x * Polynomial(c, _x * _x);
}

// atan x = x - x^3/3 + x^5/5 - ..., for |x| below kSmallAtanArgument (the first term left out,
// x^21/21, stays below 5e-23).
double SmallAtan(double _x) {
  static constexpr std::array<double, 10> c = {1,        -1 / 3.0, 1 / 5.0,   -1 / 7.0, 1 / 9.0,
                                               -1 / 11.0, 1 / 13.0, -1 / 15.0, 1 / 17.0, -1 / 19.0};
  return _x * Polynomial(c, _x * _x);
}

// The angle xi = atan2(sin chi, cos chi cos lam) along the sphere's central great circle, for the
// Gaussian latitude chi = phi + d. Next to the central meridian xi parts from chi by the small
// angle whose tangent is sin chi cos chi (1 - cos lam) / (cos^2 chi cos lam + sin^2 chi), taken
// by its series and added to phi's exact value; elsewhere the arc tangent.
// `_versine` is 1 - cos lam, taken without the cancellation.
double AlongCentralCircle(double _phi, double _d, double _sin_chi, double _cos_chi, double _cos_lam,
                          double _versine) {
  if (_cos_lam > 0) {
    const double below = _cos_chi * _cos_chi * _cos_lam + _sin_chi * _sin_chi;
    const double t = _sin_chi * _cos_chi * _versine / below;
    if (std::fabs(t) < kSmallAtanArgument) return _phi + (_d + SmallAtan(t));
  }
  return std::atan2(_sin_chi, _cos_chi * _cos_lam);
}

// The sphere's latitude chi = atan2(sin xi, across) of the point xi along the central great
// circle, across = sqrt(sinh^2 eta + cos^2 xi). Next to the central meridian chi parts from xi
// by the small angle whose tangent is -sin xi sinh^2 eta / ((cos xi + across)(across cos xi +
// sin^2 xi)), taken by its series and added to xi; elsewhere the arc tangent.
double GaussianLatitude(double _xi, double _sin_xi, double _cos_xi, double _sinh_eta,
                        double _across) {
  if (_cos_xi > 0) {
    const double t = -_sin_xi * _sinh_eta * _sinh_eta /
                     ((_cos_xi + _across) * (_across * _cos_xi + _sin_xi * _sin_xi));
    if (std::fabs(t) < kSmallAtanArgument) return _xi + SmallAtan(t);
  }
  return std::atan2(_sin_xi, _across);
}

// The longitude atan2(sinh eta, cos xi) from the central meridian: by the series of the arc
// tangent within a few degrees of it, else the arc tangent.
double LongitudeFromPlane(double _sinh_eta, double _cos_xi) {
  if (_cos_xi > 0) {
    const double t = _sinh_eta / _cos_xi;
    if (std::fabs(t) < kSmallAtanArgument) return SmallAtan(t);
  }
  return std::atan2(_sinh_eta, _cos_xi);
}

// sinh and cosh of x: by their series below kSmallCorrection, else from one exponential, where
// expm1 keeps sinh's digits.
void SinhCosh(double _x, double& _sinh, double& _cosh) {
  if (std::fabs(_x) < kSmallCorrection) {
    double cosh_less_1;
    SmallSeries<1, 7>(_x, _sinh, cosh_less_1);
    _cosh = 1 + cosh_less_1;
    return;
  }
  const double em = std::expm1(_x);
  const double e = em + 1;
  const double half_inverse = 0.5 / e;
  _sinh = em * (em + 2) * half_inverse;
  _cosh = 0.5 * e + half_inverse;
}

// The sum of c[k] sin(2 (k + 1) z) for the complex z = xi + i eta, by Clenshaw's method, from
// sin 2xi, cos 2xi, sinh 2eta and cosh 2eta: its real part in `_re` and imaginary part in `_im`.
template <std::size_t N>
void ComplexSineSeries(const std::array<double, N>& _c, double _sin2xi, double _cos2xi,
                       double _sinh2eta, double _cosh2eta, double& _re, double& _im) {
  // 2 cos 2z, the recurrence's factor.
  const double fr = 2 * _cos2xi * _cosh2eta;
  const double fi = -2 * _sin2xi * _sinh2eta;
  double hr = _c[N - 1], hi = 0, hr1 = 0, hi1 = 0;
  for (std::size_t k = N - 1; k-- > 0;) {
    const double hr2 = hr1, hi2 = hi1;
    hr1 = hr;
    hi1 = hi;
    hr = fr * hr1 - fi * hi1 - hr2 + _c[k];
    hi = fi * hr1 + fr * hi1 - hi2;
  }
  // Times sin 2z.
  const double sr = _sin2xi * _cosh2eta;
  const double si = _cos2xi * _sinh2eta;
  _re = sr * hr - si * hi;
  _im = sr * hi + si * hr;
}

}  // namespace

void KrugerTransverseMercator::Prepare(double _es, double _k0, double _phi0) {
  // The third flattening (a - b)/(a + b).
  const double root = 1 + std::sqrt(1 - _es);
  const double n = _es / (root * root);
  const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;

  toGaussian = SineSumPowers<kOrder>({
      n * (-2 + n * (2 / 3.0 +
                     n * (4 / 3.0 + n * (-82 / 45.0 + n * (32 / 45.0 + n * (4642 / 4725.0)))))),
      n2 * (5 / 3.0 + n * (-16 / 15.0 + n * (-13 / 9.0 + n * (904 / 315.0 + n * (-1522 / 945.0))))),
      n3 * (-26 / 15.0 + n * (34 / 21.0 + n * (8 / 5.0 + n * (-12686 / 2835.0)))),
      n4 * (1237 / 630.0 + n * (-12 / 5.0 + n * (-24832 / 14175.0))),
      n5 * (-734 / 315.0 + n * (109598 / 31185.0)),
      n6 * (444337 / 155925.0),
  });
  fromGaussian = SineSumPowers<kOrder>({
      n * (2 +
           n * (-2 / 3.0 + n * (-2 + n * (116 / 45.0 + n * (26 / 45.0 + n * (-2854 / 675.0)))))),
      n2 * (7 / 3.0 + n * (-8 / 5.0 + n * (-227 / 45.0 + n * (2704 / 315.0 + n * (2323 / 945.0))))),
      n3 * (56 / 15.0 + n * (-136 / 35.0 + n * (-1262 / 105.0 + n * (73814 / 2835.0)))),
      n4 * (4279 / 630.0 + n * (-332 / 35.0 + n * (-399572 / 14175.0))),
      n5 * (4174 / 315.0 + n * (-144838 / 6237.0)),
      n6 * (601676 / 22275.0),
  });
  toEllipsoidPlane = {
      n * (0.5 + n * (-2 / 3.0 + n * (5 / 16.0 + n * (41 / 180.0 +
                                                      n * (-127 / 288.0 + n * (7891 / 37800.0)))))),
      n2 * (13 / 48.0 +
            n * (-3 / 5.0 + n * (557 / 1440.0 + n * (281 / 630.0 + n * (-1983433 / 1935360.0))))),
      n3 * (61 / 240.0 + n * (-103 / 140.0 + n * (15061 / 26880.0 + n * (167603 / 181440.0)))),
      n4 * (49561 / 161280.0 + n * (-179 / 168.0 + n * (6601661 / 7257600.0))),
      n5 * (34729 / 80640.0 + n * (-3418889 / 1995840.0)),
      n6 * (212378941 / 319334400.0),
  };
  toSpherePlane = {
      n * (-0.5 +
           n * (2 / 3.0 +
                n * (-37 / 96.0 + n * (1 / 360.0 + n * (81 / 512.0 + n * (-96199 / 604800.0)))))),
      n2 * (-1 / 48.0 +
            n * (-1 / 15.0 + n * (437 / 1440.0 + n * (-46 / 105.0 + n * (1118711 / 3870720.0))))),
      n3 * (-17 / 480.0 + n * (37 / 840.0 + n * (209 / 4480.0 + n * (-5569 / 90720.0)))),
      n4 * (-4397 / 161280.0 + n * (11 / 504.0 + n * (830251 / 7257600.0))),
      n5 * (-4583 / 161280.0 + n * (108847 / 3991680.0)),
      n6 * (-20648693 / 638668800.0),
  };
  scaledRadius = _k0 / (1 + n) * (1 + n2 * (1 / 4.0 + n2 * (1 / 64.0 + n2 / 256.0)));

  // The latitude of origin's northing: its Gaussian latitude, taken onto the ellipsoid's plane
  // along the central meridian.
  const double chi0 = SineSeries(toGaussian, _phi0, std::sin(2 * _phi0), std::cos(2 * _phi0));
  originNorthing =
      scaledRadius * SineSeries(SineSumPowers(toEllipsoidPlane), chi0, std::sin(2 * chi0), std::cos(2 * chi0));
}

bool KrugerTransverseMercator::Forward(double _lam, double _phi, TGIS_Point& _xy) const {
  // Every trigonometric and hyperbolic value below comes from one sine and cosine of the latitude
  // and of the longitude, one arc tangent and one logarithm, by exact identities.
  double sin_phi, cos_phi;
  ::sincos(_phi, &sin_phi, &cos_phi);
  // The Gaussian latitude chi = phi + d, d small.
  const double d = SineSum(toGaussian, 2 * sin_phi * cos_phi,
                           (cos_phi - sin_phi) * (cos_phi + sin_phi));
  double sin_d, cos_d_less_1;
  SmallSeries<-1, 4>(d, sin_d, cos_d_less_1);
  const double sin_chi = sin_phi + (sin_phi * cos_d_less_1 + cos_phi * sin_d);
  const double cos_chi = cos_phi + (cos_phi * cos_d_less_1 - sin_phi * sin_d);
  // Next to the central meridian the longitude's sine and 1 - cosine come from their series.
  double sin_lam, cos_lam, versine;
  if (std::fabs(_lam) < kSmallCorrection) {
    double cos_less_1;
    SmallSeries<-1, 7>(_lam, sin_lam, cos_less_1);
    cos_lam = 1 + cos_less_1;
    versine = -cos_less_1;
  } else {
    ::sincos(_lam, &sin_lam, &cos_lam);
    versine = sin_lam * sin_lam / (1 + cos_lam);
  }
  // The sphere's transverse Mercator: the angle xi along the central great circle, and the
  // isometric distance eta from it. With b = sin lam cos chi and across = sqrt(1 - b^2) (the
  // distance from the central great circle's axis), sinh eta = b / across and cosh eta =
  // 1 / across.
  const double cos_chi_cos_lam = cos_chi * cos_lam;
  const double xi = AlongCentralCircle(_phi, d, sin_chi, cos_chi, cos_lam, versine);
  const double across = std::sqrt(sin_chi * sin_chi + cos_chi_cos_lam * cos_chi_cos_lam);
  const double cosh_eta = 1 / across;
  const double b = sin_lam * cos_chi;
  const double sinh_eta = b * cosh_eta;
  // eta = atanh b; asinh of sinh eta away from the central meridian, with its digits next to 0:
  // e^|eta| - 1 = |sinh eta| + cosh eta - 1, and cosh eta - 1 = b^2 / (across (1 + across)).
  const double eta =
      std::fabs(b) < kSmallAtanhArgument
          ? SmallAtanh(b)
          : std::copysign(std::log1p(std::fabs(sinh_eta) + b * sinh_eta / (1 + across)), b);
  const double sin_xi = sin_chi * cosh_eta, cos_xi = cos_chi_cos_lam * cosh_eta;
  // Taken onto the ellipsoid's plane.
  double dxi, deta;
  ComplexSineSeries(toEllipsoidPlane, 2 * sin_xi * cos_xi, (cos_xi - sin_xi) * (cos_xi + sin_xi),
                    2 * sinh_eta * cosh_eta, 1 + 2 * sinh_eta * sinh_eta, dxi, deta);
  const double easting = eta + deta;
  if (!(std::fabs(easting) <= kFarthestEasting)) return false;
  _xy = {scaledRadius * easting, scaledRadius * (xi + dxi) - originNorthing};
  return true;
}

bool KrugerTransverseMercator::Inverse(double _x, double _y, TGIS_Point& _lam_phi) const {
  double xi = (_y + originNorthing) / scaledRadius;
  double eta = _x / scaledRadius;
  if (!(std::fabs(eta) <= kFarthestEasting) ||
      !(std::fabs(xi) <= std::numbers::pi + kNorthingSlack))
    return false;
  double sin_xi, cos_xi, sinh_eta, cosh_eta;
  ::sincos(xi, &sin_xi, &cos_xi);
  SinhCosh(eta, sinh_eta, cosh_eta);
  double dxi, deta;
  ComplexSineSeries(toSpherePlane, 2 * sin_xi * cos_xi, (cos_xi - sin_xi) * (cos_xi + sin_xi),
                    2 * sinh_eta * cosh_eta, 1 + 2 * sinh_eta * sinh_eta, dxi, deta);
  xi += dxi;
  eta += deta;
  // The sphere's point, its sine, cosine and hyperbolic sine by the addition theorems (the
  // corrections are small), then its geodetic latitude.
  const double largest = std::fmax(std::fabs(dxi), std::fabs(deta));
  if (largest < kSmallCorrection) {
    double sin_d, cos_d_less_1, sinh_d, cosh_d_less_1;
    // Next to the central meridian the corrections stay below a hundredth: fewer terms do.
    if (largest < kTinyCorrection) {
      SmallSeries<-1, 4>(dxi, sin_d, cos_d_less_1);
      SmallSeries<1, 4>(deta, sinh_d, cosh_d_less_1);
    } else {
      SmallSeries<-1, 7>(dxi, sin_d, cos_d_less_1);
      SmallSeries<1, 7>(deta, sinh_d, cosh_d_less_1);
    }
    const double s = sin_xi, c = cos_xi;
    sin_xi = s + (s * cos_d_less_1 + c * sin_d);
    cos_xi = c + (c * cos_d_less_1 - s * sin_d);
    sinh_eta = sinh_eta + (sinh_eta * cosh_d_less_1 + cosh_eta * sinh_d);
  } else {
    ::sincos(xi, &sin_xi, &cos_xi);
    SinhCosh(eta, sinh_eta, cosh_eta);
  }
  const double across = std::sqrt(sinh_eta * sinh_eta + cos_xi * cos_xi);
  const double chi = GaussianLatitude(xi, sin_xi, cos_xi, sinh_eta, across);
  const double lam = LongitudeFromPlane(sinh_eta, cos_xi);
  // sin chi and cos chi over the same radius, cosh eta.
  const double inverse_radius = 1 / std::sqrt(sin_xi * sin_xi + across * across);
  const double sin_chi = sin_xi * inverse_radius, cos_chi = across * inverse_radius;
  const double phi = chi + SineSum(fromGaussian, 2 * sin_chi * cos_chi,
                                   (cos_chi - sin_chi) * (cos_chi + sin_chi));
  _lam_phi = {lam, phi};
  return true;
}

}  // namespace geodesy
