/*
 * Computes three spherical world projections with closed formulas. Each conversion begins with a
 * prologue that supplies the longitude difference and latitude, or the plane point, and returns at
 * once if the prologue refuses; an epilogue then turns the result into the caller's coordinates.
 * Lagrange and Hammer also read shape constants that their PrepareParams fills, so the
 * constructors call it before a point can arrive.
 */
#include "geodesy/projections/gall_lagrange_hammer.h"

#include "geodesy/angle_constants.h"

// Lagrange and Hammer have no inverse and keep the base's whole-world extent.

namespace {

constexpr TGIS_CSProjParameterSet kOriginParameters{gppCentralMeridian, gppLatitudeOfOrigin,
                                                    gppFalseEasting, gppFalseNorthing};

}  // namespace

// Gall stereographic ----------------------------------------------------------------------------

TGIS_CSProjGallStereographic::TGIS_CSProjGallStereographic(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FRepeatsEachTurn = true;
  SetTraits(gisProjectionTypeCylindrical, {gppCentralMeridian, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly);
  TGIS_CSProjGallStereographic::PrepareParams();
}

void TGIS_CSProjGallStereographic::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  // The extent is centred on the central meridian, so it has to be set anew whenever the
  // parameters are prepared.
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjGallStereographic::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  // The factors are cos 45° and 1 + cos 45°, which keep the parallels of 45 degrees at true
  // length. A pole lands at y = 1.7071, because tan(phi / 2) is 1 there.
  ForwardEpilogue(_coords, 0.7071067811865476 * lam, 1.7071067811865475 * std::tan(phi / 2));
}

void TGIS_CSProjGallStereographic::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  // These factors are the reciprocals of the forward's, 1 / 0.7071 and 1 / 1.7071: change both
  // pairs together.
  InverseEpilogue(_coords, 1.4142135623730951 * x, 2 * std::atan(0.585786437626905 * y));
}

// Lagrange --------------------------------------------------------------------------------------

TGIS_CSProjLagrange::TGIS_CSProjLagrange(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous, kOriginParameters, geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  TGIS_CSProjLagrange::PrepareParams();
}

void TGIS_CSProjLagrange::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  // The shape W is 1 and the standard parallel 0.5 rad, both fixed.
  Q_rw = 1;
  Q_hrw = 0.5 * Q_rw;
  const double s = std::sin(0.5);
  // Chosen so that v is 1 at the standard parallel, which puts that parallel on y = 0. Q_a1 is
  // about 0.593, and the equator crosses the central meridian at y = -0.51.
  Q_a1 = std::pow((1 - s) / (1 + s), Q_hrw);
}

void TGIS_CSProjLagrange::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  // At the poles the power below would divide by zero or give v = 0. The limit of (v - 1/v) / c is
  // 2 or -2 there, whatever the longitude.
  if (std::fabs(std::fabs(phi) - kHalfPi) < 1e-10) {
    ForwardEpilogue(_coords, 0, phi < 0 ? -2 : 2);
    return;
  }
  const double s = std::sin(phi);
  const double v = Q_a1 * std::pow((1 + s) / (1 - s), Q_hrw);
  const double mu = Q_rw * lam;
  const double c = 0.5 * (v + 1 / v) + std::cos(mu);
  // c vanishes where v is 1 and cos(mu) is -1, at latitude 0.5 rad half a turn from the central
  // meridian; that place has no finite image.
  if (c < 1e-10) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  ForwardEpilogue(_coords, 2 * std::sin(mu) / c, (v - 1 / v) / c);
}

// Hammer ----------------------------------------------------------------------------------------

TGIS_CSProjHammer::TGIS_CSProjHammer(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous, kOriginParameters, geodesy::Figures::SphereOnly,
            "(Eckert-Greifendorff)");
  FIsRevertible = false;
  TGIS_CSProjHammer::PrepareParams();
}

void TGIS_CSProjHammer::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  // Q_m is the reciprocal of Q_w, which keeps the scale at the centre 1 when the longitude is
  // halved.
  Q_w = 0.5;
  Q_m = 2;
  Q_rm = 1;
}

void TGIS_CSProjHammer::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double mu = Q_w * lam;
  const double cosphi = std::cos(phi);
  // With lam within half a turn, cos(mu) is not negative and the divisor stays at 1 or more. For
  // lam = pi on the equator d is 1.4142 and x is 2.8284.
  const double d = std::sqrt(2 / (1 + cosphi * std::cos(mu)));
  ForwardEpilogue(_coords, Q_m * d * cosphi * std::sin(mu), Q_rm * d * std::sin(phi));
}
