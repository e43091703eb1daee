/*
 * Turns longitude and latitude into plane coordinates for eight spherical world maps and, for five
 * of them, back again. Each method runs between a prologue, which hands it working values or
 * returns false to end the call there, and an epilogue, which takes the result back into the
 * point. Between the two lie only closed formulas or a short Newton iteration on an auxiliary
 * angle or the latitude. Constructors set the traits before they prepare the parameters. The
 * inverses undo their forwards constant by constant, so a changed number has to change in both
 * directions.
 */
#include "geodesy/projections/pseudocylindrical_world.h"

#include "geodesy/angle_constants.h"
#include "geodesy/projections/near_unit_arc_sin.h"
#include "geodesy/projections/world_parameters.h"

// Boggs, Ginsburg VIII and Laskowski have no inverse and keep the base's whole-world extent.

namespace {

// Shared by the three projections without an inverse; the five others take kWorldParameters.
constexpr TGIS_CSProjParameterSet kOriginParameters{gppCentralMeridian, gppLatitudeOfOrigin,
                                                    gppFalseEasting, gppFalseNorthing};
// The Mollweide auxiliary angle 2 theta of theta + sin theta = c, from `_theta`; true when a
// step fell below 1e-7 within `_rounds`.
bool MollweideAngle(double& _theta, double _c, int _rounds) {
  // The caller's starting value matters, since Newton's method runs from it; both callers start
  // from the latitude and halve the result.
  for (int i = 0; i < _rounds; ++i) {
    // The divisor is the slope of theta + sin theta. It vanishes at theta = pi, the root for c =
    // pi, so a caller whose c can reach pi must handle that case itself.
    const double v = (_theta + std::sin(_theta) - _c) / (1 + std::cos(_theta));
    _theta -= v;
    if (std::fabs(v) < 1e-7) return true;
  }
  // `_theta` still holds the last iterate here, so a caller may go on with it.
  return false;
}

}  // namespace

// Boggs eumorphic -------------------------------------------------------------------------------

TGIS_CSProjBoggsEumorphic::TGIS_CSProjBoggsEumorphic(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kOriginParameters, geodesy::Figures::SphereOnly);
  // Set by hand because the class overrides no inverse.
  FIsRevertible = false;
  PrepareParams();
}

void TGIS_CSProjBoggsEumorphic::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  // Theta starts as the latitude for two reasons: it is Newton's first guess, and at a pole it is
  // already the final angle. There sin theta is 1 and y = 0.49931 * (1.5708 + 1.4142) = 1.4905,
  // with x = 0.
  double theta = phi, x = 0;
  // At the poles the iteration's slope and cos(phi) both vanish, so they skip this block.
  if (std::fabs(std::fabs(phi) - kHalfPi) >= 1e-7) {
    MollweideAngle(theta, std::numbers::pi * std::sin(phi), 21);
    // The iteration solves for twice the angle that the formulas below use.
    theta /= 2;
    x = 2.00276 * lam / (1 / std::cos(phi) + 1.11072 / std::cos(theta));
  }
  ForwardEpilogue(_coords, x, 0.49931 * (phi + std::numbers::sqrt2 * std::sin(theta)));
}

// Collignon -------------------------------------------------------------------------------------

namespace {

constexpr double kCollignonX = 1.1283791670955126;
constexpr double kCollignonY = 1.772453850905516;

}  // namespace

TGIS_CSProjCollignon::TGIS_CSProjCollignon(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters, geodesy::Figures::SphereOnly);
  // Qualified because virtual dispatch in a constructor stops at this class anyway; the name shows
  // which version runs.
  TGIS_CSProjCollignon::PrepareParams();
}

void TGIS_CSProjCollignon::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  // Comes after the base's preparation and reads the central meridian, so the extent follows that
  // parameter.
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjCollignon::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  // The root of u scales the parallels: 0 at the north pole, a point; 1 at the equator, where y =
  // 0; 1.4142 at the south pole, the longest parallel, at y = -0.734.
  const double u = 1 - std::sin(phi);
  const double a = u > 0 ? std::sqrt(u) : 0;
  ForwardEpilogue(_coords, kCollignonX * lam * a, kCollignonY * (1 - a));
}

void TGIS_CSProjCollignon::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  // This is the forward's -a: -1 on the equator, 0 at the apex and about -1.4142 on the south
  // pole's line.
  double v = y / kCollignonY - 1;
  // The north pole is the apex at y = 1.77: above it the square below would fold the plane
  // back onto the map.
  if (v > 1e-9) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  // Since a * a = 1 - sin(phi), this is sin(phi). Below the south pole's line it drops under -1,
  // which the arcsine has to reject.
  v = 1 - v * v;
  double phi = 0, lam = 0;
  if (!geodesy::NearUnitArcSin(v, 1e-10, phi)) {
    FError = GIS_PROJ_ERROR_DOMAIN;
  } else {
    const double u = 1 - std::sin(phi);
    // At the apex every longitude shares one point, so lam stays 0 instead of being divided by
    // zero.
    if (u > 0) lam = x / (kCollignonX * std::sqrt(u));
  }
  InverseEpilogue(_coords, lam, phi);
}

// Craster parabolic -----------------------------------------------------------------------------

TGIS_CSProjCrasterParabolic::TGIS_CSProjCrasterParabolic(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjCrasterParabolic::PrepareParams();
}

void TGIS_CSProjCrasterParabolic::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjCrasterParabolic::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  // The length factor falls from 1 at the equator to 2 * cos(60 degrees) - 1 = 0 at the poles,
  // which are points at y = 3.07 * sin(30 degrees) = 1.535.
  ForwardEpilogue(_coords, 0.9772050238058398 * lam * (2 * std::cos(2 * phi / 3) - 1),
                  3.0699801238394655 * std::sin(phi / 3));
}

void TGIS_CSProjCrasterParabolic::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  // The northing depends on latitude alone, so phi is found first and then gives the parallel's
  // length to divide out of x. Both constants are reciprocals of the forward's.
  const double phi = 3 * SafeArcSin(0.32573500793527993 * y);
  InverseEpilogue(_coords, 1.0233267079464885 * x / (2 * std::cos(2 * phi / 3) - 1), phi);
}

// Fahey -----------------------------------------------------------------------------------------

TGIS_CSProjFahey::TGIS_CSProjFahey(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjFahey::PrepareParams();
}

void TGIS_CSProjFahey::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjFahey::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double t = std::tan(phi / 2);
  // At a pole t is 1 and u is 0, where rounding could turn u negative; the test below keeps it out
  // of the root. At 60 degrees t = 0.5774 and u = 0.6667, giving x = 0.6688 * lam and y = 1.0503.
  const double u = 1 - t * t;
  ForwardEpilogue(_coords, u > 0 ? 0.819152 * lam * std::sqrt(u) : 0, 1.819152 * t);
}

void TGIS_CSProjFahey::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double t = y / 1.819152;
  const double u = 1 - t * t;
  // Next to a pole the parallel shrinks to nothing and x no longer tells the longitude, so 0 is
  // returned for it.
  InverseEpilogue(_coords, std::fabs(u) < 1e-7 ? 0 : x / (0.819152 * std::sqrt(u)),
                  2 * std::atan(t));
}

// Foucaut sinusoidal ----------------------------------------------------------------------------

TGIS_CSProjFoucautSinusoidal::TGIS_CSProjFoucautSinusoidal(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjFoucautSinusoidal::PrepareParams();
}

void TGIS_CSProjFoucautSinusoidal::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjFoucautSinusoidal::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double c = std::cos(phi);
  // The divisor of x is the derivative of y by phi, so the two scales multiply to cos(phi) and
  // areas stay true. Changing one expression without the other loses that.
  ForwardEpilogue(_coords, lam * c / (Q_n + Q_n1 * c), Q_n * phi + Q_n1 * std::sin(phi));
}

void TGIS_CSProjFoucautSinusoidal::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double phi = y;
  bool settled = false;
  for (int i = 0; i < 11 && !settled; ++i) {
    // With the weights 0.75 and 0.25 the slope is never below 0.5, so this division needs no guard
    // at the poles.
    const double v = (Q_n * phi + Q_n1 * std::sin(phi) - y) / (Q_n + Q_n1 * std::cos(phi));
    phi -= v;
    settled = std::fabs(v) < 1e-7;
  }
  // Without convergence in 11 rounds the answer becomes the pole on the side of y.
  if (!settled) phi = y < 0 ? -kHalfPi : kHalfPi;
  const double c = std::cos(phi);
  InverseEpilogue(_coords, x * (Q_n + Q_n1 * c) / c, phi);
}

// Ginsburg VIII ---------------------------------------------------------------------------------

TGIS_CSProjGinsburg_VIII::TGIS_CSProjGinsburg_VIII(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kOriginParameters, geodesy::Figures::SphereOnly,
            "(TsNIIGAiK)");
  FIsRevertible = false;
  PrepareParams();
}

void TGIS_CSProjGinsburg_VIII::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double l2 = lam * lam, p2 = phi * phi;
  ForwardEpilogue(_coords, lam * (1 - 0.162388 * p2) * (0.87 - 9.52426e-4 * l2 * l2),
                  phi * (1 + p2 / 12));
}

// Hatano ----------------------------------------------------------------------------------------

TGIS_CSProjHatano::TGIS_CSProjHatano(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters, geodesy::Figures::SphereOnly,
            "Asymmetrical Equal Area");
  TGIS_CSProjHatano::PrepareParams();
}

void TGIS_CSProjHatano::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjHatano::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  double theta = phi;
  // No pole guard is needed, unlike in Boggs: both factors are below pi, so the root stays short
  // of the angle where the slope vanishes. At the north pole the halved angle is 0.841, which
  // makes a pole line two thirds of the equator's length at y = 1.311.
  MollweideAngle(theta, (phi < 0 ? 2.43763 : 2.67595) * std::sin(phi), 21);
  theta /= 2;
  ForwardEpilogue(_coords, 0.85 * lam * std::cos(theta),
                  std::sin(theta) * (theta < 0 ? 1.93052 : 1.75859));
}

void TGIS_CSProjHatano::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  // The sign of y picks the hemisphere's constants as the sign of phi does in the forward. Each is
  // the reciprocal of its forward partner, and both steps must use the same half.
  const bool south = y < 0;
  double theta = 0, phi = 0, lam = 0;
  if (!geodesy::NearUnitArcSin(y * (south ? 0.5179951515653813 : 0.5686373742600607), 1e-6,
                               theta)) {
    FError = GIS_PROJ_ERROR_DOMAIN;
  } else {
    lam = 1.1764705882352942 * x / std::cos(theta);
    const double u =
        (2 * theta + std::sin(2 * theta)) * (south ? 0.4102345310814193 : 0.3736990601468637);
    // A y beyond the pole line can still pass the first arcsine: y = 1.5 gives u = 1.096, which is
    // no sine and is left to the strict test.
    if (std::fabs(u) < 1)
      phi = geodesy::PoleLineArcSin(u);
    else if (!geodesy::NearUnitArcSin(u, 1e-6, phi))
      FError = GIS_PROJ_ERROR_DOMAIN;
  }
  InverseEpilogue(_coords, lam, phi);
}

// Laskowski -------------------------------------------------------------------------------------

TGIS_CSProjLaskowski::TGIS_CSProjLaskowski(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous, kOriginParameters, geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  PrepareParams();
}

void TGIS_CSProjLaskowski::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double l2 = lam * lam, p2 = phi * phi;
  // Here y depends on lam too, so parallels are curved: the pole's y rises from 1.494 on the
  // central meridian to 1.677 at lam = pi. Odd powers of each coordinate's own angle keep the map
  // symmetric about both axes.
  ForwardEpilogue(_coords, lam * (0.975534 + p2 * (-0.119161 - 0.0143059 * l2 - 0.0547009 * p2)),
                  phi * (1.00384 + l2 * (0.0802894 - 0.02855 * p2 + 1.99025e-4 * l2) +
                         p2 * (0.0998909 - 0.0491032 * p2)));
}
