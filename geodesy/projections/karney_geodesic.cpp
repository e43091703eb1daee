#include "geodesy/projections/karney_geodesic.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace geodesy {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;

// Order of every series below: six terms, enough for double precision at the earth's flattening.
constexpr int kOrder = 6;
constexpr int kMaxNewton = 20;
constexpr int kMaxIterations = kMaxNewton + DBL_MANT_DIG + 10;

const double kTiny = std::sqrt(DBL_MIN);
constexpr double kTol0 = DBL_EPSILON;
constexpr double kTol1 = 200 * kTol0;
const double kTol2 = std::sqrt(kTol0);
const double kTolB = kTol0 * kTol2;
const double kXThresh = 1000 * kTol2;

double Sq(double _x) { return _x * _x; }

// Horner's rule over _n + 1 coefficients, highest power first.
double PolyVal(int _n, const double* _p, double _x) {
  double y = _n < 0 ? 0 : *_p++;
  while (--_n >= 0) y = y * _x + *_p++;
  return y;
}

void Normalize(double& _s, double& _c) {
  const double r = std::hypot(_s, _c);
  _s /= r;
  _c /= r;
}

// Sine and cosine with multiples of a right angle exact, so that points on the poles, on one
// meridian or half a turn apart are recognised as such.
void SinCos(double _x, double& _s, double& _c) {
  int q = 0;
  const double r = std::remquo(_x, kHalfPi, &q);
  const double s = std::sin(r), c = std::cos(r);
  switch (static_cast<unsigned>(q) & 3U) {
    case 0:
      _s = s;
      _c = c;
      break;
    case 1:
      _s = c;
      _c = -s;
      break;
    case 2:
      _s = -s;
      _c = -c;
      break;
    default:
      _s = -c;
      _c = s;
      break;
  }
  _s += 0.0;  // no negative zero
  _c += 0.0;
}

// Clenshaw summation of sum c[l] sin(2 l x) (_sine) or sum c[l] cos((2 l - 1) x), l = 1.._n.
double SinCosSeries(bool _sine, double _sinx, double _cosx, const double* _c, int _n) {
  _c += _n + (_sine ? 1 : 0);
  const double ar = 2 * (_cosx - _sinx) * (_cosx + _sinx);
  double y0 = (_n & 1) ? *--_c : 0, y1 = 0;
  for (_n /= 2; _n-- > 0;) {
    y1 = ar * y0 - y1 + *--_c;
    y0 = ar * y1 - y0 + *--_c;
  }
  return _sine ? 2 * _sinx * _cosx * y0 : _cosx * (y0 - y1);
}

// Coefficients c[1..6] of a series in eps: c[l] is eps^l times a polynomial in eps^2 whose
// integer coefficients (highest power first) and divisor follow one another in _table.
void OddEvenSeries(const double* _table, double _eps, double* _c) {
  const double eps2 = Sq(_eps);
  double d = _eps;
  for (int l = 1, o = 0; l <= kOrder; ++l) {
    const int m = (kOrder - l) / 2;
    _c[l] = d * PolyVal(m, _table + o, eps2) / _table[o + m + 1];
    o += m + 2;
    d *= _eps;
  }
}

// clang-format off
// The distance integral: (1 - eps) A1 - 1 as a polynomial in eps^2 over its divisor, and C1.
constexpr double kA1[] = {1, 4, 64, 0, 256};
constexpr double kC1[] = {
    -1, 6, -16, 32,
    -9, 64, -128, 2048,
    9, -16, 768,
    3, -5, 512,
    -7, 1280,
    -7, 2048};
// C1', which turns the distance back into the arc on the auxiliary sphere.
constexpr double kC1p[] = {
    205, -432, 768, 1536,
    4005, -4736, 3840, 12288,
    -225, 116, 384,
    -7173, 2695, 7680,
    3467, 7680,
    38081, 61440};
// The reduced length's integral: (1 + eps) A2 - 1 and C2.
constexpr double kA2[] = {-11, -28, -192, 0, 256};
constexpr double kC2[] = {
    1, 2, 16, 32,
    35, 64, 384, 2048,
    15, 80, 768,
    7, 35, 512,
    63, 1280,
    77, 2048};
// The longitude integral: A3 and C3, coefficients of eps^k as polynomials in n, highest power of
// eps first within each.
constexpr double kA3[] = {
    -3, 128,
    -2, -3, 64,
    -1, -3, -1, 16,
    3, -1, -2, 8,
    1, -1, 2,
    1, 1};
constexpr double kC3[] = {
    3, 128,  2, 5, 128,  -1, 3, 3, 64,  -1, 0, 1, 8,  -1, 1, 4,  // C3[1], eps^5 .. eps^1
    5, 256,  1, 3, 128,  -3, -2, 3, 64,  1, -3, 2, 32,           // C3[2], eps^5 .. eps^2
    7, 512,  -10, 9, 384,  5, -9, 5, 192,                        // C3[3]
    7, 512,  -14, 7, 512,                                        // C3[4]
    21, 2560};                                                   // C3[5]
// clang-format on

double A1m1(double _eps) {
  const double t = PolyVal(3, kA1, Sq(_eps)) / kA1[4];
  return (t + _eps) / (1 - _eps);
}

double A2m1(double _eps) {
  const double t = PolyVal(3, kA2, Sq(_eps)) / kA2[4];
  return (t - _eps) / (1 + _eps);
}

// The ellipsoid's coefficients of the longitude integral, polynomials in eps.
struct Ellipsoid {
  double f, f1, ep2, n, etol2;
  double A3x[kOrder];
  double C3x[kOrder * (kOrder - 1) / 2];

  explicit Ellipsoid(double _f)
      : f(_f),
        f1(1 - _f),
        ep2(_f * (2 - _f) / Sq(f1)),
        n(_f / (2 - _f)),
        etol2(0.1 * kTol2 /
              std::sqrt(std::max(0.001, std::fabs(_f)) * std::min(1.0, 1 - _f / 2) / 2)) {
    for (int j = kOrder - 1, o = 0, k = 0; j >= 0; --j) {
      const int m = std::min(kOrder - j - 1, j);
      A3x[k++] = PolyVal(m, kA3 + o, n) / kA3[o + m + 1];
      o += m + 2;
    }
    for (int l = 1, o = 0, k = 0; l < kOrder; ++l) {
      for (int j = kOrder - 1; j >= l; --j) {
        const int m = std::min(kOrder - j - 1, j);
        C3x[k++] = PolyVal(m, kC3 + o, n) / kC3[o + m + 1];
        o += m + 2;
      }
    }
  }

  double A3(double _eps) const { return PolyVal(kOrder - 1, A3x, _eps); }

  // C3[1..5] of the longitude integral.
  void C3(double _eps, double* _c) const {
    double mult = 1;
    for (int l = 1, o = 0; l < kOrder; ++l) {
      const int m = kOrder - l - 1;
      mult *= _eps;
      _c[l] = mult * PolyVal(m, C3x + o, _eps);
      o += m + 1;
    }
  }

  // The expansion parameter of a geodesic whose equator crossing has cos(alp0) = _calp0.
  double Eps(double _calp0) const {
    const double k2 = Sq(_calp0) * ep2;
    return k2 / (2 * (1 + std::sqrt(1 + k2)) + k2);
  }
};

struct Lengths {
  double s12b;  // distance / b
  double m12b;  // reduced length / b
};

// Distance and reduced length over sig12 from sig1, on the auxiliary sphere.
Lengths LengthsOf(double _eps, double _sig12, double _ssig1, double _csig1, double _dn1,
                  double _ssig2, double _csig2, double _dn2) {
  double ca[kOrder + 1], cb[kOrder + 1];
  const double a1m1 = A1m1(_eps), a2m1 = A2m1(_eps);
  OddEvenSeries(kC1, _eps, ca);
  OddEvenSeries(kC2, _eps, cb);
  const double m0 = a1m1 - a2m1, a1 = 1 + a1m1, a2 = 1 + a2m1;
  const double b1 = SinCosSeries(true, _ssig2, _csig2, ca, kOrder) -
                    SinCosSeries(true, _ssig1, _csig1, ca, kOrder);
  const double b2 = SinCosSeries(true, _ssig2, _csig2, cb, kOrder) -
                    SinCosSeries(true, _ssig1, _csig1, cb, kOrder);
  const double j12 = m0 * _sig12 + (a1 * b1 - a2 * b2);
  return {a1 * (_sig12 + b1),
          _dn2 * (_csig1 * _ssig2) - _dn1 * (_ssig1 * _csig2) - _csig1 * _csig2 * j12};
}

// Root of k^4 + 2 k^3 - (x^2 + y^2 - 1) k^2 - 2 y^2 k - y^2 = 0, the positive one.
double Astroid(double _x, double _y) {
  const double p = Sq(_x), q = Sq(_y), r = (p + q - 1) / 6;
  if (q == 0 && r <= 0) return 0;
  const double S = p * q / 4, r2 = Sq(r), r3 = r * r2, disc = S * (S + 2 * r3);
  double u = r;
  if (disc >= 0) {
    double T3 = S + r3;
    T3 += T3 < 0 ? -std::sqrt(disc) : std::sqrt(disc);
    const double T = std::cbrt(T3);
    u += T + (T != 0 ? r2 / T : 0);
  } else {
    const double ang = std::atan2(std::sqrt(-disc), -(S + r3));
    u += 2 * r * std::cos(ang / 3);
  }
  const double v = std::sqrt(Sq(u) + q);
  const double uv = u < 0 ? q / (v - u) : u + v;
  const double w = (uv - q) / (2 * v);
  return uv / (std::sqrt(uv + Sq(w)) + w);
}

// The reduced latitudes of both ends, with the end nearer a pole first, south of the equator.
struct Ends {
  double sbet1, cbet1, dn1, sbet2, cbet2, dn2;
};

// The longitude reached along the geodesic that leaves the first end at alp1, and what the
// Newton step and the final lengths need of it.
struct Lambda {
  double lam12, salp2, calp2, sig12, ssig1, csig1, ssig2, csig2, eps, dlam12;
};

Lambda Lambda12(const Ellipsoid& _e, const Ends& _p, double _salp1, double _calp1, double _slam120,
                double _clam120, bool _derivative) {
  Lambda r{};
  if (_p.sbet1 == 0 && _calp1 == 0) _calp1 = -kTiny;  // the equatorial line, handled apart
  const double salp0 = _salp1 * _p.cbet1;
  const double calp0 = std::hypot(_calp1, _salp1 * _p.sbet1);
  r.ssig1 = _p.sbet1;
  const double somg1 = salp0 * _p.sbet1;
  r.csig1 = _calp1 * _p.cbet1;
  const double comg1 = r.csig1;
  Normalize(r.ssig1, r.csig1);
  r.salp2 = _p.cbet2 != _p.cbet1 ? salp0 / _p.cbet2 : _salp1;
  r.calp2 =
      _p.cbet2 != _p.cbet1 || std::fabs(_p.sbet2) != -_p.sbet1
          ? std::sqrt(Sq(_calp1 * _p.cbet1) +
                      (_p.cbet1 < -_p.sbet1 ? (_p.cbet2 - _p.cbet1) * (_p.cbet1 + _p.cbet2)
                                            : (_p.sbet1 - _p.sbet2) * (_p.sbet1 + _p.sbet2))) /
                _p.cbet2
          : std::fabs(_calp1);
  r.ssig2 = _p.sbet2;
  const double somg2 = salp0 * _p.sbet2;
  r.csig2 = r.calp2 * _p.cbet2;
  const double comg2 = r.csig2;
  Normalize(r.ssig2, r.csig2);
  r.sig12 = std::atan2(std::max(0.0, r.csig1 * r.ssig2 - r.ssig1 * r.csig2) + 0.0,
                       r.csig1 * r.csig2 + r.ssig1 * r.ssig2);
  const double somg12 = std::max(0.0, comg1 * somg2 - somg1 * comg2) + 0.0;
  const double comg12 = comg1 * comg2 + somg1 * somg2;
  const double eta =
      std::atan2(somg12 * _clam120 - comg12 * _slam120, comg12 * _clam120 + somg12 * _slam120);
  r.eps = _e.Eps(calp0);
  double c3[kOrder];
  _e.C3(r.eps, c3);
  const double b312 = SinCosSeries(true, r.ssig2, r.csig2, c3, kOrder - 1) -
                      SinCosSeries(true, r.ssig1, r.csig1, c3, kOrder - 1);
  r.lam12 = eta - _e.f * _e.A3(r.eps) * salp0 * (r.sig12 + b312);
  if (_derivative) {
    if (r.calp2 == 0) {
      r.dlam12 = -2 * _e.f1 * _p.dn1 / _p.sbet1;
    } else {
      r.dlam12 =
          LengthsOf(r.eps, r.sig12, r.ssig1, r.csig1, _p.dn1, r.ssig2, r.csig2, _p.dn2).m12b *
          _e.f1 / (r.calp2 * _p.cbet2);
    }
  }
  return r;
}

struct Start {
  double sig12;  // negative unless the line is short enough to be solved here
  double salp1, calp1, salp2, calp2, dnm;
};

// A first azimuth for Newton's method: the great circle's, or the astroid's for nearly
// antipodal points; very short lines are solved outright.
Start InverseStart(const Ellipsoid& _e, const Ends& _p, double _lam12, double _slam12,
                   double _clam12) {
  Start s{-1, 0, 0, 0, 0, 0};
  const double sbet12 = _p.sbet2 * _p.cbet1 - _p.cbet2 * _p.sbet1;
  const double cbet12 = _p.cbet2 * _p.cbet1 + _p.sbet2 * _p.sbet1;
  const double sbet12a = _p.sbet2 * _p.cbet1 + _p.cbet2 * _p.sbet1;
  const bool shortline = cbet12 >= 0 && sbet12 < 0.5 && _p.cbet2 * _lam12 < 0.5;
  double somg12 = _slam12, comg12 = _clam12;
  if (shortline) {
    double sbetm2 = Sq(_p.sbet1 + _p.sbet2);
    sbetm2 /= sbetm2 + Sq(_p.cbet1 + _p.cbet2);
    s.dnm = std::sqrt(1 + _e.ep2 * sbetm2);
    const double omg12 = _lam12 / (_e.f1 * s.dnm);
    somg12 = std::sin(omg12);
    comg12 = std::cos(omg12);
  }
  s.salp1 = _p.cbet2 * somg12;
  s.calp1 = comg12 >= 0 ? sbet12 + _p.cbet2 * _p.sbet1 * Sq(somg12) / (1 + comg12)
                        : sbet12a - _p.cbet2 * _p.sbet1 * Sq(somg12) / (1 - comg12);
  const double ssig12 = std::hypot(s.salp1, s.calp1);
  const double csig12 = _p.sbet1 * _p.sbet2 + _p.cbet1 * _p.cbet2 * comg12;
  if (shortline && ssig12 < _e.etol2) {
    s.salp2 = _p.cbet1 * somg12;
    s.calp2 = sbet12 - _p.cbet1 * _p.sbet2 * (comg12 >= 0 ? Sq(somg12) / (1 + comg12) : 1 - comg12);
    Normalize(s.salp2, s.calp2);
    s.sig12 = std::atan2(ssig12, csig12);
  } else if (std::fabs(_e.n) > 0.1 || csig12 >= 0 ||
             ssig12 >= 6 * std::fabs(_e.n) * kPi * Sq(_p.cbet1)) {
    // The great circle's azimuth is close enough.
  } else {
    // Nearly antipodal: scale to the plane where the antipode is the origin.
    const double lam12x = std::atan2(-_slam12, -_clam12);
    const double lamscale = _e.f * _p.cbet1 * _e.A3(_e.Eps(_p.sbet1)) * kPi;
    const double betscale = lamscale * _p.cbet1;
    const double x = lam12x / lamscale, y = sbet12a / betscale;
    if (y > -kTol1 && x > -1 - kXThresh) {
      s.salp1 = std::min(1.0, -x);
      s.calp1 = -std::sqrt(1 - Sq(s.salp1));
    } else {
      const double k = Astroid(x, y);
      const double omg12a = lamscale * (-x * k / (1 + k));
      somg12 = std::sin(omg12a);
      comg12 = -std::cos(omg12a);
      s.salp1 = _p.cbet2 * somg12;
      s.calp1 = sbet12a - _p.cbet2 * _p.sbet1 * Sq(somg12) / (1 - comg12);
    }
  }
  if (!(s.salp1 <= 0)) {
    Normalize(s.salp1, s.calp1);
  } else {
    s.salp1 = 1;
    s.calp1 = 0;
  }
  return s;
}

}  // namespace

Geodesic KarneyInverse(double _f, double _phi1, double _phi2, double _dlam) {
  const Ellipsoid e(_f);
  double lam12 = std::remainder(_dlam, 2 * kPi);
  // Canonical form: 0 <= lam12 <= pi, the end nearer a pole first and south of the equator.
  const double lonsign = std::signbit(lam12) ? -1 : 1;
  lam12 *= lonsign;
  double slam12, clam12;
  SinCos(lam12, slam12, clam12);
  const double lam12s = kPi - lam12;
  double lat1 = std::clamp(_phi1, -kHalfPi, kHalfPi), lat2 = std::clamp(_phi2, -kHalfPi, kHalfPi);
  const double swapp = std::fabs(lat1) < std::fabs(lat2) ? -1 : 1;
  const double lonsign2 = swapp < 0 ? -lonsign : lonsign;
  if (swapp < 0) std::swap(lat1, lat2);
  const double latsign = std::signbit(lat1) ? 1 : -1;
  lat1 *= latsign;
  lat2 *= latsign;

  Ends p{};
  SinCos(lat1, p.sbet1, p.cbet1);
  p.sbet1 *= e.f1;
  Normalize(p.sbet1, p.cbet1);
  p.cbet1 = std::max(kTiny, p.cbet1);
  SinCos(lat2, p.sbet2, p.cbet2);
  p.sbet2 *= e.f1;
  Normalize(p.sbet2, p.cbet2);
  p.cbet2 = std::max(kTiny, p.cbet2);
  // Force |bet2| = |bet1| when the two differ by nothing the sensitive measure can tell.
  if (p.cbet1 < -p.sbet1) {
    if (p.cbet2 == p.cbet1) p.sbet2 = std::copysign(p.sbet1, p.sbet2);
  } else if (std::fabs(p.sbet2) == -p.sbet1) {
    p.cbet2 = p.cbet1;
  }
  p.dn1 = std::sqrt(1 + e.ep2 * Sq(p.sbet1));
  p.dn2 = std::sqrt(1 + e.ep2 * Sq(p.sbet2));

  double s12x = 0, salp1 = 0, calp1 = 0, salp2 = 0, calp2 = 0;
  bool meridian = lat1 == -kHalfPi || slam12 == 0;
  if (meridian) {
    // Both ends on one full meridian: the geodesic may run along it.
    calp1 = clam12;
    salp1 = slam12;
    calp2 = 1;
    salp2 = 0;
    const double ssig1 = p.sbet1, csig1 = calp1 * p.cbet1;
    const double ssig2 = p.sbet2, csig2 = calp2 * p.cbet2;
    double sig12 = std::atan2(std::max(0.0, csig1 * ssig2 - ssig1 * csig2) + 0.0,
                              csig1 * csig2 + ssig1 * ssig2);
    const Lengths l = LengthsOf(e.n, sig12, ssig1, csig1, p.dn1, ssig2, csig2, p.dn2);
    if (sig12 < 1 || l.m12b >= 0) {
      s12x = l.s12b;
      if (sig12 < 3 * kTiny || (sig12 < kTol0 && (l.s12b < 0 || l.m12b < 0))) s12x = 0;
      s12x *= e.f1;
    } else {
      meridian = false;
    }
  }
  if (!meridian && p.sbet1 == 0 && (e.f <= 0 || lam12s >= e.f * kPi)) {
    // Along the equator.
    calp1 = calp2 = 0;
    salp1 = salp2 = 1;
    s12x = lam12;
  } else if (!meridian) {
    const Start st = InverseStart(e, p, lam12, slam12, clam12);
    salp1 = st.salp1;
    calp1 = st.calp1;
    if (st.sig12 >= 0) {
      salp2 = st.salp2;
      calp2 = st.calp2;
      s12x = st.sig12 * e.f1 * st.dnm;
    } else {
      // Newton's method on alp1, kept inside a bracket of the root; bisection when a step
      // leaves it.
      Lambda r{};
      double salp1a = kTiny, calp1a = 1, salp1b = kTiny, calp1b = -1;
      bool tripn = false, tripb = false;
      for (int numit = 0;; ++numit) {
        r = Lambda12(e, p, salp1, calp1, slam12, clam12, numit < kMaxNewton);
        const double v = r.lam12;
        if (tripb || !(std::fabs(v) >= (tripn ? 8 : 1) * kTol0) || numit == kMaxIterations) break;
        if (v > 0 && (numit > kMaxNewton || calp1 / salp1 > calp1b / salp1b)) {
          salp1b = salp1;
          calp1b = calp1;
        } else if (v < 0 && (numit > kMaxNewton || calp1 / salp1 < calp1a / salp1a)) {
          salp1a = salp1;
          calp1a = calp1;
        }
        if (numit < kMaxNewton && r.dlam12 > 0) {
          const double dalp1 = -v / r.dlam12;
          if (std::fabs(dalp1) < kPi) {
            const double sdalp1 = std::sin(dalp1), cdalp1 = std::cos(dalp1);
            const double nsalp1 = salp1 * cdalp1 + calp1 * sdalp1;
            if (nsalp1 > 0) {
              calp1 = calp1 * cdalp1 - salp1 * sdalp1;
              salp1 = nsalp1;
              Normalize(salp1, calp1);
              tripn = std::fabs(v) <= 16 * kTol0;
              continue;
            }
          }
        }
        salp1 = (salp1a + salp1b) / 2;
        calp1 = (calp1a + calp1b) / 2;
        Normalize(salp1, calp1);
        tripn = false;
        tripb = std::fabs(salp1a - salp1) + (calp1a - calp1) < kTolB ||
                std::fabs(salp1 - salp1b) + (calp1 - calp1b) < kTolB;
      }
      salp2 = r.salp2;
      calp2 = r.calp2;
      s12x =
          LengthsOf(r.eps, r.sig12, r.ssig1, r.csig1, p.dn1, r.ssig2, r.csig2, p.dn2).s12b * e.f1;
    }
  }
  if (swapp < 0) {
    std::swap(salp1, salp2);
    std::swap(calp1, calp2);
  }
  salp1 *= swapp * lonsign2;
  calp1 *= swapp * latsign;
  if (s12x == 0) return {0, 0};
  return {s12x + 0.0, std::atan2(salp1, calp1)};
}

GeodesicEnd KarneyDirect(double _f, double _phi1, const Geodesic& _line) {
  const Ellipsoid e(_f);
  double salp1, calp1, sbet1, cbet1;
  SinCos(_line.azimuth, salp1, calp1);
  SinCos(std::clamp(_phi1, -kHalfPi, kHalfPi), sbet1, cbet1);
  sbet1 *= e.f1;
  Normalize(sbet1, cbet1);
  cbet1 = std::max(kTiny, cbet1);
  const double salp0 = salp1 * cbet1, calp0 = std::hypot(calp1, salp1 * sbet1);
  double ssig1 = sbet1, csig1 = sbet1 != 0 || calp1 != 0 ? cbet1 * calp1 : 1;
  const double somg1 = salp0 * sbet1, comg1 = csig1;
  Normalize(ssig1, csig1);
  const double eps = e.Eps(calp0);
  const double a1 = 1 + A1m1(eps);
  double c1[kOrder + 1], c1p[kOrder + 1], c3[kOrder];
  OddEvenSeries(kC1, eps, c1);
  OddEvenSeries(kC1p, eps, c1p);
  e.C3(eps, c3);
  const double b11 = SinCosSeries(true, ssig1, csig1, c1, kOrder);
  const double stau1 = ssig1 * std::cos(b11) + csig1 * std::sin(b11);
  const double ctau1 = csig1 * std::cos(b11) - ssig1 * std::sin(b11);
  const double b31 = SinCosSeries(true, ssig1, csig1, c3, kOrder - 1);

  const double tau12 = _line.distance / (e.f1 * a1);
  const double s = std::sin(tau12), c = std::cos(tau12);
  const double b12 = -SinCosSeries(true, stau1 * c + ctau1 * s, ctau1 * c - stau1 * s, c1p, kOrder);
  double sig12 = tau12 - (b12 - b11);
  if (std::fabs(e.f) > 0.01) {
    // The reverted series loses accuracy on flatter ellipsoids: one Newton step on the distance.
    const double s2 = ssig1 * std::cos(sig12) + csig1 * std::sin(sig12);
    const double c2 = csig1 * std::cos(sig12) - ssig1 * std::sin(sig12);
    const double error =
        a1 * (sig12 + (SinCosSeries(true, s2, c2, c1, kOrder) - b11)) - _line.distance / e.f1;
    sig12 -= error / std::sqrt(1 + Sq(calp0) * e.ep2 * Sq(s2));
  }
  const double ssig12 = std::sin(sig12), csig12 = std::cos(sig12);
  const double ssig2 = ssig1 * csig12 + csig1 * ssig12;
  double csig2 = csig1 * csig12 - ssig1 * ssig12;
  const double sbet2 = calp0 * ssig2;
  double cbet2 = std::hypot(salp0, calp0 * csig2);
  if (cbet2 == 0) cbet2 = csig2 = kTiny;
  const double somg2 = salp0 * ssig2, comg2 = csig2;
  const double E = std::copysign(1.0, salp0);
  const double omg12 = E * (sig12 - (std::atan2(ssig2, csig2) - std::atan2(ssig1, csig1)) +
                            (std::atan2(E * somg2, comg2) - std::atan2(E * somg1, comg1)));
  const double lam12 =
      omg12 -
      e.f * e.A3(eps) * salp0 * (sig12 + (SinCosSeries(true, ssig2, csig2, c3, kOrder - 1) - b31));
  return {std::atan2(sbet2, e.f1 * cbet2), lam12};
}

}  // namespace geodesy
