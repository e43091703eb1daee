#include "geodesy/projections/van_der_grinten.h"

#include "geodesy/angle_constants.h"
#include "geodesy/projections/world_parameters.h"

// II, III and IV have no inverse and keep the base's whole-world extent.

namespace {

constexpr double kTol = 1e-10;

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
  if (std::fabs(phi) <= kTol) {
    x = lam;
  } else if (std::fabs(lam) <= kTol || std::fabs(p - 1) < kTol) {
    y = kPi * std::tan(std::asin(p) / 2);
    if (phi < 0) y = -y;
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
  constexpr double pi2 = kPi * kPi;
  const double x2 = x * x;
  double lam = 0, phi = 0;
  if (std::fabs(y) < kTol) {
    if (std::fabs(x) > kTol)
      lam = 0.5 * (x2 - pi2 + std::sqrt(x2 * x2 + 2 * pi2 * (x2 + pi2 / 2))) / x;
  } else {
    const double ay = std::fabs(y), y2 = y * y, r = x2 + y2;
    const double c1 = -kPi * ay * (r + pi2);
    const double c3 = r * r + 2 * kPi * (ay * r + kPi * (y2 + kPi * (ay + kHalfPi)));
    const double c2 = (c1 + pi2 * (r - 3 * y2)) / c3;
    const double c0 = kPi * ay;
    const double al = c1 / c3 - c2 * c2 / 3;
    const double m = 2 * std::sqrt(-al / 3);
    const double d = 3 * ((2.0 / 27) * c2 * c2 * c2 + (c0 * c0 - c2 * c1 / 3) / c3) / (al * m);
    if (std::fabs(d) - kTol > 1) {
      FError = GIS_PROJ_ERROR_DOMAIN;
    } else {
      const double delta = std::fabs(d) > 1 ? (d > 0 ? 0 : kPi) : std::acos(d);
      phi = kPi * (m * std::cos(delta / 3 + 4 * kPi / 3) - c2 / 3);
      if (y < 0) phi = -phi;
      const double t = r * r + 2 * pi2 * (x2 - y2 + pi2 / 2);
      if (std::fabs(x) > kTol) lam = 0.5 * (r - pi2 + (t <= 0 ? 0 : std::sqrt(t))) / x;
    }
  }
  InverseEpilogue(_coords, lam, phi);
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
    const double a = 0.5 * std::fabs(kPi / lam - lam / kPi);
    if (Q_mode == 1) {
      const double x1 = b / (1 + c);
      x = kPi * (std::sqrt(a * a + 1 - x1 * x1) - a);
      y = kPi * x1;
    } else {
      const double x1 = (c * std::sqrt(1 + a * a) - a * c * c) / (1 + a * a * b * b);
      x = kPi * x1;
      y = kPi * std::sqrt(1 + kTol - x1 * (x1 + 2 * a));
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
  const double c = (b * (8 - b * (b2 + 2)) - 5) * 0.5 / (b2 * (b - 1));
  const double c2 = c * c;
  const double dd = 2 * lam / kPi;
  double d = std::sqrt((dd + 1 / dd) * (dd + 1 / dd) - 4);
  if (std::fabs(lam) < kHalfPi) d = -d;
  const double m = (b + c) * (b + c);
  const double t = b + 3 * c;
  const double x1 =
      (d * (m + c2 - 1) +
       2 * std::sqrt(m * (b2 + c2 * d * d - 1) +
                     (1 - b2) * (b2 * (t * t + 4 * c2) + c2 * (12 * b * c + 4 * c2)))) /
      (4 * m + d * d);
  const double x = kHalfPi * x1;
  const double y = kHalfPi * std::sqrt(1 + d * std::fabs(x1) - x1 * x1);
  ForwardEpilogue(_coords, lam < 0 ? -x : x, phi < 0 ? -y : y);
}
