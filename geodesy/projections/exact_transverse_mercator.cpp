#include "geodesy/projections/exact_transverse_mercator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace geodesy {

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Newton's method has settled when two steps in a row move w by less than this: the first of
// them leaves it within a rounding (the method doubles the digits each step).
constexpr double kSettledStep = 1e-9;
constexpr int kMostSteps = 40;
// A plane point whose w leaves a residual above this lies beyond the rectangle's image.
constexpr double kLargestResidual = 1e-12;
// Within this distance of the branch point (in the map's plane, in units of the semi-major axis)
// w starts from the cubic the map follows there.
constexpr double kNearBranchPlane = 0.25;
// A plane point whose place comes out south of the equator by more than this (tan of the
// conformal latitude) lies on the image of the southern sheet, which the map does not use.
constexpr double kSouthSlack = 1e-12;
// A northing past the far side's equator by no more than rounding (of a plane point written to
// the micrometre, say) still lies on it.
constexpr double kNorthingSlack = 1e-12;

// tan of the conformal latitude from tan of the geodetic one.
double ConformalTan(double _tau, double _e) {
  const double sig = std::sinh(_e * std::atanh(_e * _tau / std::hypot(1.0, _tau)));
  return _tau * std::hypot(1.0, sig) - sig * std::hypot(1.0, _tau);
}

// tan of the geodetic latitude from tan of the conformal one, by Newton's method from the
// spherical ratio.
double GeodeticTan(double _taup, double _e, double _complement) {
  if (!std::isfinite(_taup)) return _taup;
  double tau = _taup / _complement;
  for (int i = 0; i < 8; ++i) {
    const double taupa = ConformalTan(tau, _e);
    const double slope =
        _complement * std::hypot(1.0, taupa) * std::hypot(1.0, tau) / (1 + _complement * tau * tau);
    const double step = (_taup - taupa) / slope;
    tau += step;
    if (!(std::fabs(step) > 1e-15 * std::max(1.0, std::fabs(tau)))) break;
  }
  return tau;
}

// The cube root of a complex number (re, im) whose argument lies in (-3/2 pi, 0], so that the
// root's lies in the rectangle's corner at the branch point: (-pi/2, 0].
void CornerCubeRoot(double _re, double _im, double& _root_re, double& _root_im) {
  double angle = std::atan2(_im, _re);
  if (angle > 0) angle -= 2 * std::numbers::pi;
  const double radius = std::cbrt(std::hypot(_re, _im));
  _root_re = radius * std::cos(angle / 3);
  _root_im = radius * std::sin(angle / 3);
}

}  // namespace

void ExactTransverseMercator::Prepare(double _es, double _k0, double _phi0) {
  es = _es;
  e = std::sqrt(_es);
  complement = 1 - _es;
  k0 = _k0;
  alongU.Prepare(es, complement);
  acrossV.Prepare(complement, es);
  quarterU = alongU.QuarterPeriod();
  quarterV = acrossV.QuarterPeriod();
  quarterMeridian = alongU.CompleteSecondKind();
  branchLongitude = (1 - e) * kHalfPi;
  branchEasting = quarterV - acrossV.CompleteSecondKind();
  originNorthing = 0;
  TGIS_Point origin;
  Forward(0, _phi0, origin);
  originNorthing = origin.Y;
}

ExactTransverseMercator::W ExactTransverseMercator::At(double _u, double _v) const {
  return {_u, _v, alongU.At(_u), acrossV.At(_v)};
}

void ExactTransverseMercator::Isometric(const W& _w, double& _tau, double& _lam) const {
  const double s = _w.along.sn, c = _w.along.cn, d = _w.along.dn;
  const double sp = _w.across.sn, cp = _w.across.cn, dp = _w.across.dn;
  // psi = Re atanh(sn w) - e Re atanh(e sn w) = atanh(s dp) - e atanh(e s / dp), each atanh
  // written as an asinh over roots of sums (1 - s^2 dp^2 = c^2 + (1 - m) s^2 sp^2, dp^2 - m s^2 =
  // m c^2 + (1 - m) cp^2) that keep their digits at the pole; then sinh psi from the two.
  const double root1 = std::sqrt(c * c + complement * s * s * sp * sp);
  const double root2 = std::sqrt(es * c * c + complement * cp * cp);
  const double t1 = root1 != 0 ? s * dp / root1 : std::copysign(kInfinity, s);
  const double t2 =
      root2 != 0 ? std::sinh(e * std::asinh(e * s / root2)) : std::copysign(kInfinity, s);
  if (std::isinf(t1))
    _tau = t1;
  else if (std::isinf(t2))
    _tau = -t2;
  else
    _tau = t1 * std::hypot(1.0, t2) - t2 * std::hypot(1.0, t1);
  _lam = std::atan2(d * sp, c * cp) - e * std::atan2(e * c * sp, d * cp);
}

void ExactTransverseMercator::Plane(const W& _w, double& _xi, double& _eta) const {
  const double s = _w.along.sn, c = _w.along.cn, d = _w.along.dn;
  const double sp = _w.across.sn, cp = _w.across.cn, dp = _w.across.dn;
  // E(am w) - m sn w cn w / dn w split into its parts by the addition theorems; the poles of
  // its terms at the branch point cancel in this form.
  const double den = es * c * c + complement * cp * cp;
  _xi = alongU.Epsilon(_w.along) - es * s * c * d / den;
  _eta = _w.v - acrossV.Epsilon(_w.across) + complement * sp * cp * dp / den;
}

bool ExactTransverseMercator::FromIsometric(double _tau, double _lam, W& _w) const {
  const double psi = std::asinh(_tau);
  double u, v;
  // Near the equator beyond (1 - 2e) 90 degrees out, w starts from the cubic of the branch point.
  if (psi < e * kHalfPi && _lam > (1 - 2 * e) * kHalfPi) {
    // There psi + i lam - i lam_b = -(1 - m) e (w - iK')^3 / 3.
    const double scale = -3 / (complement * e);
    CornerCubeRoot(scale * psi, scale * (_lam - branchLongitude), u, v);
    v += quarterV;
  } else {
    // The sphere's w, its u stretched to reach the pole at K.
    u = std::atan2(_tau, std::cos(_lam)) * quarterU / kHalfPi;
    v = std::asinh(std::sin(_lam) / std::hypot(_tau, std::cos(_lam)));
  }
  int settled = 0;
  for (int step = 0; step < kMostSteps && settled < 2; ++step) {
    u = std::clamp(u, 0.0, quarterU);
    v = std::clamp(v, 0.0, quarterV);
    _w = At(u, v);
    double tau, lam;
    Isometric(_w, tau, lam);
    const double rpsi = std::asinh(tau) - psi, rlam = lam - _lam;
    if (rpsi == 0 && rlam == 0) return true;
    const double s = _w.along.sn, c = _w.along.cn, d = _w.along.dn;
    const double sp = _w.across.sn, cp = _w.across.cn, dp = _w.across.dn;
    // dw/dzeta = cn w dn w / (1 - m), from cn w = (c cp - i s d sp dp) / D and dn w = (d cp dp -
    // i m s c sp) / D, D = cp^2 + m s^2 sp^2.
    const double den = cp * cp + es * s * s * sp * sp;
    const double scale = 1 / (complement * den * den);
    const double dre = c * d * dp * (cp * cp - es * s * s * sp * sp) * scale;
    const double dim = -s * sp * cp * (es * c * c + d * d * dp * dp) * scale;
    const double du = -(rpsi * dre - rlam * dim), dv = -(rpsi * dim + rlam * dre);
    if (!std::isfinite(du) || !std::isfinite(dv)) return false;
    u += du;
    v += dv;
    settled = std::fabs(du) + std::fabs(dv) < kSettledStep ? settled + 1 : 0;
  }
  if (settled < 2) return false;
  _w = At(std::clamp(u, 0.0, quarterU), std::clamp(v, 0.0, quarterV));
  return true;
}

bool ExactTransverseMercator::FromPlane(double _xi, double _eta, W& _w) const {
  double u, v;
  if (std::hypot(_xi, _eta - branchEasting) < kNearBranchPlane || _eta > branchEasting) {
    // There xi + i eta - i eta_b = -(1 - m) (w - iK')^3 / 3.
    const double scale = -3 / complement;
    CornerCubeRoot(scale * _xi, scale * (_eta - branchEasting), u, v);
    v += quarterV;
  } else {
    u = _xi * quarterU / quarterMeridian;
    v = _eta;
  }
  int settled = 0;
  double rxi = kInfinity, reta = kInfinity;
  for (int step = 0; step < kMostSteps && settled < 2; ++step) {
    u = std::clamp(u, 0.0, quarterU);
    v = std::clamp(v, 0.0, quarterV);
    _w = At(u, v);
    double xi, eta;
    Plane(_w, xi, eta);
    rxi = xi - _xi;
    reta = eta - _eta;
    if (rxi == 0 && reta == 0) return true;
    const double s = _w.along.sn, c = _w.along.cn, d = _w.along.dn;
    const double sp = _w.across.sn, cp = _w.across.cn, dp = _w.across.dn;
    // dw/dsigma = dn^2 w / (1 - m).
    const double den = cp * cp + es * s * s * sp * sp;
    const double nre = d * cp * dp, nim = -es * s * c * sp;
    const double scale = 1 / (complement * den * den);
    const double dre = (nre * nre - nim * nim) * scale, dim = 2 * nre * nim * scale;
    const double du = -(rxi * dre - reta * dim), dv = -(rxi * dim + reta * dre);
    if (!std::isfinite(du) || !std::isfinite(dv)) return false;
    u += du;
    v += dv;
    settled = std::fabs(du) + std::fabs(dv) < kSettledStep ? settled + 1 : 0;
  }
  _w = At(std::clamp(u, 0.0, quarterU), std::clamp(v, 0.0, quarterV));
  double xi, eta;
  Plane(_w, xi, eta);
  return std::hypot(xi - _xi, eta - _eta) <= kLargestResidual;
}

bool ExactTransverseMercator::Forward(double _lam, double _phi, TGIS_Point& _xy) const {
  const bool south = _phi < 0, west = _lam < 0;
  double phi = std::fabs(_phi), lam = std::fabs(_lam);
  const bool far_side = lam > kHalfPi;
  if (far_side) lam = std::numbers::pi - lam;
  double xi = quarterMeridian, eta = 0;
  if (phi < kHalfPi) {
    W w;
    if (!FromIsometric(ConformalTan(std::tan(phi), e), lam, w)) return false;
    Plane(w, xi, eta);
  }
  if (far_side) xi = 2 * quarterMeridian - xi;
  if (south) xi = -xi;
  if (west) eta = -eta;
  _xy = {k0 * eta, k0 * xi - originNorthing};
  return true;
}

bool ExactTransverseMercator::Inverse(double _x, double _y, TGIS_Point& _lam_phi) const {
  double xi = (_y + originNorthing) / k0, eta = _x / k0;
  const bool south = xi < 0, west = eta < 0;
  xi = std::fabs(xi);
  eta = std::fabs(eta);
  // Past the far side's equator the plane would repeat the globe.
  if (!(xi <= 2 * quarterMeridian + kNorthingSlack) || !(eta <= 2 * quarterV)) return false;
  const bool far_side = xi > quarterMeridian;
  if (far_side) xi = std::max(2 * quarterMeridian - xi, 0.0);
  W w;
  if (!FromPlane(xi, eta, w)) return false;
  double taup, lam;
  Isometric(w, taup, lam);
  if (taup < -kSouthSlack) return false;
  double phi = std::atan(GeodeticTan(taup, e, complement));
  if (far_side) lam = std::numbers::pi - lam;
  if (south) phi = -phi;
  if (west) lam = -lam;
  _lam_phi = {lam, phi};
  return true;
}

}  // namespace geodesy
