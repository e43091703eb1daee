/*
 * Projects longitude and latitude to the Bonne plane and back, drawing parallels as arcs about one
 * apex on the central meridian. PrepareParams turns the standard parallel into the constants that
 * both directions read, so it must run before either. A nonzero P_es selects the ellipsoid's
 * formulas, zero the sphere's. The two derived classes reuse all this, one with reversed axes, the
 * other with the standard parallel fixed at the pole.
 */
#include "geodesy/projections/bonne.h"

#include "geodesy/angle_constants.h"

TGIS_CSProjBonne::TGIS_CSProjBonne(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeConic,
            {gppCentralMeridian, gppFalseEasting, gppFalseNorthing, gppStandardParallel_1});
  FParameters.SetStandardParallel_1(30 * kDegree);
  TGIS_CSProjBonne::PrepareParams();
}

void TGIS_CSProjBonne::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  const double phi1 = FParameters.GetStandardParallel_1();
  // At the equator the sine of phi1 vanishes and the apex would lie infinitely far away.
  if (std::fabs(phi1) < 1e-10) {
    RejectParameters();
    return;
  }
  Q_phi1 = phi1;
  if (P_es != 0) {
    const double s = std::sin(phi1), c = std::cos(phi1);
    Q_en = MeridianCoefficients(P_es);
    Q_m1 = MeridianDistance(phi1, s, c, Q_en);
    Q_am1 = c / (std::sqrt(1 - P_es * s * s) * s);
  } else {
    // At a pole the cotangent is set to exactly 0, which puts the apex at y = 0.
    Q_cphi1 = std::fabs(phi1) + 1e-10 >= kHalfPi ? 0 : 1 / std::tan(phi1);
  }
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjBonne::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double s = std::sin(phi), c = std::cos(phi);
  double x = 0, y = 0;
  if (P_es != 0) {
    const double rho = Q_am1 + Q_m1 - MeridianDistance(phi, s, c, Q_en);
    // The cone's apex (Werner's pole, the centre of its map) has no direction.
    if (std::fabs(rho) > 1e-10) {
      // E is the arc along the parallel divided by its radius, so distances along each parallel
      // stay true.
      const double E = c * lam / (rho * std::sqrt(1 - P_es * s * s));
      x = rho * std::sin(E);
      y = Q_am1 - rho * std::cos(E);
    } else {
      y = Q_am1;
    }
  } else {
    // With phi1 at 30 degrees and phi = 0, rho = 1.7321 + 0.5236 = 2.2557; on the central meridian
    // y is then -0.5236, the true arc.
    const double rho = Q_cphi1 + Q_phi1 - phi;
    if (std::fabs(rho) > 1e-10) {
      const double E = lam * c / rho;
      x = rho * std::sin(E);
      y = Q_cphi1 - rho * std::cos(E);
    } else {
      y = Q_cphi1;
    }
  }
  ForwardEpilogue(_coords, x, y);
}

void TGIS_CSProjBonne::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double lam = 0, phi;
  if (P_es != 0) {
    // With a southern standard parallel the parallels' radii are negative: the point lies
    // opposite its direction from the apex.
    const double side = Q_phi1 < 0 ? -1 : 1;
    const double yp = side * (Q_am1 - y);
    const double rho = side * std::hypot(x, yp);
    phi = InverseMeridianDistance(Q_am1 + Q_m1 - rho, P_es, Q_en);
    const double s = std::sin(phi);
    // At a pole the longitude stays 0, as the division by cos(phi) has no meaning there.
    if (std::fabs(phi) < kHalfPi)
      lam = rho * std::atan2(side * x, yp) * std::sqrt(1 - P_es * s * s) / std::cos(phi);
    else if (std::fabs(std::fabs(phi) - kHalfPi) > 1e-10)
      FError = GIS_PROJ_ERROR_DOMAIN;
  } else {
    const double side = Q_phi1 < 0 ? -1 : 1;
    const double yp = side * (Q_cphi1 - y);
    const double rho = side * std::hypot(x, yp);
    phi = Q_cphi1 + Q_phi1 - rho;
    if (std::fabs(phi) - kHalfPi > 1e-10)
      FError = GIS_PROJ_ERROR_DOMAIN;
    else if (std::fabs(std::fabs(phi) - kHalfPi) > 1e-10)
      lam = rho * std::atan2(side * x, yp) / std::cos(phi);
  }
  InverseEpilogue(_coords, lam, phi);
}

TGIS_CSProjBonneSouthOriented::TGIS_CSProjBonneSouthOriented(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetAxisSigns(-1, -1);
}

TGIS_CSProjWerner::TGIS_CSProjWerner(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FParametersSet = {gppCentralMeridian, gppFalseEasting, gppFalseNorthing};
  // The base constructor prepared for 30 degrees, so the constants are derived again for the pole.
  FParameters.SetStandardParallel_1(kHalfPi);
  TGIS_CSProjBonne::PrepareParams();
}
