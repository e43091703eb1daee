#include "geodesy/projections/oblique_stereographic.h"

#include "geodesy/angle_constants.h"
#include "geodesy/projections/place_from_centre.h"

namespace {

// ((1 - v)/(1 + v))^p.
double SR(double _v, double _p) { return std::pow((1 - _v) / (1 + _v), _p); }

}  // namespace

TGIS_CSProjObliqueStereographic::TGIS_CSProjObliqueStereographic(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(
      gisProjectionTypeAzimuthal,
      {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing, gppScaleFactor},
      geodesy::Figures::EllipsoidOnly, "(Rousilhe)");
  TGIS_CSProjObliqueStereographic::PrepareParams();
}

void TGIS_CSProjObliqueStereographic::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  P_k0 = FParameters.GetScaleFactor();
  const double e = P_e, es = e * e;
  const double sinphi0 = std::sin(P_phi0), cosphi0 = std::cos(P_phi0);
  Q_en_e = e;
  const double R = std::sqrt(1 - es) / (1 - es * sinphi0 * sinphi0);
  Q_en_C = std::sqrt(1 + es * std::pow(cosphi0, 4) / (1 - es));
  Q_phic0 = std::asin(sinphi0 / Q_en_C);
  Q_en_ratexp = Q_en_C * e * 0.5;
  // At a pole both tangents vanish (south) or overflow (north) while their ratio tends to 1.
  const bool polar = std::fabs(std::fabs(P_phi0) - kHalfPi) < 1e-10;
  const double tangents = polar ? 1
                                : std::tan(Q_phic0 / 2 + kQuarterPi) /
                                      std::pow(std::tan(P_phi0 / 2 + kQuarterPi), Q_en_C);
  Q_en_K = tangents / SR(e * sinphi0, Q_en_ratexp);
  Q_sinc0 = std::sin(Q_phic0);
  Q_cosc0 = std::cos(Q_phic0);
  Q_r2 = 2 * R;
  SetValidityBounded(FParameters.GetCentralMeridian(), GIS_DEG_89_99, -GIS_DEG_179_99,
                     GIS_DEG_179_99, 0, GIS_DEG_89_99, -GIS_DEG_89_99, GIS_DEG_89_99);
  // The double projection takes the whole globe but the point opposite the origin, which goes
  // out of the plane and is refused there.
  ProjectBeyondValidity();
}

void TGIS_CSProjObliqueStereographic::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double chi = 2 * std::atan(Q_en_K * std::pow(std::tan(phi / 2 + kQuarterPi), Q_en_C) *
                                   SR(Q_en_e * std::sin(phi), Q_en_ratexp)) -
                     kHalfPi;
  // A pole is one place whatever its longitude: it is taken on the central meridian.
  const double L = std::fabs(phi) == kHalfPi ? 0 : Q_en_C * lam;
  // Past half a turn of the conformal sphere's longitude (next to the meridian opposite the
  // origin) the scaled longitudes overlap another place's: refused.
  if (std::fabs(L) > std::numbers::pi) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  const double sinchi = std::sin(chi), coschi = std::cos(chi), cosL = std::cos(L);
  // The point opposite the origin lies at infinity (beyond rounding, the frame refuses what
  // lies too far).
  const double toward = 1 + Q_sinc0 * sinchi + Q_cosc0 * coschi * cosL;
  if (!(toward > 0)) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  const double k = P_k0 * Q_r2 / toward;
  ForwardEpilogue(_coords, k * coschi * std::sin(L),
                  k * (Q_cosc0 * sinchi - Q_sinc0 * coschi * cosL));
}

void TGIS_CSProjObliqueStereographic::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  x /= P_k0;
  y /= P_k0;
  const double rho = std::hypot(x, y);
  double chi = Q_phic0, L = 0;
  if (rho != 0) {
    const double c = 2 * std::atan2(rho, Q_r2);
    const double sinc = std::sin(c), cosc = std::cos(c);
    const geodesy::SpherePlace place =
        geodesy::PlaceFromCentre(sinc, cosc, x / rho, y / rho, Q_sinc0, Q_cosc0);
    chi = place.phi;
    L = place.lam;
  }
  const double lam = L / Q_en_C;
  const double n = std::pow(std::tan(chi / 2 + kQuarterPi) / Q_en_K, 1 / Q_en_C);
  double phi = chi;
  for (int i = 0; i < 20; ++i) {
    const double next = 2 * std::atan(n * SR(Q_en_e * std::sin(phi), -Q_en_e / 2)) - kHalfPi;
    if (std::fabs(next - phi) < 1e-14) {
      InverseEpilogue(_coords, lam, next);
      return;
    }
    phi = next;
  }
  Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
}
