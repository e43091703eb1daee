#include "geodesy/projections/elliptic_functions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace geodesy {

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// The largest of |a - x|, |a - y|, |a - z|.
double Spread(double _a, double _x, double _y, double _z) {
  return std::max({std::fabs(_a - _x), std::fabs(_a - _y), std::fabs(_a - _z)});
}

}  // namespace

double CarlsonRF(double _x, double _y, double _z) {
  // Each duplication step takes the three arguments a quarter of the way towards each other;
  // once their spread (scaled by 4^-n) is small against their mean, five terms of the series
  // about the mean finish it.
  const double a0 = (_x + _y + _z) / 3;
  const double bound = std::pow(3 * kEpsilon, -1 / 6.0) * Spread(a0, _x, _y, _z);
  double x = _x, y = _y, z = _z, a = a0, scale = 1;
  while (bound * scale >= std::fabs(a)) {
    const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
    const double lambda = sx * sy + sy * sz + sz * sx;
    x = (x + lambda) / 4;
    y = (y + lambda) / 4;
    z = (z + lambda) / 4;
    a = (a + lambda) / 4;
    scale /= 4;
  }
  const double X = (a0 - _x) * scale / a, Y = (a0 - _y) * scale / a, Z = -(X + Y);
  const double e2 = X * Y - Z * Z, e3 = X * Y * Z;
  return (1 - e2 / 10 + e3 / 14 + e2 * e2 / 24 - 3 * e2 * e3 / 44) / std::sqrt(a);
}

double CarlsonRD(double _x, double _y, double _z) {
  // As RF, the third argument weighted thrice, with the sum the duplication leaves behind.
  const double a0 = (_x + _y + 3 * _z) / 5;
  const double bound = std::pow(kEpsilon / 4, -1 / 6.0) * Spread(a0, _x, _y, _z);
  double x = _x, y = _y, z = _z, a = a0, scale = 1, sum = 0;
  while (bound * scale >= std::fabs(a)) {
    const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
    const double lambda = sx * sy + sy * sz + sz * sx;
    sum += scale / (sz * (z + lambda));
    x = (x + lambda) / 4;
    y = (y + lambda) / 4;
    z = (z + lambda) / 4;
    a = (a + lambda) / 4;
    scale /= 4;
  }
  const double X = (a0 - _x) * scale / a, Y = (a0 - _y) * scale / a, Z = -(X + Y) / 3;
  const double xy = X * Y, z2 = Z * Z;
  const double e2 = xy - 6 * z2, e3 = (3 * xy - 8 * z2) * Z, e4 = 3 * (xy - z2) * z2,
               e5 = xy * z2 * Z;
  const double series =
      1 - 3 * e2 / 14 + e3 / 6 + 9 * e2 * e2 / 88 - 3 * e4 / 22 - 9 * e2 * e3 / 52 + 3 * e5 / 26;
  return scale / (a * std::sqrt(a)) * series + 3 * sum;
}

void JacobiElliptic::Prepare(double _m, double _complement) {
  m = _m;
  complement = _complement;
  quarterPeriod = CarlsonRF(0, complement, 1);
  completeSecond = quarterPeriod - m / 3 * CarlsonRD(0, complement, 1);
}

JacobiValues JacobiElliptic::At(double _u) const {
  // The arithmetic-geometric mean of 1 and k' = sqrt(1 - m), keeping a_n and c_n = (a_(n-1) -
  // b_(n-1)) / 2; then the amplitude 2^N a_N u taken back down, each step halving
  // phi + asin(c_n / a_n sin phi), to am u.
  constexpr int kSteps = 12;
  double a[kSteps], c[kSteps];
  double an = 1, bn = std::sqrt(complement);
  c[0] = std::sqrt(m);
  a[0] = 1;
  int n = 0;
  double scale = 1;
  while (c[n] > kEpsilon && n + 1 < kSteps) {
    const double next = (an + bn) / 2;
    c[n + 1] = (an - bn) / 2;
    bn = std::sqrt(an * bn);
    an = next;
    a[++n] = an;
    scale *= 2;
  }
  double phi = scale * an * _u;
  for (int j = n; j > 0; --j) phi = (phi + std::asin(c[j] * std::sin(phi) / a[j])) / 2;
  JacobiValues out;
  ::sincos(phi, &out.sn, &out.cn);
  // dn^2 = 1 - m sn^2 = (1 - m) + m cn^2: a sum of two positive terms, whichever is small.
  out.dn = std::sqrt(complement + m * out.cn * out.cn);
  return out;
}

double JacobiElliptic::Epsilon(const JacobiValues& _j) const {
  // E(phi, m) = sin phi RF(cos^2, dn^2, 1) - m/3 sin^3 phi RD(cos^2, dn^2, 1) for |phi| up to a
  // quarter turn; beyond it, E(phi) = +-2E(m) - E(+-pi - phi), which has the same sine.
  if (_j.sn == 0) return _j.cn < 0 ? std::copysign(2 * completeSecond, _j.sn) : 0;
  const double c2 = _j.cn * _j.cn, d2 = _j.dn * _j.dn, s2 = _j.sn * _j.sn;
  const double within = _j.sn * (CarlsonRF(c2, d2, 1) - m / 3 * s2 * CarlsonRD(c2, d2, 1));
  return _j.cn < 0 ? std::copysign(2 * completeSecond, _j.sn) - within : within;
}

}  // namespace geodesy
