/*
 * Projects between latitude/longitude and the plane for a group of world maps on which latitude
 * alone sets y and longitude scales x. The forward and inverse methods share one frame: a prologue
 * hands over the working coordinates or stops the method, the class's formula runs, and an
 * epilogue takes the result. Constructors set the traits first and then run PrepareParams, which
 * begins with the base's preparation and ends by setting the validity box. Two formulas are
 * parametric and serve further classes that only supply other constants. Where the forward formula
 * needs an auxiliary angle theta found by Newton's steps, the inverse reads theta straight from y
 * and needs no iteration.
 */
#include "geodesy/projections/pseudocylindrical.h"

#include "geodesy/angle_constants.h"
#include "geodesy/projections/world_parameters.h"

// Sinusoidal family -----------------------------------------------------------------------------

TGIS_CSProjSinusoidal::TGIS_CSProjSinusoidal(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters,
            geodesy::Figures::EllipsoidAndSphere, "(Sanson-Flamsteed)");
  TGIS_CSProjSinusoidal::PrepareParams();
}

// Turns the ellipsoidal sinusoidal into a spherical relative after the base constructor has
// already prepared it once. The fields are set before PrepareParams runs again, because that run
// reads Q_sphr, Q_m and Q_n. The description is cleared here, so a caller with its own must assign
// it afterwards.
void TGIS_CSProjSinusoidal::UseSphericalForm(double _m, double _n) {
  FIsEllipsoid = false;
  FDescription.clear();
  Q_m = _m;
  Q_n = _n;
  Q_sphr = true;
  TGIS_CSProjSinusoidal::PrepareParams();
}

void TGIS_CSProjSinusoidal::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  // The eccentricity terms are overwritten before the coefficients below are computed from P_es,
  // and P_es == 0 is also what sends both projection methods down their spherical branch.
  if (Q_sphr) {
    P_es = 0;
    P_e = 0;
    P_one_es = 1;
    P_rone_es = 1;
  }
  Q_en = MeridianCoefficients(P_es);
  if (P_es == 0) {
    // Only the spherical branch reads these two. For m = 1 and n = 1 + pi/2, C_y = sqrt(2 /
    // 2.5708) = 0.8820 and C_x is half of it, 0.4410.
    Q_C_y = std::sqrt((Q_m + 1) / Q_n);
    Q_C_x = Q_C_y / (Q_m + 1);
  }
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjSinusoidal::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double s = std::sin(phi), c = std::cos(phi);
  if (P_es != 0) {
    // On the ellipsoid x is the true length along the parallel and y the meridian's arc from the
    // equator, both in units of the semi-major axis.
    ForwardEpilogue(_coords, lam * c / std::sqrt(1 - P_es * s * s),
                    MeridianDistance(phi, s, c, Q_en));
    return;
  }
  // Theta solves m * theta + sin(theta) = n * sin(phi). With m = 0 this has a closed form, and
  // with n = 1 as well theta is the latitude itself.
  double theta = phi;
  if (Q_m != 0) {
    // Newton's steps to the last digit: a step taken once the residual is 1e-7 leaves 1e-14 of
    // the angle, which next to a flat pole is the whole of what the latitude moves it (a place
    // 1e-5 degree from the pole came back 0.27 m off). A residual of 1e-7 still stands.
    const double k = Q_n * s;
    double r = 1;
    for (int i = 0; i < 12; ++i) {
      r = Q_m * theta + std::sin(theta) - k;
      const double step = r / (Q_m + std::cos(theta));
      theta -= step;
      if (std::fabs(step) <= 1e-13) break;
    }
    // Here r is the residual before the last step was applied. The negated comparison also refuses
    // a NaN, which a plain r >= 1e-7 would let through.
    if (!(std::fabs(r) < 1e-7)) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
  } else if (Q_n != 1) {
    theta = SafeArcSin(Q_n * s);
  }
  ForwardEpilogue(_coords, Q_C_x * lam * (Q_m + std::cos(theta)), Q_C_y * theta);
}

void TGIS_CSProjSinusoidal::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double lam = 0, phi;
  if (P_es != 0) {
    phi = InverseMeridianDistance(y, P_es, Q_en);
    const double s = std::sin(phi);
    // At a pole the cosine in the divisor vanishes and the meridians meet, so lam stays 0. An
    // overshoot of up to 1e-10 radian is accepted as the pole; anything farther raises the domain
    // error.
    if (std::fabs(phi) < kHalfPi)
      lam = x * std::sqrt(1 - P_es * s * s) / std::cos(phi);
    else if (std::fabs(phi) - kHalfPi > 1e-10)
      FError = GIS_PROJ_ERROR_DOMAIN;
  } else {
    // The forward equation read backwards: theta is known from y, so sin(phi) follows directly.
    // For m = 1 and n = 1 + pi/2, theta = pi/2 gives (pi/2 + 1) / n = 1, the pole.
    const double theta = y / Q_C_y;
    if (Q_m != 0)
      phi = PoleLineLatitude((Q_m * theta + std::sin(theta)) / Q_n);
    else if (Q_n != 1)
      phi = PoleLineLatitude(std::sin(theta) / Q_n);
    else
      phi = theta;
    lam = x / (Q_C_x * (Q_m + std::cos(theta)));
  }
  InverseEpilogue(_coords, lam, phi);
}

TGIS_CSProjEckert_VI::TGIS_CSProjEckert_VI(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  // These constants put theta at pi/2 on the pole, where the x factor m + cos(theta) is 1 against
  // 2 on the equator: the pole is a line half as long as the equator.
  UseSphericalForm(1, 1 + kHalfPi);
}

TGIS_CSProjFlatPolarSinusoidal::TGIS_CSProjFlatPolarSinusoidal(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  // The pole again falls at theta = pi/2, since 0.5 * pi/2 + 1 = 1 + pi/4. The x factor there is
  // 0.5 against 1.5, so the pole line is a third of the equator.
  UseSphericalForm(0.5, 1 + kQuarterPi);
  FDescription = "(McBryde-Thomas)";
}

// Eckert III family ----------------------------------------------------------------------------

TGIS_CSProjEckert_III::TGIS_CSProjEckert_III(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjEckert_III::PrepareParams();
}

// PrepareParams does not read these constants, so a derived constructor may set them after the
// base constructor has prepared the projection, with no second run.
void TGIS_CSProjEckert_III::SetConstants(double _cx, double _cy, double _a, double _b) {
  Q_C_x = _cx;
  Q_C_y = _cy;
  Q_A = _a;
  Q_B = _b;
}

void TGIS_CSProjEckert_III::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjEckert_III::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  // The parallels are evenly spaced, and A and B shape the meridians: x shrinks with A + sqrt(1 -
  // B * phi^2).
  ForwardEpilogue(_coords, Q_C_x * lam * (Q_A + SafeSqrt(1 - Q_B * phi * phi)), Q_C_y * phi);
}

void TGIS_CSProjEckert_III::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  // A plane point beyond the pole line gives a latitude past the pole; with B = 0.30396 the root's
  // argument turns negative once that exceeds about 1.81 radians.
  const double phi = y / Q_C_y;
  InverseEpilogue(_coords, x / (Q_C_x * (Q_A + SafeSqrt(1 - Q_B * phi * phi))), phi);
}

TGIS_CSProjPutnins_P1::TGIS_CSProjPutnins_P1(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  // At the pole B * phi^2 is 0.75 and the root 0.5, which A = -0.5 cancels: the poles are points.
  SetConstants(1.8949, 0.94745, -0.5, 0.3039635509270133);
}

TGIS_CSProjWagner_VI::TGIS_CSProjWagner_VI(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  // With A = 0 the root's 0.5 at the pole remains, so the pole is a line half the equator's
  // length. The equator is as long as with the constants above, as 1.8949 * (1 - 0.5) = 0.94745.
  SetConstants(0.94745, 0.94745, 0, 0.3039635509270133);
}

TGIS_CSProjKavraisky_VII::TGIS_CSProjKavraisky_VII(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  // Thirteen digits of sqrt(3)/2, as the published constant has it.
  SetConstants(0.8660254037844, 1, 0, 0.3039635509270133);
}

// Eckert I, II, IV, V ---------------------------------------------------------------------------

namespace {

constexpr double kEckertIC = 0.9213177319235613;
constexpr double kOneOverPi = 0.3183098861837907;
constexpr double kEckertIIX = 0.46065886596178063;
constexpr double kEckertIIY = 1.4472025091165353;
constexpr double kEckertIVX = 0.4222382003157712;
constexpr double kEckertIVY = 1.3265004281770023;
constexpr double kEckertIVP = 3.5707963267948966;  // 2 + pi/2
constexpr double kEckertVX = 0.4410127717245515;
constexpr double kEckertVY = 0.882025543449103;

}  // namespace

TGIS_CSProjEckert_I::TGIS_CSProjEckert_I(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjEckert_I::PrepareParams();
}

void TGIS_CSProjEckert_I::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjEckert_I::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  // The x factor falls linearly from 1 on the equator to 0.5 at the pole, so the meridians are
  // straight lines broken at the equator, where the absolute value changes slope.
  ForwardEpilogue(_coords, kEckertIC * lam * (1 - std::fabs(phi) * kOneOverPi), kEckertIC * phi);
}

void TGIS_CSProjEckert_I::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double phi = y / kEckertIC;
  InverseEpilogue(_coords, x / ((1 - std::fabs(phi) * kOneOverPi) * kEckertIC), phi);
}

TGIS_CSProjEckert_II::TGIS_CSProjEckert_II(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjEckert_II::PrepareParams();
}

void TGIS_CSProjEckert_II::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjEckert_II::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  // The root runs from 2 on the equator to 1 at the pole, which halves the parallel's length and
  // takes y from 0 to kEckertIIY.
  const double a = std::sqrt(4 - 3 * std::sin(std::fabs(phi)));
  const double y = kEckertIIY * (2 - a);
  ForwardEpilogue(_coords, kEckertIIX * lam * a, phi < 0 ? -y : y);
}

void TGIS_CSProjEckert_II::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  // c recovers the forward method's root and v the sine of the latitude's magnitude: |y| =
  // kEckertIIY gives c = 1 and v = 1, the pole.
  const double c = 2 - std::fabs(y) / kEckertIIY;
  const double v = (4 - c * c) / 3;
  double phi = 0;
  // Rounding can carry v slightly past 1 for a point on the pole line, so an excess of up to 1e-7
  // counts as the pole.
  if (std::fabs(v) < 1)
    phi = std::asin(v);
  else if (std::fabs(v) - 1 <= 1e-7)
    phi = v < 0 ? -kHalfPi : kHalfPi;
  else
    FError = GIS_PROJ_ERROR_DOMAIN;
  if (y < 0) phi = -phi;
  InverseEpilogue(_coords, x / (kEckertIIX * c), phi);
}

TGIS_CSProjEckert_IV::TGIS_CSProjEckert_IV(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjEckert_IV::PrepareParams();
}

void TGIS_CSProjEckert_IV::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjEckert_IV::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double p = kEckertIVP * std::sin(phi);
  const double phi2 = phi * phi;
  // A polynomial first guess for theta, close enough for a few Newton steps: at phi = pi/2 it
  // gives about 1.5700, where the solution is 1.5708.
  double theta = phi * (0.895168 + phi2 * (0.0218849 + phi2 * 0.00826809));
  bool settled = false;
  for (int step = 0; step < 6 && !settled; ++step) {
    const double s = std::sin(theta), c = std::cos(theta);
    // The divisor, the equation's derivative, falls to 0 at theta = pi/2. The pole is therefore a
    // double root, near which a step only about halves the error instead of squaring it.
    const double v = (theta + s * (c + 2) - p) / (1 + c * (c + 2) - s * s);
    theta -= v;
    settled = std::fabs(v) < 1e-7;
  }
  // Near the poles the iteration may not settle: the point goes onto the pole line. One that
  // settles in the last step is placed by its own angle (taking it for unsettled put points
  // within about 0.01 degree of a pole up to a kilometre off).
  if (settled)
    ForwardEpilogue(_coords, kEckertIVX * lam * (1 + std::cos(theta)),
                    kEckertIVY * std::sin(theta));
  else
    ForwardEpilogue(_coords, kEckertIVX * lam, theta < 0 ? -kEckertIVY : kEckertIVY);
}

void TGIS_CSProjEckert_IV::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double theta = SafeArcSin(y / kEckertIVY);
  const double lam = x / ((1 + std::cos(theta)) * kEckertIVX);
  const double phi = SafeArcSin((theta + std::sin(theta) * (std::cos(theta) + 2)) / kEckertIVP);
  InverseEpilogue(_coords, lam, phi);
}

TGIS_CSProjEckert_V::TGIS_CSProjEckert_V(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical, kWorldParameters, geodesy::Figures::SphereOnly);
  TGIS_CSProjEckert_V::PrepareParams();
}

void TGIS_CSProjEckert_V::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjEckert_V::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  ForwardEpilogue(_coords, kEckertVX * lam * (1 + std::cos(phi)), kEckertVY * phi);
}

void TGIS_CSProjEckert_V::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  // The two factors are the reciprocals of kEckertVY and kEckertVX, so they must change together
  // with those constants.
  const double phi = 1.133754013619113 * y;
  InverseEpilogue(_coords, 2.267508027238226 * x / (1 + std::cos(phi)), phi);
}

// Loximuthal -----------------------------------------------------------------------------------

TGIS_CSProjLoximuthal::TGIS_CSProjLoximuthal(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical,
            {gppCentralMeridian, gppFalseEasting, gppFalseNorthing, gppStandardParallel_1},
            geodesy::Figures::SphereOnly);
  TGIS_CSProjLoximuthal::PrepareParams();
}

void TGIS_CSProjLoximuthal::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  const double phi1 = FParameters.GetStandardParallel_1();
  const double cosphi1 = std::cos(phi1);
  // A standard parallel at a pole would make the logarithm of its tangent unbounded and the scale
  // along it zero. Such parameters leave the method before the fields and the validity box are
  // set.
  if (cosphi1 < 1e-7) {
    RejectParameters();
    return;
  }
  Q_phi1 = phi1;
  Q_cosphi1 = cosphi1;
  Q_tanphi1 = std::tan(phi1 / 2 + kQuarterPi);
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

namespace {

// The isometric latitude less the standard parallel's: the loxodrome's stretch. It grows without
// bound only at the poles themselves, slowly (37 a hair from a pole), and is taken from tan(phi),
// which keeps its digits there; at a pole the meridians meet and the longitude term is 0.
double LoxodromeStretch(double _phi, double _tanphi1) {
  return std::asinh(std::tan(_phi)) - std::log(_tanphi1);
}

}  // namespace

void TGIS_CSProjLoximuthal::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  // Northing counts from the standard parallel, not from the equator.
  const double y = phi - Q_phi1;
  double x = 0;
  // On the standard parallel both y and the stretch vanish, and their quotient tends to cos(phi1),
  // which is used there in place of 0 / 0.
  if (std::fabs(y) < 1e-7) {
    x = lam * Q_cosphi1;
  } else if (std::fabs(phi) < kHalfPi) {
    // With phi1 = 0 and phi at 45 degrees, y = 0.7854 and the stretch is asinh(1) = 0.8814, so x =
    // 0.891 * lam.
    x = lam * y / LoxodromeStretch(phi, Q_tanphi1);
  }
  ForwardEpilogue(_coords, x, y);
}

void TGIS_CSProjLoximuthal::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  const double phi = y + Q_phi1;
  double lam = 0;
  // The same threshold as in the forward method, so a point near the standard parallel is inverted
  // by the formula that made it. At a pole or past it lam stays 0.
  if (std::fabs(y) < 1e-7) {
    lam = x / Q_cosphi1;
  } else if (std::fabs(phi) < kHalfPi) {
    lam = x * LoxodromeStretch(phi, Q_tanphi1) / y;
  }
  InverseEpilogue(_coords, lam, phi);
}
