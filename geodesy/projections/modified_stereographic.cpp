/*
 * Maps places through a stereographic plane that a complex polynomial then bends to reduce
 * distortion over one region. The forward path turns latitude into conformal latitude, projects it
 * about the centre and applies the polynomial. The inverse undoes the polynomial by Newton steps,
 * then the stereographic, then the conformal latitude, and the forward path runs that same inverse
 * to check its own result. Derived classes supply a centre, a coefficient table and, in some
 * cases, a fixed figure of the earth. PrepareParams must have run before a point is projected,
 * because both directions share the sine and cosine of the centre's conformal latitude.
 */
#include "geodesy/projections/modified_stereographic.h"

#include <cmath>

#include "geodesy/angle_constants.h"
#include "geodesy/projections/place_from_centre.h"

namespace {

constexpr double kEps = 1e-10;
// How far the place a point names back may lie from the place projected (radians).
constexpr double kPolynomialGivesBack = 1e-8;
// Caps both loops in PlaceOf, so a point that never converges ends as a failure instead of
// hanging.
constexpr int kMaxSteps = 40;

constexpr double kSphereRadius = 6370997;
constexpr double kClarke1866A = 6378206.4;
constexpr double kClarke1866Es = 0.00676866;

// Radians, as the validity calls take them: 44.99 * pi / 180 = 0.7852236.
constexpr double kDeg_44_99 = 0.785223630472249;
constexpr double kDeg_34_99 = 0.610690705272816;
constexpr double kDeg_19_99 = 0.3488913174736665;

// Each point is a complex number, X real and Y imaginary. Position in the table matters, so zero
// entries must stay; the last index is passed as n, here 2 for three entries.
const std::vector<TGIS_Point> kMillerCoefficients{{0.9245, 0}, {0, 0}, {0.01943, 0}};
const std::vector<TGIS_Point> kLeeCoefficients{{0.721316, 0}, {0, 0}, {-0.0088162, -0.00617325}};
const std::vector<TGIS_Point> kGS48Coefficients{
    {0.98879, 0}, {0, 0}, {-0.050909, 0}, {0, 0}, {0.075528, 0}};
// Paired with the sphere table below: PrepareParams picks the table and the figure together, and
// mixing them would shift the map.
const std::vector<TGIS_Point> kGS50EllipsoidCoefficients{
    {0.9827497, 0},           {0.0210669, 0.0053804},  {-0.1031415, -0.0571664},
    {-0.0323337, -0.0322847}, {0.0502303, 0.1211983},  {0.0251805, 0.0895678},
    {-0.0012315, -0.1416121}, {0.0072202, -0.1317091}, {-0.0194029, 0.0759677},
    {-0.0210072, 0.0834037}};
const std::vector<TGIS_Point> kGS50SphereCoefficients{{0.984299, 0},
                                                      {0.0211642, 0.0037608},
                                                      {-0.1036018, -0.0575102},
                                                      {-0.0329095, -0.0320119},
                                                      {0.0499471, 0.1223335},
                                                      {0.026046, 0.0899805},
                                                      {0.0007388, -0.1435792},
                                                      {0.0075848, -0.1334108},
                                                      {-0.0216473, 0.0776645},
                                                      {-0.0225161, 0.0853673}};
const std::vector<TGIS_Point> kAlaskaEllipsoidCoefficients{
    {0.9945303, 0},           {0.0052083, -0.0027404}, {0.0072721, 0.0048181},
    {-0.0151089, -0.1932526}, {0.0642675, -0.1381226}, {0.3582802, -0.2884586}};
const std::vector<TGIS_Point> kAlaskaSphereCoefficients{
    {0.9972523, 0},           {0.0052513, -0.0041175}, {0.0074606, 0.0048125},
    {-0.0153783, -0.1968253}, {0.0636871, -0.1408027}, {0.3660976, -0.2937382}};

// The conformal latitude of phi on the ellipsoid of eccentricity e.
double ConformalLatitude(double _phi, double _e) {
  // With e = 0 the power is 1 and the latitude comes back unchanged, so callers need no separate
  // branch for the sphere.
  const double es = _e * std::sin(_phi);
  return 2 * std::atan(std::tan((_phi + kHalfPi) / 2) * std::pow((1 - es) / (1 + es), _e / 2)) -
         kHalfPi;
}

}  // namespace

TGIS_CSProjMillerOblatedStereographic::TGIS_CSProjMillerOblatedStereographic(int _epsg,
                                                                             std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeAzimuthalModified,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly);
  Q_zcoeff = kMillerCoefficients;
  // During construction the virtual call inside SetCentre reaches only this class's PrepareParams,
  // so each derived constructor calls SetCentre again with its own centre.
  SetCentre(20, 18);
}

void TGIS_CSProjMillerOblatedStereographic::SetCentre(double _lon_deg, double _lat_deg) {
  FParameters.SetCentralMeridian(_lon_deg * kDegree);
  FParameters.SetLatitudeOfOrigin(_lat_deg * kDegree);
  PrepareParams();
}

void TGIS_CSProjMillerOblatedStereographic::PrepareParams() {
  // Must come first: the lines below read the figure and the latitude of origin.
  TGIS_CSProjAbstract::PrepareParams();
  const double chi0 = P_es != 0 ? ConformalLatitude(P_phi0, P_e) : P_phi0;
  Q_schio = std::sin(chi0);
  Q_cchio = std::cos(chi0);
  SetValidityLatitudeBounded(FParameters.GetCentralMeridian(), GIS_DEG_89_99,
                             FParameters.GetLatitudeOfOrigin(), GIS_DEG_89_99, -GIS_DEG_89_99,
                             GIS_DEG_89_99);
  ProjectEveryPlace();
}

// Replaces the axis and every eccentricity term together, then recomputes the centre's sine and
// cosine, which depend on the eccentricity. Needs _es from 0 to below 1. Call it after the
// parent's PrepareParams, which would otherwise overwrite these sines.
void TGIS_CSProjMillerOblatedStereographic::UseFigure(double _a, double _es) {
  P_a = _a;
  P_ra = 1 / _a;
  P_es = _es;
  P_e = std::sqrt(_es);
  P_one_es = 1 - _es;
  P_rone_es = 1 / (1 - _es);
  const double chi0 = _es != 0 ? ConformalLatitude(P_phi0, P_e) : P_phi0;
  Q_schio = std::sin(chi0);
  Q_cchio = std::cos(chi0);
}

void TGIS_CSProjMillerOblatedStereographic::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double chi = ConformalLatitude(phi, P_e);
  const double sinchi = std::sin(chi), coschi = std::cos(chi), coslam = std::cos(lam);
  // The scale is 1 at the centre and 2 at 90 degrees from it, where z lies at distance 2. At the
  // antipode the divisor falls to 0, and the finite check below refuses the result.
  const double s = 2 / (1 + Q_schio * sinchi + Q_cchio * coschi * coslam);
  const TGIS_Point z{s * coschi * std::sin(lam),
                     s * (Q_cchio * sinchi - Q_schio * coschi * coslam)};
  const TGIS_Point xy = ComplexPolynomial(z, Q_zcoeff, static_cast<int>(Q_zcoeff.size()) - 1);
  double backLam, backPhi;
  // Far from the centre the polynomial can send two places to one point, so a place is accepted
  // only if the inverse returns it within 1e-8 radian, about 6 cm. The remainder makes longitudes
  // pi and -pi equal, and cos(phi) shrinks longitude differences near the poles, where they span
  // little ground.
  if (!std::isfinite(xy.X) || !std::isfinite(xy.Y) || !PlaceOf(xy.X, xy.Y, backLam, backPhi) ||
      std::fabs(backPhi - phi) > kPolynomialGivesBack ||
      std::fabs(std::remainder(backLam - lam, 2 * kPi)) * std::cos(phi) > kPolynomialGivesBack) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  ForwardEpilogue(_coords, xy.X, xy.Y);
}

bool TGIS_CSProjMillerOblatedStereographic::PlaceOf(double _x, double _y, double& _lam,
                                                    double& _phi) {
  // Returns longitude relative to the central meridian, and false when either iteration fails to
  // settle.
  const int n = static_cast<int>(Q_zcoeff.size()) - 1;
  TGIS_Point z{_x, _y};
  bool settled = false;
  for (int step = 0; step < kMaxSteps && !settled; ++step) {
    TGIS_Point der;
    const TGIS_Point f = ComplexPolynomialDerivative(z, Q_zcoeff, n, der);
    // delta = -(f - t) / f'
    const double rx = _x - f.X, ry = _y - f.Y;
    // Complex division by f': multiply by its conjugate and divide by its squared length. A zero
    // derivative yields values that are not finite, which never pass the settled test, so the loop
    // runs out.
    const double den = der.X * der.X + der.Y * der.Y;
    const double dx = (rx * der.X + ry * der.Y) / den;
    const double dy = (ry * der.X - rx * der.Y) / den;
    z.X += dx;
    z.Y += dy;
    settled = std::fabs(dx) + std::fabs(dy) <= kEps;
  }
  if (!settled) return false;
  const double rho = std::hypot(z.X, z.Y);
  // At the centre the direction z / rho is undefined, so the answer is given directly, already as
  // a geodetic latitude.
  if (std::fabs(rho) <= kEps) {
    _lam = 0;
    _phi = P_phi0;
    return true;
  }
  // Inverts the radius 2 * tan(c / 2): rho = 2 gives c = 90 degrees.
  const double c = 2 * std::atan(rho / 2);
  const double sinc = std::sin(c), cosc = std::cos(c);
  const geodesy::SpherePlace place =
      geodesy::PlaceFromCentre(sinc, cosc, z.X / rho, z.Y / rho, Q_schio, Q_cchio);
  const double chi = place.phi;
  const double t = std::tan((kHalfPi + chi) / 2);
  double phi = chi;
  settled = false;
  // Fixed-point inverse of ConformalLatitude, started from chi. On the sphere the first step
  // already settles.
  for (int step = 0; step < kMaxSteps && !settled; ++step) {
    const double es = P_e * std::sin(phi);
    const double next = 2 * std::atan(t * std::pow((1 + es) / (1 - es), P_e / 2)) - kHalfPi;
    settled = std::fabs(next - phi) <= kEps;
    phi = next;
  }
  if (!settled) return false;
  _lam = place.lam;
  _phi = phi;
  return std::isfinite(_lam) && std::isfinite(_phi);
}

void TGIS_CSProjMillerOblatedStereographic::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double lam, phi;
  if (!PlaceOf(x, y, lam, phi)) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  InverseEpilogue(_coords, lam, phi);
}

TGIS_CSProjLeeOblatedStereographic::TGIS_CSProjLeeOblatedStereographic(int _epsg,
                                                                       std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  Q_zcoeff = kLeeCoefficients;
  SetCentre(-165, -10);
}

void TGIS_CSProjLeeOblatedStereographic::PrepareParams() {
  TGIS_CSProjMillerOblatedStereographic::PrepareParams();
  // Repeated after the parent's call because the bounds differ: 89.99 degrees west of -165 reaches
  // -254.99, and longitude limits are passed here too.
  SetValidityBounded(FParameters.GetCentralMeridian(), GIS_DEG_89_99, -GIS_DEG_179_99,
                     GIS_DEG_179_99, FParameters.GetLatitudeOfOrigin(), GIS_DEG_89_99,
                     -GIS_DEG_89_99, GIS_DEG_89_99);
  ProjectEveryPlace();
}

TGIS_CSProjGS48::TGIS_CSProjGS48(int _epsg, std::string_view _wkt) : ProjectionClass(_epsg, _wkt) {
  // The centre is left out of the settable parameters, since the coefficients suit only the one
  // set below.
  FParametersSet = {gppFalseEasting, gppFalseNorthing};
  FDescription = "(Modified Stereographic For 48 U.S.)";
  Q_zcoeff = kGS48Coefficients;
  SetCentre(-96, 39);
}

void TGIS_CSProjGS48::PrepareParams() {
  TGIS_CSProjMillerOblatedStereographic::PrepareParams();
  // Uses this sphere whatever figure the parent prepared.
  UseFigure(kSphereRadius, 0);
  SetValidity(P_lam0, kDeg_44_99, P_phi0, kDeg_44_99);
  ProjectEveryPlace();
}

TGIS_CSProjGS50::TGIS_CSProjGS50(int _epsg, std::string_view _wkt) : ProjectionClass(_epsg, _wkt) {
  FParametersSet = {gppFalseEasting, gppFalseNorthing};
  // Set before SetCentre, so that PrepareParams runs with it in place. The coefficients are chosen
  // there too.
  FIsEllipsoid = true;
  FDescription = "(Modified Stereographic For 50 U.S.)";
  SetCentre(-120, 45);
}

void TGIS_CSProjGS50::PrepareParams() {
  TGIS_CSProjMillerOblatedStereographic::PrepareParams();
  // Read before UseFigure overwrites P_es. Any ellipsoid selects the Clarke 1866 constants,
  // whatever its own axes.
  const bool ellipsoid = P_es != 0;
  Q_zcoeff = ellipsoid ? kGS50EllipsoidCoefficients : kGS50SphereCoefficients;
  if (ellipsoid)
    UseFigure(kClarke1866A, kClarke1866Es);
  else
    UseFigure(kSphereRadius, 0);
  SetValidity(P_lam0, kDeg_34_99, P_phi0, kDeg_34_99);
  ProjectEveryPlace();
}

TGIS_CSProjModifiedStererographicsForAlaska::TGIS_CSProjModifiedStererographicsForAlaska(
    int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FIsEllipsoid = true;
  SetCentre(-152, 64);
}

void TGIS_CSProjModifiedStererographicsForAlaska::PrepareParams() {
  TGIS_CSProjMillerOblatedStereographic::PrepareParams();
  const bool ellipsoid = P_es != 0;
  // Assigned on each call, so a change between ellipsoid and sphere also swaps the six
  // coefficients.
  Q_zcoeff = ellipsoid ? kAlaskaEllipsoidCoefficients : kAlaskaSphereCoefficients;
  if (ellipsoid)
    UseFigure(kClarke1866A, kClarke1866Es);
  else
    UseFigure(kSphereRadius, 0);
  SetValidityLatitudeBounded(P_lam0, kDeg_19_99, P_phi0, kDeg_19_99, -GIS_DEG_89_99, GIS_DEG_89_99);
  ProjectEveryPlace();
}
