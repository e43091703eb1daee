#include "geodesy/projections/laborde_oblique_mercator.h"

#include <cmath>

#include "geodesy/angle_constants.h"
#include "geodesy/projections/series_inverse.h"

namespace {

// How far the place a point names back may lie from the place projected (radians): Newton's
// steps settle to a micrometre.
constexpr double kSeriesGiveBack = 1e-9;

}  // namespace

TGIS_CSProjLabordeMadagaskar::TGIS_CSProjLabordeMadagaskar(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeCylindrical,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing,
             gppScaleFactor, gppAzimuth, gppXYPlaneRotation});
  FParameters.SetLatitudeOfOrigin(-18.9 * kDegree);
  FParameters.SetCentralMeridian(46.43722917 * kDegree);
  FParameters.SetAzimuth(18.9 * kDegree);
  TGIS_CSProjLabordeMadagaskar::PrepareParams();
}

void TGIS_CSProjLabordeMadagaskar::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  P_k0 = FParameters.GetScaleFactor();
  const double alpha = FParameters.GetAzimuth();
  const double s = std::sin(P_phi0), t = 1 - P_es * s * s;
  const double N = 1 / std::sqrt(t);
  const double R = P_one_es * N / t;
  Q_kRg = P_k0 * std::sqrt(N * R);
  Q_p0s = std::atan(std::sqrt(R / N) * std::tan(P_phi0));
  Q_A = s / std::sin(Q_p0s);
  const double es = P_e * s;
  Q_C = 0.5 * P_e * Q_A * std::log((1 + es) / (1 - es)) -
        Q_A * std::log(std::tan(kQuarterPi + 0.5 * P_phi0)) +
        std::log(std::tan(kQuarterPi + 0.5 * Q_p0s));
  const double b = 1 / (12 * Q_kRg * Q_kRg);
  Q_Ca = (1 - std::cos(2 * alpha)) * b;
  Q_Cb = std::sin(2 * alpha) * b;
  SetValidity(FParameters.GetCentralMeridian(), kDeg9_99, FParameters.GetLatitudeOfOrigin(),
              kDeg9_99);
  ProjectBeyondValidity();
}

double TGIS_CSProjLabordeMadagaskar::SphereLatitude(double _phi) const {
  const double es = P_e * std::sin(_phi);
  const double v1 = Q_A * std::log(std::tan(kQuarterPi + 0.5 * _phi));
  const double v2 = 0.5 * P_e * Q_A * std::log((1 + es) / (1 - es));
  return 2 * (std::atan(std::exp(v1 - v2 + Q_C)) - kQuarterPi);
}

TGIS_Point TGIS_CSProjLabordeMadagaskar::PointOf(double _lam, double _phi) const {
  const double lam = _lam, phi = _phi;
  const double ps = SphereLatitude(phi);
  const double I1 = ps - Q_p0s;
  const double c = std::cos(ps), c2 = c * c, sp = std::sin(ps), s2 = sp * sp;
  const double A2 = Q_A * Q_A;
  const double I4 = Q_A * c;
  const double I2 = 0.5 * Q_A * I4 * sp;
  const double I3 = I2 * A2 * (5 * c2 - s2) / 12;
  double I6 = I4 * A2;
  const double I5 = I6 * (c2 - s2) / 6;
  I6 *= A2 * (5 * c2 * c2 + s2 * (s2 - 18 * c2)) / 120;
  const double L = lam * lam;
  const double x = Q_kRg * lam * (I4 + L * (I5 + L * I6));
  const double y = Q_kRg * (I1 + L * (I2 + L * I3));
  const double v1 = 3 * x * y * y - x * x * x;
  const double v2 = y * y * y - 3 * x * x * y;
  return {x + Q_Ca * v1 + Q_Cb * v2, y + Q_Ca * v2 - Q_Cb * v1};
}

void TGIS_CSProjLabordeMadagaskar::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const TGIS_Point p = PointOf(lam, phi);
  // The series name a place only where the inverse, which picks one of the places that share a
  // point, comes back to it.
  double backLam, backPhi;
  if (!PlaceOf(p.X, p.Y, backLam, backPhi) || std::fabs(backPhi - phi) > kSeriesGiveBack ||
      std::fabs(std::remainder(backLam - lam, 2 * kPi)) * std::cos(phi) > kSeriesGiveBack) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  ForwardEpilogue(_coords, p.X, p.Y);
}

void TGIS_CSProjLabordeMadagaskar::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double lam, phi;
  if (!PlaceOf(x, y, lam, phi)) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  InverseEpilogue(_coords, lam, phi);
}

bool TGIS_CSProjLabordeMadagaskar::PlaceOf(double _x, double _y, double& _lam, double& _phi) const {
  // Far out two places may share a point (a series' polynomial in the longitude turns back, or
  // the cubic correction wraps the plane around): the place is the one reached from the origin
  // along the straight line to the point, which makes the region of places projected one-to-one.
  TGIS_Point place;
  const bool found = geodesy::InvertAlongLine(
      [this](const TGIS_Point& p) { return PointOf(p.X, p.Y); }, {0, P_phi0}, {_x, _y}, place);
  if (!found || !(std::fabs(place.Y) <= kHalfPi) || !(std::fabs(place.X) <= kPi)) return false;
  _lam = place.X;
  _phi = place.Y;
  return true;
}
