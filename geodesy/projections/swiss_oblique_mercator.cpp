#include "geodesy/projections/swiss_oblique_mercator.h"

#include "geodesy/angle_constants.h"

namespace {

constexpr double kDeg44_99 = 0.785223630472249;

// Isometric latitude of the sphere.
double L(double _phi) { return std::log(std::tan(kQuarterPi + _phi / 2)); }

}  // namespace

TGIS_CSProjSwissObliqueMercator::TGIS_CSProjSwissObliqueMercator(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeCylindrical,
            {gppFalseEasting, gppFalseNorthing, gppScaleFactor, gppLongitudeOfCenter,
             gppLatitudeOfCenter},
            geodesy::Figures::EllipsoidOnly);
  FParameters.SetLongitudeOfCenter(7.4395375 * kDegree);
  FParameters.SetLatitudeOfCenter(46.952191667 * kDegree);
  FParameters.SetFalseEasting(600000);
  FParameters.SetFalseNorthing(200000);
  FParameters.SetScaleFactor(1);
  TGIS_CSProjSwissObliqueMercator::PrepareParams();
}

void TGIS_CSProjSwissObliqueMercator::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  P_lam0 = FParameters.GetLongitudeOfCenter();
  P_phi0 = FParameters.GetLatitudeOfCenter();
  P_k0 = FParameters.GetScaleFactor();
  const double cp = std::cos(P_phi0);
  Q_hlf_e = P_e / 2;
  Q_c = std::sqrt(1 + P_es * cp * cp * cp * cp * P_rone_es);
  Q_sinp0 = std::sin(P_phi0) / Q_c;
  const double chi0 = SafeArcSin(Q_sinp0);
  Q_cosp0 = std::cos(chi0);
  const double sp = P_e * std::sin(P_phi0);
  Q_K = L(chi0) - Q_c * (L(P_phi0) - Q_hlf_e * std::log((1 + sp) / (1 - sp)));
  Q_kR = P_k0 * std::sqrt(P_one_es) / (1 - sp * sp);
  SetValidityLatitudeBounded(P_lam0, kDeg44_99, P_phi0, kDeg44_99, -GIS_DEG_89_99, GIS_DEG_89_99);
  // The formulas hold over the whole globe but for the oblique poles, which lie at infinity.
  ProjectBeyondValidity();
}

void TGIS_CSProjSwissObliqueMercator::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double sp = P_e * std::sin(phi);
  const double chi =
      2 * std::atan(std::exp(Q_c * (L(phi) - Q_hlf_e * std::log((1 + sp) / (1 - sp))) + Q_K)) -
      kHalfPi;
  // A pole is one place whatever its longitude: it is taken on the centre's meridian, and its
  // longitude along the oblique equator is then 0 or half a turn by the side of the centre it
  // lies on, not the sign of a vanishing sine.
  const double lamc = std::fabs(phi) == kHalfPi ? 0 : Q_c * lam;
  // Past half a turn of the conformal sphere's longitude (next to the meridian opposite the
  // centre) its scaled longitudes overlap: refused.
  if (std::fabs(lamc) > std::numbers::pi) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  const double cosChi = std::cos(chi);
  const double chi1 = SafeArcSin(Q_cosp0 * std::sin(chi) - Q_sinp0 * cosChi * std::cos(lamc));
  // The longitude along the oblique equator from both its sine and cosine: the hemisphere
  // beyond a quarter turn from the centre lies beyond, not folded back onto the near one.
  const double lam1 = std::atan2(cosChi * std::sin(lamc),
                                 Q_sinp0 * std::sin(chi) + Q_cosp0 * cosChi * std::cos(lamc));
  ForwardEpilogue(_coords, Q_kR * lam1, Q_kR * L(chi1));
}

void TGIS_CSProjSwissObliqueMercator::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double chi1 = 2 * (std::atan(std::exp(y / Q_kR)) - kQuarterPi);
  const double lam1 = x / Q_kR;
  // Beyond half a turn along the oblique equator no place has an image.
  if (std::fabs(lam1) - std::numbers::pi > 1e-12) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  const double cosChi1 = std::cos(chi1);
  // The longitude from both its sine and cosine: a place past the pole from the centre is not
  // folded back onto the centre's side. The latitude from an arc tangent of the place's
  // coordinates, which keeps its digits next to a pole where an arc sine of its sine does not.
  const double east = cosChi1 * std::sin(lam1);
  const double toward = Q_cosp0 * cosChi1 * std::cos(lam1) - Q_sinp0 * std::sin(chi1);
  const double chi = std::atan2(Q_cosp0 * std::sin(chi1) + Q_sinp0 * cosChi1 * std::cos(lam1),
                                std::hypot(east, toward));
  const double lamc = std::atan2(east, toward);
  if (std::fabs(chi) >= kHalfPi - 1e-12) {
    InverseEpilogue(_coords, 0, std::copysign(kHalfPi, chi));
    return;
  }
  const double con = (Q_K - L(chi)) / Q_c;
  double phi = chi;
  bool converged = false;
  for (int i = 0; i < 5 && !converged; ++i) {
    const double es = P_e * std::sin(phi);
    const double delta = (con + L(phi) - Q_hlf_e * std::log((1 + es) / (1 - es))) * (1 - es * es) *
                         std::cos(phi) * P_rone_es;
    phi -= delta;
    converged = std::fabs(delta) < 1e-10;
  }
  if (!converged) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  InverseEpilogue(_coords, lamc / Q_c, phi);
}
