/*
 * Maps latitude to a distance from a cone's apex and longitude to an angle around it, on the
 * ellipsoid or, with P_es zero, on the sphere. PrepareParams turns the parallels and the origin
 * into Q_n, Q_c and Q_rho0, which both directions then read, so it has to run again after a
 * parameter changes. Q_rho holds just the radius of the point in hand. The one-parallel form sets
 * both parallels to the latitude of origin and reuses the same preparation.
 */
#include "geodesy/projections/lambert_conformal_conic.h"

#include "geodesy/angle_constants.h"
#include "geodesy/projections/cone_apex.h"

namespace {

// The farthest latitude towards the pole away from the apex that a point may have.
constexpr double kFarPoleReach = 89 * kDegree;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Two standard parallels

TGIS_CSProjLambertConformalConic::TGIS_CSProjLambertConformalConic(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeConic,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing,
             gppStandardParallel_1, gppStandardParallel_2, gppScaleFactor});
  FParameters.SetStandardParallel_1(20 * std::numbers::pi / 180);
  FParameters.SetStandardParallel_2(60 * std::numbers::pi / 180);
  TGIS_CSProjLambertConformalConic::PrepareParams();
}

void TGIS_CSProjLambertConformalConic::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  P_k0 = FParameters.GetScaleFactor();
  double phi1 = 0, phi2 = 0;
  if (!TakeConeParallels(phi1, phi2)) return;
  Q_phi1 = phi1;
  Q_phi2 = phi2;
  // A single parallel gives n = sin(phi1); the secant quotient would tend to 0/0 there, hence the
  // 1e-10 test. On a sphere, parallels of 20 and 60 degrees give 0.631 / 0.961 = 0.657, between
  // the two sines.
  double n = std::sin(phi1);
  const bool secant = std::fabs(phi1 - phi2) >= 1e-10;
  const bool polarOrigin = std::fabs(std::fabs(P_phi0) - kHalfPi) < 1e-10;
  if (P_es != 0) {
    P_e = std::sqrt(P_es);
    const double m1 = ParallelRadiusFactor(std::sin(phi1), std::cos(phi1), P_es);
    const double t1 = ConformalFactorT(phi1, std::sin(phi1), P_e);
    if (secant) {
      const double m2 = ParallelRadiusFactor(std::sin(phi2), std::cos(phi2), P_es);
      const double t2 = ConformalFactorT(phi2, std::sin(phi2), P_e);
      n = std::log(m1 / m2) / std::log(t1 / t2);
    }
    // Chosen so that n times the radius at phi1 equals m1, which makes the scale true there before
    // P_k0 is applied. A southern cone has n below 0, so Q_c and the radii are negative too.
    Q_c = m1 * std::pow(t1, -n) / n;
    Q_rho0 = polarOrigin
                 ? 0
                 : Q_c * std::pow(ConformalFactorT(P_phi0, std::sin(P_phi0), P_e), n);
  } else {
    // Here tan(phi / 2 + 45 degrees) stands where the ellipsoid has 1 / t, so the quotient and the
    // exponents are turned round.
    if (secant)
      n = std::log(std::cos(phi1) / std::cos(phi2)) /
          std::log(std::tan(phi2 / 2 + kQuarterPi) / std::tan(phi1 / 2 + kQuarterPi));
    Q_c = std::cos(phi1) * std::pow(std::tan(phi1 / 2 + kQuarterPi), n) / n;
    Q_rho0 = polarOrigin ? 0 : Q_c * std::pow(std::tan(P_phi0 / 2 + kQuarterPi), -n);
  }
  Q_n = n;
  SetValidityBounded(FParameters.GetCentralMeridian(), GIS_DEG_179_99, -GIS_DEG_179_99,
                     GIS_DEG_179_99, (phi1 + phi2) / 2, GIS_DEG_89_99, -GIS_DEG_89_99,
                     GIS_DEG_89_99);
  // The cone takes every point but the pole away from its apex: a point beyond the extent's
  // parallels is projected where it lies, not on the last parallel (which put a whole polar cap
  // on one line). Within a degree of the far pole a point lies hundreds of earth radii out (a
  // third of a million kilometres for France's cone), off any map: it is refused.
  TakeConeGlobe();
}

// The sign of Q_n tells which pole is the apex, so Q_n has to be set first.
void TGIS_CSProjLambertConformalConic::TakeConeGlobe() {
  ProjectBeyondValidity();
  if (Q_n > 0)
    RefuseBeyondLatitudes(-kFarPoleReach, kHalfPi);
  else
    RefuseBeyondLatitudes(-kHalfPi, kFarPoleReach);
}

void TGIS_CSProjLambertConformalConic::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  if (std::fabs(std::fabs(phi) - kHalfPi) < 1e-10) {
    // A product below 0 means the pole opposite the apex, where the radius grows without limit: n
    // = 0.657 takes +90 degrees to radius 0 and refuses -90.
    if (phi * Q_n <= 0) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    Q_rho = 0;
  } else if (P_es != 0) {
    Q_rho = Q_c * std::pow(ConformalFactorT(phi, std::sin(phi), P_e), Q_n);
  } else {
    Q_rho = Q_c * std::pow(std::tan(phi / 2 + kQuarterPi), -Q_n);
  }
  const double theta = Q_n * lam;
  // On a southern cone the negative radius and the negated angle cancel in x, so east stays
  // positive.
  ForwardEpilogue(_coords, P_k0 * Q_rho * std::sin(theta),
                  P_k0 * (Q_rho0 - Q_rho * std::cos(theta)));
}

void TGIS_CSProjLambertConformalConic::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  // Q_rho0 and Q_c are kept without the scale factor, so it comes off first.
  x /= P_k0;
  y /= P_k0;
  const auto [rho, lam] = geodesy::FromConeApex(x, y, Q_rho0, Q_n);
  Q_rho = rho;
  double phi;
  if (Q_rho == 0) {
    phi = Q_n > 0 ? kHalfPi : -kHalfPi;
  } else {
    // The radius must carry the sign of Q_c: a negative ratio under a fractional power gives NaN.
    if (P_es != 0) {
      phi = LatitudeFromConformalT(std::pow(Q_rho / Q_c, 1 / Q_n), P_e);
      if (phi == GIS_PROJ_INVALID) {
        Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
        return;
      }
    } else {
      phi = 2 * std::atan(std::pow(Q_c / Q_rho, 1 / Q_n)) - kHalfPi;
    }
  }
  InverseEpilogue(_coords, lam, phi);
}

// ---------------------------------------------------------------------------------------------
// One standard parallel

TGIS_CSProjLambertConformalConic_1SP::TGIS_CSProjLambertConformalConic_1SP(int _epsg,
                                                                           std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FParametersSet = {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing,
                    gppScaleFactor};
  // An origin on the equator would make n = sin(0) = 0, and Q_c divides by n.
  FParameters.SetLatitudeOfOrigin(kQuarterPi);
  TGIS_CSProjLambertConformalConic_1SP::PrepareParams();
}

void TGIS_CSProjLambertConformalConic_1SP::PrepareParams() {
  const double phi0 = FParameters.GetLatitudeOfOrigin();
  FParameters.SetStandardParallel_1(phi0);
  FParameters.SetStandardParallel_2(phi0);
  TGIS_CSProjLambertConformalConic::PrepareParams();
  // When the parallels are refused, Q_n is not renewed, and TakeConeGlobe goes by its sign.
  if (bParamsUnusable) return;
  const double latMin = phi0 >= 0 ? -GIS_DEG_84_99 : -GIS_DEG_89_99;
  const double latMax = phi0 >= 0 ? GIS_DEG_89_99 : GIS_DEG_84_99;
  SetValidityLatitudeBounded(FParameters.GetCentralMeridian(), GIS_DEG_179_99, phi0,
                             GIS_DEG_89_99, latMin, latMax);
  TakeConeGlobe();
}

// ---------------------------------------------------------------------------------------------
// West oriented

TGIS_CSProjLambertConformalConicWestOriented::TGIS_CSProjLambertConformalConicWestOriented(
    int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetAxisSigns(-1, 1);
}
