#include "geodesy/projections/van_der_grinten.h"

#include "geodesy/angle_constants.h"
#include "geodesy/projections/world_parameters.h"

// II, III and IV have no inverse and keep the base's whole-world extent.

namespace {

constexpr double kTol = 1e-10;
// Within this share of the central meridian's or equator's reach the closed forms subtract
// nearly equal large numbers (the circles there are nearly straight); the crossing of the
// circles is found step by step instead, which converges fastest exactly there.
constexpr double kNearStraight = 0.25;

// The crossing of a meridian's circle and a parallel's circle in units where the poles lie at
// (0, +-1): the meridian's passes through the poles and (_e, 0) with its centre on the x axis,
// the parallel's through (0, _y0) with its centre on the y axis and curvature _k. Each is
// taken as its sagitta, which keeps every digit where the circles are nearly straight. False
// when the steps do not settle.
bool CircleCrossing(double _e, double _y0, double _k, double& _x, double& _y) {
  const double km = 2 * _e / (1 + _e * _e);
  _x = _e;
  _y = _y0;
  for (int i = 0; i < 200; ++i) {
    const double kx = _k * _x;
    if (!(kx <= 1)) return false;
    const double y = _y0 + _k * _x * _x / (1 + std::sqrt(1 - kx * kx));
    const double ky = km * y;
    if (!(ky <= 1)) return false;
    const double x = _e - km * y * y / (1 + std::sqrt(1 - ky * ky));
    const bool settled = std::fabs(x - _x) <= 1e-15 * std::fabs(x) &&
                         std::fabs(y - _y) <= 1e-15 * std::fabs(y);
    _x = x;
    _y = y;
    if (settled) return true;
  }
  return false;
}

// The curvature of a circle centred on the y axis through (0, y0) and a point _rise above y0 at
// the squared abscissa _xb2.
double Curvature(double _xb2, double _rise) { return 2 * _rise / (_xb2 + _rise * _rise); }

// Van der Grinten I's parallel of p = |phi| / (pi/2) in units of pi: through the central
// meridian at tan(theta/2), theta = asin p, and the bounding circle at height p / (2 - p).
void GrintenParallel(double _p, double& _y0, double& _k) {
  const double q = std::sqrt(1 - _p * _p);
  _y0 = _p / (1 + q);
  // p / (2 - p) - tan(theta / 2), and the squared abscissa 1 - (p / (2 - p))^2 there.
  const double rise = _p * _p * (1 + q - _p) / ((2 - _p) * (1 + q) * (1 + q));
  _k = Curvature(4 * (1 - _p) / ((2 - _p) * (2 - _p)), rise);
}

}  // namespace

// Van der Grinten I -----------------------------------------------------------------------------

TGIS_CSProjVanDerGrinten_I::TGIS_CSProjVanDerGrinten_I(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous, kWorldParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjVanDerGrinten_I::PrepareParams();
}

void TGIS_CSProjVanDerGrinten_I::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
  // The circle takes the whole globe: the poles go to the top and bottom of it, not to the
  // parallels 0.01 degree short of them.
  ProjectBeyondValidity();
}

void TGIS_CSProjVanDerGrinten_I::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  double p = std::fabs(phi / kHalfPi);
  if (p - kTol > 1) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  p = std::min(p, 1.0);
  double x = 0, y = 0;
  const bool pole = std::fabs(p - 1) < kTol;
  double cx = 0, cy = 0;
  bool crossed = false;
  if (!pole && (std::fabs(lam / kPi) < kNearStraight || p < kNearStraight)) {
    double y0, k;
    GrintenParallel(p, y0, k);
    crossed = CircleCrossing(std::fabs(lam / kPi), y0, k, cx, cy);
  }
  if (pole) {
    y = kPi * std::tan(std::asin(p) / 2);
    if (phi < 0) y = -y;
  } else if (crossed) {
    x = std::copysign(kPi * cx, lam);
    y = std::copysign(kPi * cy, phi);
  } else {
    const double a = 0.5 * std::fabs(kPi / lam - lam / kPi);
    const double root = std::sqrt(1 - p * p);
    const double g = root / (p + root - 1);
    const double pp = (g * (2 / p - 1)) * (g * (2 / p - 1));
    const double q = g - pp;
    const double s = pp + a * a;
    x = kPi * (a * q + std::sqrt(a * a * q * q - s * (g * g - pp))) / s;
    if (lam < 0) x = -x;
    const double ax = std::fabs(x / kPi);
    const double t = 1 - ax * (ax + 2 * a);
    if (t < -kTol) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    if (t > 0) y = kPi * std::sqrt(t);
    if (phi < 0) y = -y;
  }
  ForwardEpilogue(_coords, x, y);
}

void TGIS_CSProjVanDerGrinten_I::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  // In units of pi: the map is the unit disc.
  const double ax = std::fabs(x / kPi), ay = std::fabs(y / kPi);
  const double r2 = ax * ax + ay * ay;
  if (r2 > 1 + kTol) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  // The meridian: the circle through the poles and the point, centred at (m, 0) on the x axis,
  // meets the equator at m + sqrt(m^2 + 1), taken without cancelling.
  double e = 0;
  if (ax > 0) {
    const double m = (r2 - 1) / (2 * ax);
    const double root = std::sqrt(m * m + 1);
    e = m < 0 ? 1 / (root - m) : m + root;
  }
  // The parallel: the one whose circle passes through the point. Higher parallels cross the
  // point's abscissa higher up (or end before it), so the latitude is bisected to its last
  // digit.
  double lo = 0, hi = 1;
  if (ay > 0) {
    for (int i = 0; i < 200; ++i) {
      const double mid = (lo + hi) / 2;
      if (mid <= lo || mid >= hi) break;
      double y0, k;
      GrintenParallel(mid, y0, k);
      const double kx = k * ax;
      const bool above = !(kx <= 1) || y0 + k * ax * ax / (1 + std::sqrt(1 - kx * kx)) > ay;
      (above ? hi : lo) = mid;
    }
  } else {
    hi = 0;
  }
  InverseEpilogue(_coords, std::copysign(kPi * e, x), std::copysign(kHalfPi * (lo + hi) / 2, y));
}

// Van der Grinten II and III --------------------------------------------------------------------

TGIS_CSProjVanDerGrinten_II::TGIS_CSProjVanDerGrinten_II(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous, kWorldParameters, geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  PrepareParams();
}

void TGIS_CSProjVanDerGrinten_II::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double b = std::fabs(2 * phi / kPi);
  const double c = 1 - b * b >= 0 ? std::sqrt(1 - b * b) : 0;
  double x = 0, y;
  if (std::fabs(lam) < kTol) {
    y = kPi * b / (1 + c);
  } else {
    // Near the central meridian a grows without bound; each difference of nearly equal
    // terms below is taken in a form that keeps its digits.
    const double a = 0.5 * std::fabs(kPi / lam - lam / kPi);
    if (Q_mode == 1) {
      const double x1 = b / (1 + c);
      // sqrt(a^2 + 1 - x1^2) - a.
      x = kPi * (1 - x1 * x1) / (std::sqrt(a * a + 1 - x1 * x1) + a);
      y = kPi * x1;
    } else {
      // x1 = (c sqrt(1 + a^2) - a c^2) / (1 + a^2 b^2) and y = sqrt(1 - x1 (x1 + 2a)), with
      // 1 - c^2 = b^2: the equator lies on y = 0 exactly, not a fixed margin north of it.
      const double root = std::sqrt(1 + a * a);
      x = kPi * c / (root + a * c);
      y = kPi * b * root / (root + a * c);
    }
    if (lam < 0) x = -x;
  }
  ForwardEpilogue(_coords, x, phi < 0 ? -y : y);
}

TGIS_CSProjVanDerGrinten_III::TGIS_CSProjVanDerGrinten_III(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  Q_mode = 1;
}

// Van der Grinten IV ----------------------------------------------------------------------------

TGIS_CSProjVanDerGrinten_IV::TGIS_CSProjVanDerGrinten_IV(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous, kWorldParameters, geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  PrepareParams();
}

void TGIS_CSProjVanDerGrinten_IV::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  if (std::fabs(phi) < kTol) {
    ForwardEpilogue(_coords, lam, 0);
    return;
  }
  if (std::fabs(lam) < kTol || std::fabs(std::fabs(phi) - kHalfPi) < kTol) {
    ForwardEpilogue(_coords, 0, phi);
    return;
  }
  const double b = std::fabs(2 * phi / kPi);
  const double b2 = b * b;
  // b's distance below the pole's 1 from the colatitude, and the terms that vanish at the pole
  // written in it: next to a pole c, 1 - b^2 and the root's two parts shrink with it, and their
  // differences taken from b would keep only its last digits (a quarter of a millimetre at 1e-6
  // degree from the pole).
  const double e = (kHalfPi - std::fabs(phi)) / kHalfPi;
  const double shrink = e * (2 - e);  // 1 - b^2
  // (b (8 - b (b^2 + 2)) - 5) / (2 b^2 (b - 1)) with the factor b - 1 divided out: its numerator
  // 5 - b (3 + b (1 + b)) is e (8 - e (4 - e)).
  const double c = e * (8 - e * (4 - e)) / (2 * b2);
  const double c2 = c * c;
  const double dd = 2 * lam / kPi;
  if (std::fabs(dd) < 2 * kNearStraight || b < kNearStraight) {
    // In units of pi/2 the parallel crosses the central meridian at b and the meridian of 90
    // degrees (the circle of radius 1) (1 - b^2) / (2 (b + c)) higher, at the squared abscissa
    // (1 - b^2) (u^2 - 1) / (u + b)^2, u = b + 2c.
    const double u = b + 2 * c;
    const double k =
        Curvature((1 - b2) * (u * u - 1) / ((u + b) * (u + b)), (1 - b2) / (2 * (b + c)));
    double cx, cy;
    if (CircleCrossing(std::fabs(dd), b, k, cx, cy)) {
      ForwardEpilogue(_coords, std::copysign(kHalfPi * cx, lam), std::copysign(kHalfPi * cy, phi));
      return;
    }
  }
  double d = std::sqrt((dd + 1 / dd) * (dd + 1 / dd) - 4);
  if (std::fabs(lam) < kHalfPi) d = -d;
  const double m = (b + c) * (b + c);
  // m (b^2 + c^2 d^2 - 1) + (1 - b^2) (b^2 (t^2 + 4 c^2) + c^2 (12 b c + 4 c^2)), t = b + 3c,
  // with the parts in 1 - b^2 gathered.
  const double root =
      m * c2 * d * d + shrink * (-b2 * shrink + 2 * b * c * (3 * b2 - 1) + c2 * (13 * b2 - 1) +
                                 12 * b * c2 * c + 4 * c2 * c2);
  const double x1 = (d * (2 * c * (b + c) - shrink) + 2 * std::sqrt(root)) / (4 * m + d * d);
  const double x = kHalfPi * x1;
  const double y = kHalfPi * std::sqrt(1 + d * std::fabs(x1) - x1 * x1);
  ForwardEpilogue(_coords, lam < 0 ? -x : x, phi < 0 ? -y : y);
}
