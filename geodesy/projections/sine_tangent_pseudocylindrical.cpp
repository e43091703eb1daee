/*
 * Projects the sphere so that y depends on latitude alone and x is longitude times a factor of
 * latitude. The inverses therefore recover latitude from y first and then divide x by the factor
 * it gives. Some classes work on latitude directly, others through an auxiliary angle theta found
 * by arc sine or Newton steps. Related variants reuse a parent's formulas and change only its
 * constants or fix its scale factor.
 */
#include "geodesy/projections/sine_tangent_pseudocylindrical.h"

#include "geodesy/angle_constants.h"
#include "geodesy/projections/world_parameters.h"

// Urmaev V has no inverse and keeps the base's whole-world extent.

namespace {

constexpr double kUrmaevX = 0.8773826753;
// The product with kUrmaevX is 1, and dividing by n offsets the n that theta = asin(n sin phi)
// brings into the slope of y, so areas are kept for a positive n up to 1. Changing one constant
// alone breaks this.
constexpr double kUrmaevY = 1.139753528477;

}  // namespace

// Sine-or-tangent family ------------------------------------------------------------------------

TGIS_CSProjKavraisky_V::TGIS_CSProjKavraisky_V(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjKavraisky_V::PrepareParams();
}

void TGIS_CSProjKavraisky_V::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

// Q_C_p is below 1, so p stays short of a right angle even at the poles and its cosine does not
// vanish. Q_C_x * Q_C_y * Q_C_p comes to 1 for the constants used here, which makes both branches
// equal-area.
void TGIS_CSProjKavraisky_V::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double p = Q_C_p * phi;
  const double c = std::cos(p);
  if (Q_tan_mode > 0)
    ForwardEpilogue(_coords, Q_C_x * lam * std::cos(phi) * c * c, Q_C_y * std::tan(p));
  else
    ForwardEpilogue(_coords, Q_C_x * lam * std::cos(phi) / c, Q_C_y * std::sin(p));
}

void TGIS_CSProjKavraisky_V::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double t = y / Q_C_y;
  const double theta = Q_tan_mode > 0 ? std::atan(t) : SafeArcSin(t);
  const double phi = theta / Q_C_p;
  const double c = std::cos(theta);
  const double lam = x / (Q_C_x * std::cos(phi));
  InverseEpilogue(_coords, Q_tan_mode > 0 ? lam / (c * c) : lam * c, phi);
}

TGIS_CSProjQuarticAuthalic::TGIS_CSProjQuarticAuthalic(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  // Set after the parent's constructor has already prepared the object; that is enough because
  // PrepareParams reads none of these fields. At latitude 60 they give y = 2 sin 30 = 1.
  Q_C_x = 1;
  Q_C_y = 2;
  Q_C_p = 0.5;
  Q_tan_mode = 0;
}

TGIS_CSProjFlatPolarSine1::TGIS_CSProjFlatPolarSine1(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FDescription = "(McBryde-Thomas)";
  Q_C_x = 0.9169370277078085;
  Q_C_y = 1.48875;
  Q_C_p = 0.732552432440352;
  Q_tan_mode = 0;
}

TGIS_CSProjFoucautPseudocylindrical::TGIS_CSProjFoucautPseudocylindrical(int _epsg,
                                                                         std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FDescription = "(Prepetit)";
  Q_C_x = 1;
  Q_C_y = 2;
  Q_C_p = 0.5;
  // Selects the tangent pair: at latitude 60, y = 2 tan 30 = 1.1547 and x = lam * 0.5 * 0.75 =
  // 0.375 lam.
  Q_tan_mode = 1;
}

// Urmaev flat-polar sinusoidal and Wagner I -----------------------------------------------------

TGIS_CSProjUrmaevFlatPolarSinusoidal::TGIS_CSProjUrmaevFlatPolarSinusoidal(int _epsg,
                                                                           std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical,
            {gppCentralMeridian, gppFalseEasting, gppFalseNorthing, gppScaleFactor},
            geodesy::Figures::SphereOnly);
  FParameters.SetScaleFactor(0.7);
  TGIS_CSProjUrmaevFlatPolarSinusoidal::PrepareParams();
}

void TGIS_CSProjUrmaevFlatPolarSinusoidal::PrepareParams() {
  const double n = FParameters.GetScaleFactor();
  // An n above 1 would push n sin phi outside the arc sine's domain near the poles. The test
  // precedes the assignments, so a refused n leaves Q_n and Q_C_y as they were.
  if (n < 0 || n > 1) {
    RejectParameters();
    return;
  }
  Q_n = n;
  Q_C_y = kUrmaevY / n;
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjUrmaevFlatPolarSinusoidal::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double theta = SafeArcSin(Q_n * std::sin(phi));
  ForwardEpilogue(_coords, kUrmaevX * lam * std::cos(theta), Q_C_y * theta);
}

void TGIS_CSProjUrmaevFlatPolarSinusoidal::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double theta = y / Q_C_y;
  // Past asin(n) the quotient sin(theta) / n exceeds 1 and no latitude matches, so this test comes
  // before the quotient is used.
  if (!WithinPoleLines(_coords, theta, std::asin(Q_n))) return;
  InverseEpilogue(_coords, x / (kUrmaevX * std::cos(theta)),
                  PoleLineLatitude(std::sin(theta) / Q_n));
}

TGIS_CSProjWagner_I::TGIS_CSProjWagner_I(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FParametersSet = kWorldParameters;
  TGIS_CSProjWagner_I::PrepareParams();
}

void TGIS_CSProjWagner_I::PrepareParams() {
  // n is fixed; writing it straight into the store keeps the object unmodified.
  FParameters.SetScaleFactor(0.8660254037844386);
  // The parent reads n from the store, so it is written first, and again at each preparation: a
  // scale factor set from outside does not last. With this n the pole line is half as long as the
  // equator.
  TGIS_CSProjUrmaevFlatPolarSinusoidal::PrepareParams();
}

// Urmaev V --------------------------------------------------------------------------------------

TGIS_CSProjUrmaev_V::TGIS_CSProjUrmaev_V(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  // Q_m makes the parallel at 0.5 radian true to length: sqrt(1 - s * s) is cos(theta) there, so x
  // becomes lam * cos(0.5). Q_n comes from its initializer and not from the parameters, so
  // computing these once is enough.
  const double s = Q_n * std::sin(0.5);
  Q_m = std::cos(0.5) / std::sqrt(1 - s * s);
  Q_rmn = 1 / (Q_m * Q_n);
  PrepareParams();
}

void TGIS_CSProjUrmaev_V::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double theta = SafeArcSin(Q_n * std::sin(phi));
  ForwardEpilogue(_coords, Q_m * lam * std::cos(theta), theta * (1 + Q_q3 * theta * theta) * Q_rmn);
}

// Nell ------------------------------------------------------------------------------------------

TGIS_CSProjNell::TGIS_CSProjNell(int _epsg, std::string_view _wkt) : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjNell::PrepareParams();
}

void TGIS_CSProjNell::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjNell::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  // Newton's method solves theta + sin(theta) = 2 sin(phi) from a polynomial start close to the
  // root: at latitude 30 it gives 0.5117 against 0.5110. Theta reaches only about 1.106 at the
  // pole, so the divisor 1 + cos(theta) stays above 1.4.
  const double k = 2 * std::sin(phi);
  const double p2 = phi * phi;
  double theta = phi * (1.00371 + p2 * (-0.0935382 - 0.011412 * p2));
  for (int i = 0; i < 11; ++i) {
    const double v = (theta + std::sin(theta) - k) / (1 + std::cos(theta));
    theta -= v;
    if (std::fabs(v) < 1e-7) break;
  }
  ForwardEpilogue(_coords, 0.5 * lam * (1 + std::cos(theta)), theta);
}

void TGIS_CSProjNell::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  // y is theta itself, so the forward's equation yields sin(phi) directly, without iteration.
  InverseEpilogue(_coords, 2 * x / (1 + std::cos(y)), PoleLineLatitude((y + std::sin(y)) / 2));
}

// Nell-Hammer -----------------------------------------------------------------------------------

TGIS_CSProjNellHammer::TGIS_CSProjNellHammer(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjNellHammer::PrepareParams();
}

void TGIS_CSProjNellHammer::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  // The map is drawn to 69.99 degrees; the formulas reach the poles.
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, 1.2215559434708312);
  ProjectBeyondValidity();
}

void TGIS_CSProjNellHammer::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  ForwardEpilogue(_coords, 0.5 * lam * (1 + std::cos(phi)), 2 * (phi - std::tan(phi / 2)));
}

void TGIS_CSProjNellHammer::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  // The pole lines lie at y = +-2 (pi/2 - 1); beyond them no point of the sphere has an image,
  // and the steps below would settle on a latitude past the pole or on the wrong one.
  if (std::fabs(y) - 2 * (kHalfPi - 1) > 1e-9) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  // The slope of y vanishes at the poles: within 1e-7 radian of one (1e-14 in y) the point is
  // the pole, and nearer the steps only halve the error, so enough of them are allowed to settle
  // to the last digits.
  if (2 * (kHalfPi - 1) - std::fabs(y) <= 1e-14) {
    // Points in the 1e-9 slack beyond the pole line also end here, as their difference is
    // negative. At the pole 1 + cos(theta) is 1, hence lam = 2x, and copysign picks the pole from
    // the sign of y.
    InverseEpilogue(_coords, 2 * x, std::copysign(kHalfPi, y));
    return;
  }
  double theta = 0;
  // The first step from zero lands on theta = y, and the curve's bend keeps later steps, rounding
  // aside, on the equator side of the root, short of the pole where the divisor is zero. For y =
  // 0.9397 theta runs 0, 0.9397, 1.0423, 1.0472, which is latitude 60.
  for (int i = 0; i < 60; ++i) {
    const double c = std::cos(theta / 2);
    const double v = (theta - std::tan(theta / 2) - y / 2) / (1 - 0.5 / (c * c));
    theta -= v;
    if (std::fabs(v) < 1e-12) break;
  }
  InverseEpilogue(_coords, 2 * x / (1 + std::cos(theta)), theta);
}
