/*
 * Projects between latitude/longitude and the New Zealand grid plane by a latitude series and then
 * a complex polynomial. The forward path runs both in that order, then asks PlaceOf for the place
 * its own point names and refuses the point if the two differ. The inverse path is PlaceOf alone,
 * which undoes the polynomial first and the series second. In the complex numbers X carries the
 * northward part and Y the eastward part, so coordinates swap on entry and exit.
 */
#include "geodesy/projections/new_zealand_map_grid.h"

#include <cmath>

#include "geodesy/angle_constants.h"

namespace {

// Radians to units of 1e5 arc-seconds, and back.
constexpr double kRadiansToSeries = 2.0626480624709638;
// The reciprocal of the constant above; one degree, 3600 arc-seconds, is 0.036 units.
constexpr double kSeriesToRadians = 0.484813681109536;

// The 5 given to both polynomial calls is the index of the last pair here, so a change in length
// must reach them too.
const std::vector<TGIS_Point> kB = {{0.7557853228, 0},          {0.249204646, 0.003371507},
                                    {-0.001541739, 0.04105856}, {-0.10162907, 0.01727609},
                                    {-0.26623489, -0.36249218}, {-0.6870983, -1.1651967}};
constexpr std::array<double, 9> kTphi = {1.5627014243, 0.5185406398, -0.03333098,
                                         -0.1052906,   -0.0368594,   0.007317,
                                         0.0122,       0.00394,      -0.0013};
constexpr std::array<double, 10> kTpsi = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853,
                                          0.0117879,    -0.0055161,    0.0026906,   -0.001333,
                                          0.00067,      -0.00034};

template <std::size_t N>
double Horner(const std::array<double, N>& _c, double _v) {
  // Starts at the highest coefficient and works down. Callers multiply the result by the argument,
  // so the series has no constant term and zero maps to zero.
  double r = _c[N - 1];
  for (std::size_t i = N - 1; i-- > 0;) r = r * _v + _c[i];
  return r;
}

}  // namespace

TGIS_CSProjNewZealandMapGrid::TGIS_CSProjNewZealandMapGrid(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::EllipsoidOnly);
  // Set before PrepareParams, which reads the meridian and latitude for the validity range.
  FParameters.SetFalseEasting(2510000);
  FParameters.SetFalseNorthing(6023150);
  FParameters.SetCentralMeridian(173 * kDegree);
  FParameters.SetLatitudeOfOrigin(-41 * kDegree);
  TGIS_CSProjNewZealandMapGrid::PrepareParams();
}

void TGIS_CSProjNewZealandMapGrid::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  Q_bf = kB;
  Q_tphi = kTphi;
  Q_tpsi = kTpsi;
  SetValidity(FParameters.GetCentralMeridian(), kDeg9_99, FParameters.GetLatitudeOfOrigin(),
              kDeg9_99);
  ProjectBeyondValidity();
}

// How far the place a point names back may lie from the place projected (radians): the steps
// settle far closer.
constexpr double kNamesItsPlace = 1e-9;

void TGIS_CSProjNewZealandMapGrid::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double d = (phi - P_phi0) * kRadiansToSeries;
  const TGIS_Point z = ComplexPolynomial({d * Horner(Q_tpsi, d), lam}, Q_bf, 5);
  double backLam, backPhi;
  // The cosine turns the longitude difference into distance on the ground, so it counts for less
  // towards a pole; 1e-9 radian is about 6 mm.
  if (!PlaceOf(z.Y, z.X, backLam, backPhi) || std::fabs(backPhi - phi) > kNamesItsPlace ||
      std::fabs(backLam - lam) * std::cos(phi) > kNamesItsPlace) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  ForwardEpilogue(_coords, z.Y, z.X);
}

bool TGIS_CSProjNewZealandMapGrid::PlaceOf(double _x, double _y, double& _lam,
                                           double& _phi) const {
  const TGIS_Point target{_y, _x};
  TGIS_Point z = target;
  bool converged = false;
  for (int i = 0; i < 40 && !converged; ++i) {
    TGIS_Point der;
    const TGIS_Point f = ComplexPolynomialDerivative(z, Q_bf, 5, der);
    // delta = -(f - target) / der
    const double fr = target.X - f.X, fi = target.Y - f.Y;
    // Dividing by the squared modulus after multiplying by the conjugate is the complex division.
    // Where the derivative vanishes the step is not finite and never passes the convergence test.
    const double den = der.X * der.X + der.Y * der.Y;
    const double dr = (fr * der.X + fi * der.Y) / den;
    const double di = (fi * der.X - fr * der.Y) / den;
    z.X += dr;
    z.Y += di;
    converged = std::fabs(dr) + std::fabs(di) <= 1e-10;
  }
  if (!converged) return false;
  // The latitude series of the inverse is the forward's inverse only to some 1e-9 radian near
  // New Zealand and drifts beyond: Newton's steps on the forward's series from its answer.
  const double psi = z.X;
  double d = psi * Horner(Q_tphi, psi);
  for (int i = 0; i < 20; ++i) {
    double value = 0, slope = 0;
    for (std::size_t k = Q_tpsi.size(); k-- > 0;) {
      value = value * d + Q_tpsi[k];
      // The series is d times the polynomial, so the term of index k has slope (k + 1) times its
      // coefficient.
      slope = slope * d + static_cast<double>(k + 1) * Q_tpsi[k];
    }
    const double step = (d * value - psi) / slope;
    d -= step;
    if (!std::isfinite(d)) return false;
    if (std::fabs(step) <= 1e-14 * (1 + std::fabs(d))) break;
  }
  _lam = z.Y;
  _phi = P_phi0 + d * kSeriesToRadians;
  // The series can run past a pole, where no latitude exists.
  return std::isfinite(_lam) && std::isfinite(_phi) && std::fabs(_phi) <= kHalfPi;
}

void TGIS_CSProjNewZealandMapGrid::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double lam, phi;
  if (!PlaceOf(x, y, lam, phi)) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  InverseEpilogue(_coords, lam, phi);
}
