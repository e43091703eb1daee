#include "geodesy/projections/flat_polar_putnins.h"

#include <algorithm>
#include <limits>

#include "geodesy/angle_constants.h"
#include "geodesy/projections/near_unit_arc_sin.h"
#include "geodesy/projections/world_parameters.h"

namespace {

// Newton steps theta -= step(theta) from `_theta` until a step falls below `_tolerance` or
// `_rounds` are spent; false when no step got that small.
template <class Step>
bool Newton(double& _theta, double _tolerance, int _rounds, Step _step) {
  for (int i = 0; i < _rounds; ++i) {
    const double v = _step(_theta);
    _theta -= v;
    if (std::fabs(v) < _tolerance) return true;
  }
  return false;
}

}  // namespace

// Flat-polar quartic ----------------------------------------------------------------------------

TGIS_CSProjFlatPolarQuartic::TGIS_CSProjFlatPolarQuartic(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeCylindrical, kWorldParameters, geodesy::Figures::SphereOnly,
            "(McBryde-Thomas)");
  TGIS_CSProjFlatPolarQuartic::PrepareParams();
}

void TGIS_CSProjFlatPolarQuartic::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjFlatPolarQuartic::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double c = 1.7071067811865475 * std::sin(phi);
  double theta = phi;
  Newton(theta, 1e-7, 21, [c](double t) {
    return (std::sin(t / 2) + std::sin(t) - c) / (0.5 * std::cos(t / 2) + std::cos(t));
  });
  ForwardEpilogue(_coords,
                  0.3124597141037825 * lam * (1 + 2 * std::cos(theta) / std::cos(theta / 2)),
                  1.874758284622695 * std::sin(theta / 2));
}

void TGIS_CSProjFlatPolarQuartic::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double t = 0.533402096794177 * y, half_theta = 0, lam = 0, phi = 0;
  if (!geodesy::NearUnitArcSin(t, 1e-6, half_theta)) {
    FError = GIS_PROJ_ERROR_DOMAIN;
  } else {
    if (std::fabs(t) > 1) t = t < 0 ? -1 : 1;
    const double theta = 2 * half_theta;
    if (!WithinPoleLines(_coords, theta, kHalfPi)) return;
    lam = 3.2004125807650623 * x / (1 + 2 * std::cos(theta) / std::cos(half_theta));
    if (!geodesy::NearUnitArcSin(0.585786437626905 * (t + std::sin(theta)), 1e-6, phi))
      FError = GIS_PROJ_ERROR_DOMAIN;
  }
  InverseEpilogue(_coords, lam, phi);
}

// Flat-polar parabolic --------------------------------------------------------------------------

namespace {

constexpr double kParabolicC = 0.9525793444156804;
constexpr double kParabolicX = 0.9258200997725514;
constexpr double kParabolicY = 3.401680257083045;
const double kParabolicPoleTheta = std::asin(kParabolicC);

}  // namespace

TGIS_CSProjFlatPolarParabolic::TGIS_CSProjFlatPolarParabolic(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeCylindrical, kWorldParameters, geodesy::Figures::SphereOnly,
            "(McBryde-Thomas)");
  TGIS_CSProjFlatPolarParabolic::PrepareParams();
}

void TGIS_CSProjFlatPolarParabolic::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjFlatPolarParabolic::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double theta = std::asin(kParabolicC * std::sin(phi));
  ForwardEpilogue(_coords, kParabolicX * lam * (2 * std::cos(2 * theta / 3) - 1),
                  kParabolicY * std::sin(theta / 3));
}

void TGIS_CSProjFlatPolarParabolic::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double a = 0, lam = 0, phi = 0;
  if (!geodesy::NearUnitArcSin(y / kParabolicY, 1e-8, a)) {
    FError = GIS_PROJ_ERROR_DOMAIN;
  } else {
    const double theta = 3 * a;
    if (!WithinPoleLines(_coords, theta, kParabolicPoleTheta)) return;
    lam = x / (kParabolicX * (2 * std::cos(2 * theta / 3) - 1));
    if (!geodesy::NearUnitArcSin(std::sin(theta) / kParabolicC, 1e-8, phi))
      FError = GIS_PROJ_ERROR_DOMAIN;
  }
  InverseEpilogue(_coords, lam, phi);
}

// Flat-polar sine 2 -----------------------------------------------------------------------------

TGIS_CSProjFlatPolarSine2::TGIS_CSProjFlatPolarSine2(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeCylindrical, kWorldParameters, geodesy::Figures::SphereOnly,
            "(McBryde-Thomas)");
  TGIS_CSProjFlatPolarSine2::PrepareParams();
}

void TGIS_CSProjFlatPolarSine2::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjFlatPolarSine2::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double c = 1.41546 * std::sin(phi);
  double theta = phi;
  Newton(theta, 1e-7, 11, [c](double t) {
    return (0.45503 * std::sin(t / 1.36509) + std::sin(t) - c) /
           (std::cos(t / 1.36509) / 3 + std::cos(t));
  });
  const double t = theta / 1.36509;
  ForwardEpilogue(_coords, 0.22248 * lam * (1 + 3 * std::cos(theta) / std::cos(t)),
                  1.44492 * std::sin(t));
}

void TGIS_CSProjFlatPolarSine2::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double t = SafeArcSin(y / 1.44492);
  const double theta = 1.36509 * t;
  if (!WithinPoleLines(_coords, theta, kHalfPi)) return;
  InverseEpilogue(_coords, x / (0.22248 * (1 + 3 * std::cos(theta) / std::cos(t))),
                  SafeArcSin((0.45503 * std::sin(t) + std::sin(theta)) / 1.41546));
}

// Putnins P2 ------------------------------------------------------------------------------------

namespace {

constexpr double kP2C = 0.6141848493043784;
constexpr double kP2X = 1.8949;
constexpr double kP2Y = 1.71848;

}  // namespace

TGIS_CSProjPutnins_P2::TGIS_CSProjPutnins_P2(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjPutnins_P2::PrepareParams();
}

void TGIS_CSProjPutnins_P2::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjPutnins_P2::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double p = kP2C * std::sin(phi);
  const double phi2 = phi * phi;
  double theta = phi * (0.615709 + phi2 * (0.00909953 + 0.0046292 * phi2));
  if (!Newton(theta, 1e-10, 11, [p](double t) {
        const double s = std::sin(t), c = std::cos(t);
        return (t + s * (c - 1) - p) / (1 + c * (c - 1) - s * s);
      }))
    theta = theta < 0 ? -kPi / 3 : kPi / 3;
  ForwardEpilogue(_coords, kP2X * lam * (std::cos(theta) - 0.5), kP2Y * std::sin(theta));
}

void TGIS_CSProjPutnins_P2::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double theta = SafeArcSin(y / kP2Y);
  if (!WithinPoleLines(_coords, theta, kPi / 3)) return;
  const double c = std::cos(theta);
  InverseEpilogue(_coords, x / (kP2X * (c - 0.5)),
                  SafeArcSin((theta + std::sin(theta) * (c - 1)) / kP2C));
}

// Putnins P3 and P3' ----------------------------------------------------------------------------

namespace {

constexpr double kP3C = 0.79788456;

}  // namespace

TGIS_CSProjPutnins_P3::TGIS_CSProjPutnins_P3(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjPutnins_P3::PrepareParams();
}

void TGIS_CSProjPutnins_P3::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjPutnins_P3::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  ForwardEpilogue(_coords, kP3C * lam * (1 - Q_A * phi * phi), kP3C * phi);
}

void TGIS_CSProjPutnins_P3::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double phi = y / kP3C;
  InverseEpilogue(_coords, x / (kP3C * (1 - Q_A * phi * phi)), phi);
}

TGIS_CSProjPutnins_P3p::TGIS_CSProjPutnins_P3p(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  Q_A = 0.2026423672;
}

// Putnins P4' and Werenskiold I -----------------------------------------------------------------

namespace {

// The forward's ratio of sin(theta) to sin(phi). The inverse divides by it: its rounded
// reciprocal, 1.13137085, stops the inverse 193 m short of the poles.
constexpr double kP4pRatio = 0.883883476;
const double kP4pPoleTheta = std::asin(kP4pRatio);

}  // namespace

TGIS_CSProjPutnins_P4p::TGIS_CSProjPutnins_P4p(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjPutnins_P4p::PrepareParams();
}

void TGIS_CSProjPutnins_P4p::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjPutnins_P4p::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double theta = SafeArcSin(kP4pRatio * std::sin(phi));
  ForwardEpilogue(_coords, Q_C_x * lam * std::cos(theta) / std::cos(theta / 3),
                  Q_C_y * std::sin(theta / 3));
}

void TGIS_CSProjPutnins_P4p::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double t = SafeArcSin(y / Q_C_y);
  if (!WithinPoleLines(_coords, 3 * t, kP4pPoleTheta)) return;
  InverseEpilogue(_coords, x * std::cos(t) / (Q_C_x * std::cos(3 * t)),
                  geodesy::PoleLineArcSin(std::clamp(std::sin(3 * t) / kP4pRatio, -1.0, 1.0)));
}

TGIS_CSProjWerenskiold_I::TGIS_CSProjWerenskiold_I(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  Q_C_x = 1.0;
  Q_C_y = 4.442882938;
}

// Putnins P5 and P5' ----------------------------------------------------------------------------

namespace {

constexpr double kP5C = 1.01346;
constexpr double kP5D = 1.2158542;

}  // namespace

TGIS_CSProjPutnins_P5::TGIS_CSProjPutnins_P5(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjPutnins_P5::PrepareParams();
}

void TGIS_CSProjPutnins_P5::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjPutnins_P5::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  ForwardEpilogue(_coords, kP5C * lam * (Q_A - Q_B * std::sqrt(1 + kP5D * phi * phi)), kP5C * phi);
}

void TGIS_CSProjPutnins_P5::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double phi = y / kP5C;
  InverseEpilogue(_coords, x / (kP5C * (Q_A - Q_B * std::sqrt(1 + kP5D * phi * phi))), phi);
}

TGIS_CSProjPutnins_P5p::TGIS_CSProjPutnins_P5p(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  Q_A = 1.5;
  Q_B = 0.5;
}

// Putnins P6 and P6' ----------------------------------------------------------------------------

namespace {

// How far from a pointed pole (radians) the angle is found from the series about the top, and
// how far below the pole's angle the series gives the latitude back: 0.01 below P6's top, 1e-4
// below the pole line of P6', where the slope keeps the series' first term.
constexpr double kPointedPoleReach = 0.5 * kDegree;
constexpr double kBelowTopReach = 0.01;
constexpr double kBelowPoleLineReach = 1e-4;
// Roundings (of the angle's size) the angle of a plane point on the pole line may carry.
constexpr double kPoleLineRoundings = 4;

// f(pole) - f(pole - u) for f(t) = (A - r) t - ln(t + r), r = sqrt(1 + t^2), by its series about
// the pole's angle, where r is `_r` and f' = A - 2r (0 at P6's top, where r = A/2: within 1e-11
// of itself for u up to 0.01), and its slope.
struct FallFromPole {
  FallFromPole(double _pole, double _r, double _a)
      : c1(_a - 2 * _r),
        c2(_pole / _r),
        c3(-1 / (3 * _r * _r * _r)),
        c4(-_pole / (4 * std::pow(_r, 5))),
        c5(1 / (20 * std::pow(_r, 5)) - _pole * _pole / (4 * std::pow(_r, 7))) {}
  double operator()(double _u) const {
    return _u * (c1 + _u * (c2 + _u * (c3 + _u * (c4 + _u * c5))));
  }
  double Slope(double _u) const {
    return c1 + _u * (2 * c2 + _u * (3 * c3 + _u * (4 * c4 + _u * 5 * c5)));
  }
  double c1, c2, c3, c4, c5;
};

}  // namespace

TGIS_CSProjPutnins_P6::TGIS_CSProjPutnins_P6(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjPutnins_P6::PrepareParams();
}

void TGIS_CSProjPutnins_P6::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
  Q_pole = AuxiliaryAngle(1);
  Q_pointed = Q_pole == std::sqrt(Q_A * Q_A / 4 - 1);
}

double TGIS_CSProjPutnins_P6::AuxiliaryAngle(double _s) const {
  const double target = Q_B * std::fabs(_s);
  const auto f = [this](double _t) {
    const double r = std::sqrt(1 + _t * _t);
    return (Q_A - r) * _t - std::log(_t + r);
  };
  // f rises from 0 up to its top where r = A/2; the poles lie at or just below the top (P6 at
  // the top itself, where Newton's slope vanishes), so the angle is bisected there: its
  // slope-free steps settle to the last digit wherever it lies.
  const double top = std::sqrt(Q_A * Q_A / 4 - 1);
  if (target >= f(top)) return std::copysign(top, _s);
  double lo = 0, hi = top;
  for (int i = 0; i < 200 && lo < hi; ++i) {
    const double mid = (lo + hi) / 2;
    if (mid <= lo || mid >= hi) break;
    (f(mid) < target ? lo : hi) = mid;
  }
  return std::copysign((lo + hi) / 2, _s);
}

double TGIS_CSProjPutnins_P6::BelowPointedPole(double _phi) const {
  const FallFromPole fall(Q_pole, Q_A / 2, Q_A);
  // B (1 - sin phi) from the colatitude, which keeps the digits 1 - sin phi has lost.
  const double half = (kHalfPi - std::fabs(_phi)) / 2;
  const double target = 2 * Q_B * std::sin(half) * std::sin(half);
  double u = std::sqrt(target / fall.c2);
  for (int i = 0; i < 4 && u > 0; ++i) u -= (fall(u) - target) / fall.Slope(u);
  return u;
}

void TGIS_CSProjPutnins_P6::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double p = Q_B * std::sin(phi);
  double theta = 1.10265779 * phi;
  // Next to P6's pointed poles, which lie at the top of f where Newton's slope vanishes, Newton's
  // steps and sin(phi) alike leave the angle centimetres off: there its distance below the top
  // is found from the colatitude (within 0.5 degree of the pole, 0.01 below the top).
  if (Q_pointed && kHalfPi - std::fabs(phi) < kPointedPoleReach) {
    theta = std::copysign(Q_pole - BelowPointedPole(phi), phi);
  } else if (!Newton(theta, 1e-10, 11, [this, p](double t) {
               const double r = std::sqrt(1 + t * t);
               return ((Q_A - r) * t - std::log(t + r) - p) / (Q_A - 2 * r);
             }) ||
             !(std::fabs(theta) <= Q_pole)) {
    theta = AuxiliaryAngle(std::sin(phi));
  }
  ForwardEpilogue(_coords, Q_C_x * lam * (Q_D - std::sqrt(1 + theta * theta)), Q_C_y * theta);
}

void TGIS_CSProjPutnins_P6::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double theta = y / Q_C_y;
  if (!WithinPoleLines(_coords, theta, Q_pole)) return;
  theta = std::clamp(theta, -Q_pole, Q_pole);
  const double r = std::sqrt(1 + theta * theta);
  const double u = Q_pole - std::fabs(theta);
  if (u < (Q_pointed ? kBelowTopReach : kBelowPoleLineReach)) {
    // Next to a pole the colatitude from the fall below the pole's angle, B (1 - sin phi),
    // which the sine itself has lost. Where f keeps a slope at the pole (the pole line of P6'),
    // the latitude keeps only the square root of the angle's rounding: an angle within that
    // rounding (of the plane point, the false origin) is the pole's, as the places nearer to it
    // have no other image.
    const double rounding = kPoleLineRoundings * std::numeric_limits<double>::epsilon() *
                            (Q_pole + std::fabs(P_y0 * P_ra) / Q_C_y);
    const FallFromPole fall(Q_pole, Q_pointed ? Q_A / 2 : std::sqrt(1 + Q_pole * Q_pole), Q_A);
    const double half = Q_pointed || u > rounding ? std::asin(std::sqrt(fall(u) / (2 * Q_B))) : 0;
    InverseEpilogue(_coords, x / (Q_C_x * (Q_D - r)), std::copysign(kHalfPi - 2 * half, theta));
    return;
  }
  // On the pole line the sine is 1 within rounding.
  const double s = std::clamp(((Q_A - r) * theta - std::log(theta + r)) / Q_B, -1.0, 1.0);
  InverseEpilogue(_coords, x / (Q_C_x * (Q_D - r)), std::asin(s));
}

TGIS_CSProjPutnins_P6p::TGIS_CSProjPutnins_P6p(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  Q_A = 6;
  Q_B = 5.61125;
  Q_C_x = 0.44329;
  Q_C_y = 0.80404;
  Q_D = 3;
  TGIS_CSProjPutnins_P6::PrepareParams();
}
