#include "geodesy/projections/kruger_transverse_mercator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "foundation/processor_features.h"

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

// a b + c: with `Fused` in one rounding (the forms compiled for processors with fused
// multiply-adds), else the product rounded and then the sum. Every form takes the same operations,
// so a point answers alike alone and in a block of one form.
template <bool Fused>
[[gnu::always_inline]] inline double MulAdd(double _a, double _b, double _c) {
  if constexpr (Fused) return __builtin_fma(_a, _b, _c);
  return _a * _b + _c;
}

// c[0] + c[1] x + ... + c[N-1] x^(N-1) by Estrin's scheme: neighbouring coefficients paired as
// c[2i] + c[2i+1] x, and the pairs summed as a polynomial in x^2 the same way. Its steps wait on
// each other only some log2 N times, where Horner's rule waits N - 1 times.
template <bool Fused, std::size_t N>
[[gnu::always_inline]] inline double Polynomial(const std::array<double, N>& _c, double _x) {
  if constexpr (N == 1) {
    return _c[0];
  } else {
    std::array<double, (N + 1) / 2> pairs;
#pragma GCC unroll 16
    for (std::size_t i = 0; i < pairs.size(); ++i)
      pairs[i] = 2 * i + 1 < N ? MulAdd<Fused>(_c[2 * i + 1], _x, _c[2 * i]) : _c[2 * i];
    return Polynomial<Fused>(pairs, _x * _x);
  }
}

// The same for complex coefficients (real parts in `_re`, imaginary in `_im`) and a complex x:
// the value's real part in `_value_re` and imaginary part in `_value_im`.
template <bool Fused, std::size_t N>
[[gnu::always_inline]] inline void ComplexPolynomial(const std::array<double, N>& _re,
                                                     const std::array<double, N>& _im, double _xr,
                                                     double _xi, double& _value_re,
                                                     double& _value_im) {
  if constexpr (N == 1) {
    _value_re = _re[0];
    _value_im = _im[0];
  } else {
    std::array<double, (N + 1) / 2> re, im;
#pragma GCC unroll 16
    for (std::size_t i = 0; i < re.size(); ++i) {
      re[i] = _re[2 * i];
      im[i] = _im[2 * i];
      if (2 * i + 1 < N) {
        if constexpr (Fused) {
          re[i] = MulAdd<true>(_xr, _re[2 * i + 1], MulAdd<true>(-_xi, _im[2 * i + 1], re[i]));
          im[i] = MulAdd<true>(_xr, _im[2 * i + 1], MulAdd<true>(_xi, _re[2 * i + 1], im[i]));
        } else {
          re[i] += _xr * _re[2 * i + 1] - _xi * _im[2 * i + 1];
          im[i] += _xr * _im[2 * i + 1] + _xi * _re[2 * i + 1];
        }
      }
    }
    ComplexPolynomial<Fused>(re, im, MulAdd<Fused>(_xr, _xr, -(_xi * _xi)), 2 * _xr * _xi,
                             _value_re, _value_im);
  }
}

// Real coefficients and a complex x: the first pairing, whose products with the coefficients'
// zero imaginary parts are left out.
template <bool Fused, std::size_t N>
[[gnu::always_inline]] inline void ComplexPolynomial(const std::array<double, N>& _c, double _xr,
                                                     double _xi, double& _value_re,
                                                     double& _value_im) {
  if constexpr (N == 1) {
    _value_re = _c[0];
    _value_im = 0;
  } else {
    std::array<double, (N + 1) / 2> re, im;
#pragma GCC unroll 16
    for (std::size_t i = 0; i < re.size(); ++i) {
      re[i] = 2 * i + 1 < N ? MulAdd<Fused>(_c[2 * i + 1], _xr, _c[2 * i]) : _c[2 * i];
      im[i] = 2 * i + 1 < N ? _c[2 * i + 1] * _xi : 0;
    }
    ComplexPolynomial<Fused>(re, im, MulAdd<Fused>(_xr, _xr, -(_xi * _xi)), 2 * _xr * _xi,
                             _value_re, _value_im);
  }
}

// The sum of c[k] sin(2 (k + 1) x) is sin 2x times a polynomial in cos 2x (sin((k + 1) t) =
// sin t U_k(cos t), U_k the Chebyshev polynomials of the second kind); its coefficients, so that
// the sum costs a short polynomial rather than a recurrence whose steps wait on each other. The
// sums taken so are small corrections (below 0.01 next to the central meridian), whose rounding
// the power form leaves far below a rounding of the angle they correct.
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
template <bool Fused, std::size_t N>
[[gnu::always_inline]] inline double SineSum(const std::array<double, N>& _powers, double _sin2x,
                                             double _cos2x) {
  return _sin2x * Polynomial<Fused>(_powers, _cos2x);
}

// x + the sum above.
template <std::size_t N>
double SineSeries(const std::array<double, N>& _powers, double _x, double _sin2x, double _cos2x) {
  return _x + SineSum<false>(_powers, _sin2x, _cos2x);
}

// The odd (sin, sinh) and even (cos - 1, cosh - 1) Taylor series of a small d, to the power
// 2 Terms + 1 and 2 Terms; Sign -1 for the trigonometric and +1 for the hyperbolic functions.
// The terms left out stay below 1e-20, far below a rounding of the sines and cosines they
// correct: with six terms for |d| below 0.15 (the series' corrections of the sphere's plane
// point, even at the farthest easting taken), with three for |d| below 0.01 (the Gaussian
// latitude's departure from the geodetic one).
template <int Sign, int Terms>
struct SmallSeriesCoefficients {
  // The powers of d^2 after the first term: odd[k - 1] = Sign^k / (2k + 1)!, even[k - 1] =
  // Sign^k / (2k)!.
  std::array<double, Terms> odd{}, even{};
  constexpr SmallSeriesCoefficients() {
    double o = 1, e = 1;
    for (int k = 0; k < Terms; ++k) {
      o *= Sign / static_cast<double>((2 * k + 2) * (2 * k + 3));
      e *= Sign / static_cast<double>((2 * k + 1) * (2 * k + 2));
      odd[k] = o;
      even[k] = e;
    }
  }
};

template <int Sign, int Terms, bool Fused>
[[gnu::always_inline]] inline void SmallSeries(double _d, double& _odd, double& _even_less_1) {
  static constexpr SmallSeriesCoefficients<Sign, Terms> c;
  const double d2 = _d * _d;
  _odd = _d * MulAdd<Fused>(d2, Polynomial<Fused>(c.odd, d2), 1);
  _even_less_1 = d2 * Polynomial<Fused>(c.even, d2);
}

// Below these the series of atanh and atan hold to a rounding of the result (within about five
// degrees of the central meridian); beyond them the library's functions are called.
constexpr double kSmallAtanhArgument = 0.1;
constexpr double kSmallAtanArgument = 0.1;

// atanh x = x + x^3/3 + x^5/5 + ..., for |x| below kSmallAtanhArgument (the terms left out, from
// x^17/17, stay below 6e-18 of the sum: a twentieth of its rounding).
template <bool Fused>
[[gnu::always_inline]] inline double SmallAtanh(double _x) {
  static constexpr std::array<double, 8> c = {1,       1 / 3.0,  1 / 5.0,  1 / 7.0,
                                              1 / 9.0, 1 / 11.0, 1 / 13.0, 1 / 15.0};
  return _x * Polynomial<Fused>(c, _x * _x);
}

// atan x = x - x^3/3 + x^5/5 - ..., for |x| below kSmallAtanArgument (the first term left out,
// x^17/17, stays below 6e-18 of the sum).
template <bool Fused>
[[gnu::always_inline]] inline double SmallAtan(double _x) {
  static constexpr std::array<double, 8> c = {1,       -1 / 3.0,  1 / 5.0,  -1 / 7.0,
                                              1 / 9.0, -1 / 11.0, 1 / 13.0, -1 / 15.0};
  return _x * Polynomial<Fused>(c, _x * _x);
}

// The angle xi = atan2(sin chi, cos chi cos lam) along the sphere's central great circle, for the
// Gaussian latitude chi = phi + d. Next to the central meridian xi parts from chi by the small
// angle whose tangent is sin chi cos chi (1 - cos lam) / (cos^2 chi cos lam + sin^2 chi), taken
// by its series and added to phi's exact value; elsewhere the arc tangent. `_versine` is
// 1 - cos lam, taken without the cancellation. With `Near` the series is taken and `_near`
// cleared where it does not hold.
template <bool Near, bool Fused>
[[gnu::always_inline]] inline double AlongCentralCircle(double _phi, double _d, double _sin_chi,
                                                        double _cos_chi, double _cos_lam,
                                                        double _versine, bool& _near) {
  const double below = MulAdd<Fused>(_sin_chi, _sin_chi, _cos_chi * _cos_chi * _cos_lam);
  const double t = _sin_chi * _cos_chi * _versine / below;
  _near = (_cos_lam > 0) & (std::fabs(t) < kSmallAtanArgument);
  if (Near || _near) return _phi + (_d + SmallAtan<Fused>(t));
  return std::atan2(_sin_chi, _cos_chi * _cos_lam);
}

// The sphere's latitude chi = atan2(sin xi, across) of the point xi along the central great
// circle, across = sqrt(sinh^2 eta + cos^2 xi). Next to the central meridian chi parts from xi
// by the small angle whose tangent is -sin xi sinh^2 eta / ((cos xi + across)(across cos xi +
// sin^2 xi)), taken by its series and added to xi; elsewhere the arc tangent. `Near` as above.
template <bool Near, bool Fused>
[[gnu::always_inline]] inline double GaussianLatitude(double _xi, double _sin_xi, double _cos_xi,
                                                      double _sinh_eta, double _across,
                                                      bool& _near) {
  const double t = -_sin_xi * _sinh_eta * _sinh_eta /
                   ((_cos_xi + _across) * (_across * _cos_xi + _sin_xi * _sin_xi));
  _near = (_cos_xi > 0) & (std::fabs(t) < kSmallAtanArgument);
  if (Near || _near) return _xi + SmallAtan<Fused>(t);
  return std::atan2(_sin_xi, _across);
}

// The longitude atan2(sinh eta, cos xi) from the central meridian: by the series of the arc
// tangent within a few degrees of it, else the arc tangent. `Near` as above.
template <bool Near, bool Fused>
[[gnu::always_inline]] inline double LongitudeFromPlane(double _sinh_eta, double _cos_xi,
                                                        bool& _near) {
  const double t = _sinh_eta / _cos_xi;
  _near = (_cos_xi > 0) & (std::fabs(t) < kSmallAtanArgument);
  if (Near || _near) return SmallAtan<Fused>(t);
  return std::atan2(_sinh_eta, _cos_xi);
}

// sinh and cosh of x: by their series below kSmallCorrection, else from one exponential, where
// expm1 keeps sinh's digits. `Near` takes the series and clears `_near` where they do not hold.
template <bool Near, bool Fused>
[[gnu::always_inline]] inline void SinhCosh(double _x, double& _sinh, double& _cosh, bool& _near) {
  _near = std::fabs(_x) < kSmallCorrection;
  if (Near || _near) {
    double cosh_less_1;
    SmallSeries<1, 6, Fused>(_x, _sinh, cosh_less_1);
    _cosh = 1 + cosh_less_1;
    return;
  }
  const double em = std::expm1(_x);
  const double e = em + 1;
  const double half_inverse = 0.5 / e;
  _sinh = em * (em + 2) * half_inverse;
  _cosh = 0.5 * e + half_inverse;
}

// The sum of c[k] sin(2 (k + 1) z) for the complex z = xi + i eta, from the power form of its
// coefficients (SineSumPowers: the identity holds for complex angles too) and sin 2xi, cos 2xi,
// sinh 2eta and cosh 2eta: sin 2z times the polynomial in cos 2z. Its real part in `_re` and
// imaginary part in `_im`. Far from the central meridian, where cos 2z grows, the polynomial's
// terms grow with the series' own, so the power form rounds as Clenshaw's recurrence does.
template <bool Fused, std::size_t N>
[[gnu::always_inline]] inline void ComplexSineSeries(const std::array<double, N>& _powers,
                                                     double _sin2xi, double _cos2xi,
                                                     double _sinh2eta, double _cosh2eta,
                                                     double& _re, double& _im) {
  double hr, hi;
  ComplexPolynomial<Fused>(_powers, _cos2xi * _cosh2eta, -(_sin2xi * _sinh2eta), hr, hi);
  // Times sin 2z.
  const double sr = _sin2xi * _cosh2eta;
  const double si = _cos2xi * _sinh2eta;
  _re = MulAdd<Fused>(sr, hr, -(si * hi));
  _im = MulAdd<Fused>(sr, hi, si * hr);
}

using Coefficients = KrugerTransverseMercator::Coefficients;
using ToGaussian = KrugerTransverseMercator::ToGaussian;

// `_a` where `_first`, else `_b`, chosen by the bits: a choice between two floating values
// becomes a branch where the floating operation might trap.
[[gnu::always_inline]] inline double Chosen(bool _first, double _a, double _b) {
  const std::uint64_t mask = std::uint64_t{0} - static_cast<std::uint64_t>(_first);
  return std::bit_cast<double>((std::bit_cast<std::uint64_t>(_a) & mask) |
                               (std::bit_cast<std::uint64_t>(_b) & ~mask));
}

// The sine and cosine of a latitude (|x| at most pi/2), each within about an ulp of the true
// value: below pi/4 by their series in x, above it as the cosine and sine of r = pi/2 - |x|,
// carried as a sum of two doubles (the difference from pi/2's leading part is taken without a
// rounding), which the series take to first order in the lower part. The series are those of
// the classical kernels on [-pi/4, pi/4], whose terms left out stay below 2^-58; the cosine
// keeps the rounding of 1 - r^2/2 apart. With `Lanes` the choices are taken by the bits, so
// that a block's lanes take them alike; one point takes them as the compiler likes (the values
// are the same).
template <bool Fused, bool Lanes>
[[gnu::always_inline]] inline void LatitudeSinCos(double _x, double& _sin, double& _cos) {
  const auto choose = [](bool _first, double _a, double _b) {
    if constexpr (Lanes) return Chosen(_first, _a, _b);
    return _first ? _a : _b;
  };
  static constexpr std::array<double, 5> sine = {
      8.33333333332248946124e-03, -1.98412698298579493134e-04, 2.75573137070700676789e-06,
      -2.50507602534068634195e-08, 1.58969099521155010221e-10};
  constexpr double kSine1 = -1.66666666666666324348e-01;
  static constexpr std::array<double, 6> cosine = {
      4.16666666666666019037e-02,  -1.38888888888741095749e-03, 2.48015872894767294178e-05,
      -2.75573143513906633035e-07, 2.08757232129817482790e-09,  -1.13596475577881948265e-11};
  constexpr double kHalfPiHigh = 1.57079632679489655800e+00;
  constexpr double kHalfPiLow = 6.12323399573676603587e-17;
  const double a = std::fabs(_x);
  const bool high = a > std::numbers::pi / 4;
  // r + tail: the difference is exact (a lies within a factor two of pi/2), and it is either 0
  // or larger than the low part, so the sum's rounding error is recovered exactly.
  const double difference = kHalfPiHigh - a;
  const double sum = difference + kHalfPiLow;
  const double r = choose(high, sum, a);
  const double tail = choose(high, kHalfPiLow - (sum - difference), 0);
  const double z = r * r;
  const double v = z * r;
  const double s = r - ((z * (0.5 * tail - v * Polynomial<Fused>(sine, z)) - tail) - v * kSine1);
  const double half = 0.5 * z;
  const double w = 1 - half;
  const double c =
      w + (((1 - w) - half) + (z * z * Polynomial<Fused>(cosine, z) - r * tail));
  _sin = std::copysign(choose(high, c, s), _x);
  _cos = choose(high, s, c);
}

// The forward from the latitude's sine and cosine, to the plane in units of the scaled
// rectifying radius (easting, and northing from the equator). Every trigonometric and hyperbolic
// value comes from one sine and cosine of the latitude and of the longitude, one arc tangent and
// one logarithm, by exact identities. With `Near` every function but the latitude's sine and
// cosine is taken by its series, as next to the central meridian: the result is the general
// form's exactly when the return is true, and means nothing otherwise. Without it, false only
// beyond the farthest easting.
template <bool Near, bool Fused>
[[gnu::always_inline]] inline bool ForwardTerms(const ToGaussian& _to_gaussian,
                                                const Coefficients& _to_plane, double _lam,
                                                double _phi, double _sin_phi, double _cos_phi,
                                                double& _easting, double& _northing) {
  // The Gaussian latitude chi = phi + d, d small, and its sine and cosine.
  const double cos_2phi = (_cos_phi - _sin_phi) * (_cos_phi + _sin_phi);
  const double d = SineSum<Fused>(_to_gaussian.powers, 2 * _sin_phi * _cos_phi, cos_2phi);
  const double sin_chi =
      MulAdd<Fused>(_sin_phi, Polynomial<Fused>(_to_gaussian.sineFactor, cos_2phi), _sin_phi);
  const double cos_chi =
      MulAdd<Fused>(_cos_phi, Polynomial<Fused>(_to_gaussian.cosineFactor, cos_2phi), _cos_phi);
  // Next to the central meridian the longitude's sine and 1 - cosine come from their series.
  double sin_lam, cos_lam, versine;
  const bool near_lam = std::fabs(_lam) < kSmallCorrection;
  if (Near || near_lam) {
    double cos_less_1;
    SmallSeries<-1, 6, Fused>(_lam, sin_lam, cos_less_1);
    cos_lam = 1 + cos_less_1;
    versine = -cos_less_1;
  } else {
    ::sincos(_lam, &sin_lam, &cos_lam);
    versine = sin_lam * sin_lam / (1 + cos_lam);
  }
  // The sphere's transverse Mercator: the angle xi along the central great circle, and the
  // isometric distance eta from it. With b = sin lam cos chi and across = sqrt(1 - b^2) (the
  // distance from the central great circle's axis), sinh eta = b / across, cosh eta = 1 / across,
  // sin xi = sin chi / across and cos xi = cos chi cos lam / across.
  const double cos_chi_cos_lam = cos_chi * cos_lam;
  bool near_xi;
  const double xi =
      AlongCentralCircle<Near, Fused>(_phi, d, sin_chi, cos_chi, cos_lam, versine, near_xi);
  const double across2 = MulAdd<Fused>(sin_chi, sin_chi, cos_chi_cos_lam * cos_chi_cos_lam);
  const double b = sin_lam * cos_chi;
  // eta = atanh b; asinh of sinh eta away from the central meridian, with its digits next to 0:
  // e^|eta| - 1 = |sinh eta| + cosh eta - 1, and cosh eta - 1 = b^2 / (across (1 + across)).
  const bool near_eta = std::fabs(b) < kSmallAtanhArgument;
  double eta;
  if (Near || near_eta) {
    eta = SmallAtanh<Fused>(b);
  } else {
    const double across = std::sqrt(across2);
    const double sinh_eta = b * (1 / across);
    eta = std::copysign(std::log1p(std::fabs(sinh_eta) + b * sinh_eta / (1 + across)), b);
  }
  // Taken onto the ellipsoid's plane. The double angles need only cosh^2 eta = 1 / across^2:
  // sin 2xi = 2 sin chi cos chi cos lam cosh^2 eta, cos 2xi = (cos^2 chi cos^2 lam - sin^2 chi)
  // cosh^2 eta, sinh 2eta = 2 b cosh^2 eta and cosh 2eta = 1 + 2 b^2 cosh^2 eta, without a root.
  const double cosh2_eta = 1 / across2;
  double dxi, deta;
  ComplexSineSeries<Fused>(_to_plane, 2 * sin_chi * cos_chi_cos_lam * cosh2_eta,
                           (cos_chi_cos_lam - sin_chi) * (cos_chi_cos_lam + sin_chi) * cosh2_eta,
                           2 * b * cosh2_eta, MulAdd<Fused>(2 * b * b, cosh2_eta, 1), dxi, deta);
  _easting = eta + deta;
  _northing = xi + dxi;
  const bool within = std::fabs(_easting) <= kFarthestEasting;
  return Near ? within & near_lam & near_xi & near_eta : within;
}

// The inverse from the plane point (xi, eta) in units of the scaled rectifying radius and the
// sine and cosine of xi, to the longitude from the central meridian and the latitude. `Near` as
// in ForwardTerms; without it the point must lie within the farthest easting and the northings
// of the globe.
template <bool Near, bool Fused>
[[gnu::always_inline]] inline bool InverseTerms(const Coefficients& _to_sphere,
                                                const Coefficients& _from_gaussian, double _xi,
                                                double _eta, double _sin_xi, double _cos_xi,
                                                double& _lam, double& _phi) {
  double xi = _xi, eta = _eta, sin_xi = _sin_xi, cos_xi = _cos_xi;
  double sinh_eta, cosh_eta;
  bool near_eta;
  SinhCosh<Near, Fused>(eta, sinh_eta, cosh_eta, near_eta);
  double dxi, deta;
  ComplexSineSeries<Fused>(_to_sphere, 2 * sin_xi * cos_xi, (cos_xi - sin_xi) * (cos_xi + sin_xi),
                           2 * sinh_eta * cosh_eta, MulAdd<Fused>(2 * sinh_eta, sinh_eta, 1), dxi,
                           deta);
  xi += dxi;
  eta += deta;
  // The sphere's point, its sine, cosine and hyperbolic sine by the addition theorems (the
  // corrections are small), then its geodetic latitude.
  const double largest = std::fmax(std::fabs(dxi), std::fabs(deta));
  const bool tiny = (std::fabs(dxi) < kTinyCorrection) & (std::fabs(deta) < kTinyCorrection);
  if (Near || largest < kSmallCorrection) {
    double sin_d, cos_d_less_1, sinh_d, cosh_d_less_1;
    // Next to the central meridian the corrections stay below a hundredth: fewer terms do.
    if (Near || largest < kTinyCorrection) {
      SmallSeries<-1, 3, Fused>(dxi, sin_d, cos_d_less_1);
      SmallSeries<1, 3, Fused>(deta, sinh_d, cosh_d_less_1);
    } else {
      SmallSeries<-1, 6, Fused>(dxi, sin_d, cos_d_less_1);
      SmallSeries<1, 6, Fused>(deta, sinh_d, cosh_d_less_1);
    }
    const double s = sin_xi, c = cos_xi;
    sin_xi = s + MulAdd<Fused>(s, cos_d_less_1, c * sin_d);
    cos_xi = c + MulAdd<Fused>(c, cos_d_less_1, -(s * sin_d));
    sinh_eta = sinh_eta + MulAdd<Fused>(sinh_eta, cosh_d_less_1, cosh_eta * sinh_d);
  } else {
    ::sincos(xi, &sin_xi, &cos_xi);
    bool ignored;
    SinhCosh<false, Fused>(eta, sinh_eta, cosh_eta, ignored);
  }
  const double across = std::sqrt(MulAdd<Fused>(sinh_eta, sinh_eta, cos_xi * cos_xi));
  bool near_chi, near_lam;
  const double chi = GaussianLatitude<Near, Fused>(xi, sin_xi, cos_xi, sinh_eta, across, near_chi);
  _lam = LongitudeFromPlane<Near, Fused>(sinh_eta, cos_xi, near_lam);
  // sin chi and cos chi over the same radius, cosh eta.
  const double inverse_radius = 1 / std::sqrt(MulAdd<Fused>(sin_xi, sin_xi, across * across));
  const double sin_chi = sin_xi * inverse_radius, cos_chi = across * inverse_radius;
  _phi = chi + SineSum<Fused>(_from_gaussian, 2 * sin_chi * cos_chi,
                              (cos_chi - sin_chi) * (cos_chi + sin_chi));
  const bool within =
      (std::fabs(_eta) <= kFarthestEasting) & (std::fabs(_xi) <= std::numbers::pi + kNorthingSlack);
  return !Near || (within & near_eta & tiny & near_chi & near_lam);
}

// `_value`, or NaN where `_keep` is false, chosen by the bits: a choice between two floating
// values becomes a branch where the floating operation might trap.
[[gnu::always_inline]] inline double KeptOrNaN(double _value, bool _keep) {
  const auto nan = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(_value) | (_keep ? 0 : nan));
}

// The points of a block next to the central meridian by the series alone, a lane for each point
// where the processor has them; a point they do not hold for comes out NaN. The tests that
// choose the series are taken as values, not branches, so that the loops have none.
template <bool Fused>
[[gnu::always_inline]] inline void ForwardNearLoop(const ToGaussian _to_gaussian,
                                                   const Coefficients _to_plane, double _radius,
                                                   double _origin, const double* __restrict _lam,
                                                   const double* __restrict _phi,
                                                   double* __restrict _x, double* __restrict _y,
                                                   std::size_t _count) {
  for (std::size_t i = 0; i < _count; ++i) {
    double sin_phi, cos_phi;
    LatitudeSinCos<Fused, true>(_phi[i], sin_phi, cos_phi);
    double easting, northing;
    const bool near = ForwardTerms<true, Fused>(_to_gaussian, _to_plane, _lam[i], _phi[i], sin_phi,
                                                cos_phi, easting, northing) &
                      (std::fabs(_phi[i]) <= std::numbers::pi / 2);
    _x[i] = KeptOrNaN(_radius * easting, near);
    _y[i] = _radius * northing - _origin;
  }
}

template <bool Fused>
[[gnu::always_inline]] inline void InverseNearLoop(
    const Coefficients _to_sphere, const Coefficients _from_gaussian, const double* __restrict _xi,
    const double* __restrict _eta, const double* __restrict _sin_xi,
    const double* __restrict _cos_xi, double* __restrict _lam, double* __restrict _phi,
    std::size_t _count) {
  for (std::size_t i = 0; i < _count; ++i) {
    double lam, phi;
    const bool near = InverseTerms<true, Fused>(_to_sphere, _from_gaussian, _xi[i], _eta[i], _sin_xi[i],
                                         _cos_xi[i], lam, phi);
    _lam[i] = KeptOrNaN(lam, near);
    _phi[i] = phi;
  }
}

// The loops above compiled plain and for AVX2 with fused multiply-adds (four points a lane set),
// the latter taken where the processor has them.
void ForwardNearLoopPlain(const ToGaussian _to_gaussian, const Coefficients _to_plane,
                          double _radius, double _origin, const double* __restrict _lam,
                          const double* __restrict _phi, double* __restrict _x,
                          double* __restrict _y, std::size_t _count) {
  ForwardNearLoop<false>(_to_gaussian, _to_plane, _radius, _origin, _lam, _phi, _x, _y, _count);
}

[[gnu::target("avx2,fma")]] void ForwardNearLoopFma(const ToGaussian _to_gaussian,
                                                    const Coefficients _to_plane, double _radius,
                                                    double _origin, const double* __restrict _lam,
                                                    const double* __restrict _phi,
                                                    double* __restrict _x, double* __restrict _y,
                                                    std::size_t _count) {
  ForwardNearLoop<true>(_to_gaussian, _to_plane, _radius, _origin, _lam, _phi, _x, _y, _count);
}

void InverseNearLoopPlain(
    const Coefficients _to_sphere, const Coefficients _from_gaussian, const double* __restrict _xi,
    const double* __restrict _eta, const double* __restrict _sin_xi,
    const double* __restrict _cos_xi, double* __restrict _lam, double* __restrict _phi,
    std::size_t _count) {
  InverseNearLoop<false>(_to_sphere, _from_gaussian, _xi, _eta, _sin_xi, _cos_xi, _lam, _phi,
                         _count);
}

[[gnu::target("avx2,fma")]] void InverseNearLoopFma(
    const Coefficients _to_sphere, const Coefficients _from_gaussian, const double* __restrict _xi,
    const double* __restrict _eta, const double* __restrict _sin_xi,
    const double* __restrict _cos_xi, double* __restrict _lam, double* __restrict _phi,
    std::size_t _count) {
  InverseNearLoop<true>(_to_sphere, _from_gaussian, _xi, _eta, _sin_xi, _cos_xi, _lam, _phi,
                        _count);
}

// One point by the general forms, to the plane in units of the semi-major axis (false beyond the
// farthest easting), and back (false beyond the farthest easting or the globe's northings).
template <bool Fused>
[[gnu::always_inline]] inline bool ForwardPoint(const ToGaussian& _to_gaussian,
                                                const Coefficients& _to_plane, double _radius,
                                                double _origin, double _lam, double _phi,
                                                TGIS_Point& _xy) {
  // A latitude past a pole (which the frame does not hand over) takes the library's.
  double sin_phi, cos_phi;
  if (std::fabs(_phi) <= std::numbers::pi / 2)
    LatitudeSinCos<Fused, false>(_phi, sin_phi, cos_phi);
  else
    ::sincos(_phi, &sin_phi, &cos_phi);
  double easting, northing;
  if (!ForwardTerms<false, Fused>(_to_gaussian, _to_plane, _lam, _phi, sin_phi, cos_phi, easting,
                                  northing))
    return false;
  _xy = {_radius * easting, _radius * northing - _origin};
  return true;
}

template <bool Fused>
[[gnu::always_inline]] inline bool InversePoint(const Coefficients& _to_sphere,
                                                const Coefficients& _from_gaussian, double _radius,
                                                double _origin, double _x, double _y,
                                                TGIS_Point& _lam_phi) {
  const double xi = (_y + _origin) / _radius;
  const double eta = _x / _radius;
  if (!(std::fabs(eta) <= kFarthestEasting) ||
      !(std::fabs(xi) <= std::numbers::pi + kNorthingSlack))
    return false;
  double sin_xi, cos_xi;
  ::sincos(xi, &sin_xi, &cos_xi);
  double lam, phi;
  InverseTerms<false, Fused>(_to_sphere, _from_gaussian, xi, eta, sin_xi, cos_xi, lam, phi);
  _lam_phi = {lam, phi};
  return true;
}

// The one-point forms compiled plain and for AVX2 with fused multiply-adds, the latter taken
// where the processor has them: a product and the sum it feeds rounded once, in the
// three-operand encoding, which spares the register copies that the two-operand one needs
// around every step.
bool ForwardPointPlain(const ToGaussian& _to_gaussian, const Coefficients& _to_plane,
                       double _radius, double _origin, double _lam, double _phi, TGIS_Point& _xy) {
  return ForwardPoint<false>(_to_gaussian, _to_plane, _radius, _origin, _lam, _phi, _xy);
}

[[gnu::target("avx2,fma")]] bool ForwardPointFma(const ToGaussian& _to_gaussian,
                                                 const Coefficients& _to_plane, double _radius,
                                                 double _origin, double _lam, double _phi,
                                                 TGIS_Point& _xy) {
  return ForwardPoint<true>(_to_gaussian, _to_plane, _radius, _origin, _lam, _phi, _xy);
}

bool InversePointPlain(const Coefficients& _to_sphere, const Coefficients& _from_gaussian,
                       double _radius, double _origin, double _x, double _y,
                       TGIS_Point& _lam_phi) {
  return InversePoint<false>(_to_sphere, _from_gaussian, _radius, _origin, _x, _y, _lam_phi);
}

[[gnu::target("avx2,fma")]] bool InversePointFma(const Coefficients& _to_sphere,
                                                 const Coefficients& _from_gaussian,
                                                 double _radius, double _origin, double _x,
                                                 double _y, TGIS_Point& _lam_phi) {
  return InversePoint<true>(_to_sphere, _from_gaussian, _radius, _origin, _x, _y, _lam_phi);
}

// Points taken a block at a time: the scratch of the sines and cosines stays on the stack.
constexpr std::size_t kBlock = 64;

// Polynomials in y = cos 2phi, cut after KrugerTransverseMercator::kChiTerms powers (the powers
// kept are exact through products so cut), worked in long double.
using ChiPolynomial = std::array<long double, KrugerTransverseMercator::kChiTerms>;

ChiPolynomial Times(const ChiPolynomial& _a, const ChiPolynomial& _b) {
  ChiPolynomial product{};
  for (std::size_t i = 0; i < product.size(); ++i)
    for (std::size_t j = 0; i + j < product.size(); ++j) product[i + j] += _a[i] * _b[j];
  return product;
}

ChiPolynomial Sum(const ChiPolynomial& _a, long double _ka, const ChiPolynomial& _b,
                  long double _kb) {
  ChiPolynomial sum{};
  for (std::size_t i = 0; i < sum.size(); ++i) sum[i] = _ka * _a[i] + _kb * _b[i];
  return sum;
}

// sin chi / sin phi - 1 and cos chi / cos phi - 1 for chi = phi + d, d = sin 2phi P(y) (P the
// power form of d's sine series). With sin^2 2phi = 1 - y^2, sin d = sin 2phi Q(y) and
// cos d - 1 = R(y), so sin chi = sin phi (1 + R + (1 + y) Q) and cos chi = cos phi (1 + R -
// (1 - y) Q). |d| stays below 0.004: sin d and cos d need no power of it past the sixth, and the
// powers of y from the eighth on add less than 2e-19 (on figures as flat as the series take).
void ChiFactors(ToGaussian& _to_gaussian) {
  ChiPolynomial p{}, one{}, y{}, sin2_2phi{};
  std::copy(_to_gaussian.powers.begin(), _to_gaussian.powers.end(), p.begin());
  one[0] = 1;
  y[1] = 1;
  sin2_2phi[0] = 1;
  sin2_2phi[2] = -1;
  const ChiPolynomial d2 = Times(sin2_2phi, Times(p, p));
  const ChiPolynomial d4 = Times(d2, d2);
  const ChiPolynomial d6 = Times(d4, d2);
  // Q = P (1 - d^2/6 + d^4/120), R = -d^2/2 + d^4/24 - d^6/720.
  const ChiPolynomial q = Times(p, Sum(Sum(one, 1, d2, -1.0L / 6), 1, d4, 1.0L / 120));
  const ChiPolynomial r = Sum(Sum(d2, -0.5L, d4, 1.0L / 24), 1, d6, -1.0L / 720);
  const ChiPolynomial sine = Sum(r, 1, Times(Sum(one, 1, y, 1), q), 1);
  const ChiPolynomial cosine = Sum(r, 1, Times(Sum(one, 1, y, -1), q), -1);
  for (std::size_t i = 0; i < sine.size(); ++i) {
    _to_gaussian.sineFactor[i] = static_cast<double>(sine[i]);
    _to_gaussian.cosineFactor[i] = static_cast<double>(cosine[i]);
  }
}

}  // namespace

void KrugerTransverseMercator::Prepare(double _es, double _k0, double _phi0, bool _plain) {
  fused = !_plain && foundation::ProcessorHasAvx2Fma();
  forwardPoint = fused ? ForwardPointFma : ForwardPointPlain;
  inversePoint = fused ? InversePointFma : InversePointPlain;
  // The third flattening (a - b)/(a + b).
  const double root = 1 + std::sqrt(1 - _es);
  const double n = _es / (root * root);
  const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;

  toGaussian.powers = SineSumPowers<kOrder>({
      n * (-2 + n * (2 / 3.0 +
                     n * (4 / 3.0 + n * (-82 / 45.0 + n * (32 / 45.0 + n * (4642 / 4725.0)))))),
      n2 * (5 / 3.0 + n * (-16 / 15.0 + n * (-13 / 9.0 + n * (904 / 315.0 + n * (-1522 / 945.0))))),
      n3 * (-26 / 15.0 + n * (34 / 21.0 + n * (8 / 5.0 + n * (-12686 / 2835.0)))),
      n4 * (1237 / 630.0 + n * (-12 / 5.0 + n * (-24832 / 14175.0))),
      n5 * (-734 / 315.0 + n * (109598 / 31185.0)),
      n6 * (444337 / 155925.0),
  });
  ChiFactors(toGaussian);
  fromGaussian = SineSumPowers<kOrder>({
      n * (2 +
           n * (-2 / 3.0 + n * (-2 + n * (116 / 45.0 + n * (26 / 45.0 + n * (-2854 / 675.0)))))),
      n2 * (7 / 3.0 + n * (-8 / 5.0 + n * (-227 / 45.0 + n * (2704 / 315.0 + n * (2323 / 945.0))))),
      n3 * (56 / 15.0 + n * (-136 / 35.0 + n * (-1262 / 105.0 + n * (73814 / 2835.0)))),
      n4 * (4279 / 630.0 + n * (-332 / 35.0 + n * (-399572 / 14175.0))),
      n5 * (4174 / 315.0 + n * (-144838 / 6237.0)),
      n6 * (601676 / 22275.0),
  });
  toEllipsoidPlane = SineSumPowers<kOrder>({
      n * (0.5 + n * (-2 / 3.0 + n * (5 / 16.0 + n * (41 / 180.0 +
                                                      n * (-127 / 288.0 + n * (7891 / 37800.0)))))),
      n2 * (13 / 48.0 +
            n * (-3 / 5.0 + n * (557 / 1440.0 + n * (281 / 630.0 + n * (-1983433 / 1935360.0))))),
      n3 * (61 / 240.0 + n * (-103 / 140.0 + n * (15061 / 26880.0 + n * (167603 / 181440.0)))),
      n4 * (49561 / 161280.0 + n * (-179 / 168.0 + n * (6601661 / 7257600.0))),
      n5 * (34729 / 80640.0 + n * (-3418889 / 1995840.0)),
      n6 * (212378941 / 319334400.0),
  });
  toSpherePlane = SineSumPowers<kOrder>({
      n * (-0.5 +
           n * (2 / 3.0 +
                n * (-37 / 96.0 + n * (1 / 360.0 + n * (81 / 512.0 + n * (-96199 / 604800.0)))))),
      n2 * (-1 / 48.0 +
            n * (-1 / 15.0 + n * (437 / 1440.0 + n * (-46 / 105.0 + n * (1118711 / 3870720.0))))),
      n3 * (-17 / 480.0 + n * (37 / 840.0 + n * (209 / 4480.0 + n * (-5569 / 90720.0)))),
      n4 * (-4397 / 161280.0 + n * (11 / 504.0 + n * (830251 / 7257600.0))),
      n5 * (-4583 / 161280.0 + n * (108847 / 3991680.0)),
      n6 * (-20648693 / 638668800.0),
  });
  scaledRadius = _k0 / (1 + n) * (1 + n2 * (1 / 4.0 + n2 * (1 / 64.0 + n2 / 256.0)));

  // The latitude of origin's northing: its Gaussian latitude, taken onto the ellipsoid's plane
  // along the central meridian.
  const double chi0 = SineSeries(toGaussian.powers, _phi0, std::sin(2 * _phi0), std::cos(2 * _phi0));
  originNorthing =
      scaledRadius * SineSeries(toEllipsoidPlane, chi0, std::sin(2 * chi0), std::cos(2 * chi0));
}

void KrugerTransverseMercator::ForwardNear(std::span<const double> _lam,
                                           std::span<const double> _phi, std::span<double> _x,
                                           std::span<double> _y) const {
  (fused ? ForwardNearLoopFma : ForwardNearLoopPlain)(
      toGaussian, toEllipsoidPlane, scaledRadius, originNorthing, _lam.data(), _phi.data(),
      _x.data(), _y.data(), _lam.size());
}

void KrugerTransverseMercator::InverseNear(std::span<const double> _x, std::span<const double> _y,
                                           std::span<double> _lam, std::span<double> _phi) const {
  std::array<double, kBlock> xi, eta, sin_xi, cos_xi;
  for (std::size_t start = 0; start < _x.size(); start += kBlock) {
    const std::size_t count = std::min(kBlock, _x.size() - start);
    for (std::size_t i = 0; i < count; ++i) {
      xi[i] = (_y[start + i] + originNorthing) / scaledRadius;
      eta[i] = _x[start + i] / scaledRadius;
      ::sincos(xi[i], &sin_xi[i], &cos_xi[i]);
    }
    (fused ? InverseNearLoopFma : InverseNearLoopPlain)(
        toSpherePlane, fromGaussian, xi.data(), eta.data(), sin_xi.data(), cos_xi.data(),
        &_lam[start], &_phi[start], count);
  }
}

}  // namespace geodesy
