/*
 * Computes five spherical world projections from formulas on the longitude from the central
 * meridian and the latitude, both in radians. A constructor sets the traits and then runs
 * PrepareParams, which works out the constants that depend on the parameters; the projecting
 * methods rely on them. A projecting method stops if its prologue returns false, and otherwise
 * hands its result to the matching epilogue. The three projections with an inverse also narrow
 * their extent with SetValidity.
 */
#include "geodesy/projections/wagner_winkel.h"

#include "geodesy/angle_constants.h"
#include "geodesy/projections/world_parameters.h"

// Wagner VII and Winkel II have no inverse and keep the base's whole-world extent: without a
// round trip to protect, every point of the sphere has an image.

namespace {

constexpr TGIS_CSProjParameterSet kParallelParameters{gppCentralMeridian, gppFalseEasting,
                                                      gppFalseNorthing, gppStandardParallel_1};

// The auxiliary angle at the pole, about 60 degrees: 0.8855 * 90 is 79.695 degrees, whose sine
// 0.98387 times 0.88022 gives 0.86602.
const double kWagnerIIPoleTheta = std::asin(0.88022 * std::sin(0.8855 * kHalfPi));

}  // namespace

// Wagner II -------------------------------------------------------------------------------------

TGIS_CSProjWagner_II::TGIS_CSProjWagner_II(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeCylindrical, kWorldParameters, geodesy::Figures::SphereOnly);
  // Inside a constructor a virtual call goes no further than the class being built, so a class
  // that overrides PrepareParams has to run it from its own constructor.
  TGIS_CSProjWagner_II::PrepareParams();
}

void TGIS_CSProjWagner_II::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjWagner_II::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double theta = SafeArcSin(0.88022 * std::sin(0.8855 * phi));
  // The poles are lines half as long as the equator: theta reaches about 60 degrees there, whose
  // cosine is 0.5.
  ForwardEpilogue(_coords, 0.92483 * lam * std::cos(theta), 1.38725 * theta);
}

void TGIS_CSProjWagner_II::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double theta = y / 1.38725;
  // Has to come before the arcsine: y = 1.6647 gives theta 1.2, and sin(1.2) / 0.88022 is 1.059,
  // the sine of no angle.
  if (!WithinPoleLines(_coords, theta, kWagnerIIPoleTheta)) return;
  InverseEpilogue(_coords, x / (0.92483 * std::cos(theta)),
                  SafeArcSin(std::sin(theta) / 0.88022) / 0.8855);
}

// Wagner III ------------------------------------------------------------------------------------

TGIS_CSProjWagner_III::TGIS_CSProjWagner_III(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeCylindrical, kParallelParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjWagner_III::PrepareParams();
}

void TGIS_CSProjWagner_III::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  const double phits = FParameters.GetStandardParallel_1();
  // Makes the standard parallel true to length, with x = lam * cos(phits) there: for 60 degrees
  // the factor is 0.5 / 0.766 = 0.653.
  Q_C_x = std::cos(phits) / std::cos(2 * phits / 3);
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjWagner_III::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  ForwardEpilogue(_coords, Q_C_x * lam * std::cos(2 * phi / 3), phi);
}

void TGIS_CSProjWagner_III::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  // y is the latitude itself, and for latitudes up to the poles the cosine does not fall below
  // 0.5.
  InverseEpilogue(_coords, x / (Q_C_x * std::cos(2 * y / 3)), y);
}

// Wagner VII ------------------------------------------------------------------------------------

TGIS_CSProjWagner_VII::TGIS_CSProjWagner_VII(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous, kWorldParameters, geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  // The class has no override and no derived constants, so this runs the inherited version.
  PrepareParams();
}

void TGIS_CSProjWagner_VII::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double s = 0.9063077870366499 * std::sin(phi);
  // s stays below 0.9064 in size, so a plain asin will do; at the pole theta is 65 degrees.
  const double theta = std::asin(s);
  const double mu = lam / 3;
  // This is 1 at the centre. With lam within half a turn mu stays within 60 degrees, so both
  // cosines are positive and the root cannot be 0.
  const double d = 1 / std::sqrt(0.5 * (1 + std::cos(theta) * std::cos(mu)));
  ForwardEpilogue(_coords, 2.66723 * std::cos(theta) * std::sin(mu) * d, 1.24104 * s * d);
}

// Winkel I --------------------------------------------------------------------------------------

TGIS_CSProjWinkel_I::TGIS_CSProjWinkel_I(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeCylindrical, kParallelParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjWinkel_I::PrepareParams();
}

void TGIS_CSProjWinkel_I::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  Q_cosphi1 = std::cos(FParameters.GetStandardParallel_1());
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjWinkel_I::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  // The mean of lam * Q_cosphi1 and lam * cos(phi): with a standard parallel of 60 degrees, x is
  // 0.75 * lam on the equator and 0.25 * lam at the pole.
  ForwardEpilogue(_coords, 0.5 * lam * (Q_cosphi1 + std::cos(phi)), phi);
}

void TGIS_CSProjWinkel_I::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  InverseEpilogue(_coords, 2 * x / (Q_cosphi1 + std::cos(y)), y);
}

// Winkel II -------------------------------------------------------------------------------------

TGIS_CSProjWinkel_II::TGIS_CSProjWinkel_II(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeCylindrical,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing,
             gppStandardParallel_1},
            geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  TGIS_CSProjWinkel_II::PrepareParams();
}

void TGIS_CSProjWinkel_II::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  Q_cosphi1 = std::cos(FParameters.GetStandardParallel_1());
}

void TGIS_CSProjWinkel_II::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  // The right side of theta + sin(theta) = pi * sin(phi), solved below by Newton steps. For 30
  // degrees k is 1.571, and theta goes from 0.942 to 0.829 and on to about 0.832.
  const double k = kPi * std::sin(phi);
  double theta = 1.8 * phi;
  // The Mollweide auxiliary angle; at the poles the steps do not settle and it is the pole.
  // Near them the steps slow down: a point of 89.9 degrees settles on the tenth step, and
  // taking the pole for it instead moved it some 38 km.
  bool settled = false;
  for (int i = 0; i < 10 && !settled; ++i) {
    // The divisor is the derivative and tends to 0 as theta nears pi, which is what slows the
    // steps close to the poles.
    const double v = (theta + std::sin(theta) - k) / (1 + std::cos(theta));
    theta -= v;
    settled = std::fabs(v) < 1e-7;
  }
  const double half_theta = settled ? theta / 2 : (theta < 0 ? -kHalfPi : kHalfPi);
  // y is the mean of pi / 2 * sin(half_theta) and phi, so at a pole both parts agree on pi / 2 in
  // size.
  ForwardEpilogue(_coords, 0.5 * lam * (std::cos(half_theta) + Q_cosphi1),
                  kPi / 4 * (std::sin(half_theta) + phi * 2 / kPi));
}
