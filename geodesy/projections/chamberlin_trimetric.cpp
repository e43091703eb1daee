#include "geodesy/projections/chamberlin_trimetric.h"

#include "geodesy/angle_constants.h"

// Forward only: the class keeps the base's whole-world extent, so every point of the sphere has
// an image; distances are measured on the globe and need no narrower domain.

namespace {

// The three control points (latitude, longitude in degrees) the map is drawn around.
constexpr double kControlPoints[3][2] = {{55, 150}, {55, 35}, {10, 92.5}};

}  // namespace

TGIS_CSProjChamberlinTrimetric::TGIS_CSProjChamberlinTrimetric(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous, {gppCentralMeridian, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  TGIS_CSProjChamberlinTrimetric::PrepareParams();
}

void TGIS_CSProjChamberlinTrimetric::DistanceAndAzimuth(double _dphi, double _cosphi_i,
                                                        double _sinphi_i, double _cosphi_j,
                                                        double _sinphi_j, double _dlam) {
  // The haversine form keeps its accuracy for short distances, where the cosine form loses it.
  if (std::fabs(_dphi) > 1 || std::fabs(_dlam) > 1) {
    Q_rv_r = SafeArcCos(_sinphi_i * _sinphi_j + _cosphi_i * _cosphi_j * std::cos(_dlam));
  } else {
    const double sdphi = std::sin(_dphi / 2), sdlam = std::sin(_dlam / 2);
    Q_rv_r = 2 * SafeArcSin(std::sqrt(sdphi * sdphi + _cosphi_i * _cosphi_j * sdlam * sdlam));
  }
  if (std::fabs(Q_rv_r) > 1e-10) {
    Q_rv_az = std::atan2(_cosphi_j * std::sin(_dlam),
                         _cosphi_i * _sinphi_j - _sinphi_i * _cosphi_j * std::cos(_dlam));
  } else {
    Q_rv_r = 0;
    Q_rv_az = 0;
  }
}

double TGIS_CSProjChamberlinTrimetric::TriangleAngle(double _a, double _b, double _c) {
  return SafeArcCos(0.5 * (_a * _a + _b * _b - _c * _c) / (_a * _b));
}

void TGIS_CSProjChamberlinTrimetric::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  // Each preparation starts again from the fixed control points, so the relative longitudes
  // follow the central meridian however often it changes.
  for (int i = 0; i < 3; ++i) {
    ControlPoint& c = Q_c[i];
    c.phi = kControlPoints[i][0] * kDegree;
    c.lam = AdjustLongitude(kControlPoints[i][1] * kDegree - P_lam0);
    c.cosphi = std::cos(c.phi);
    c.sinphi = std::sin(c.phi);
  }
  for (int i = 0; i < 3; ++i) {
    ControlPoint& c = Q_c[i];
    const ControlPoint& next = Q_c[(i + 1) % 3];
    DistanceAndAzimuth(next.phi - c.phi, c.cosphi, c.sinphi, next.cosphi, next.sinphi,
                       next.lam - c.lam);
    if (Q_rv_r == 0) {
      RejectParameters();
      return;
    }
    c.r = Q_rv_r;
    c.az = Q_rv_az;
  }
  Q_beta_0 = TriangleAngle(Q_c[0].r, Q_c[2].r, Q_c[1].r);
  Q_beta_1 = TriangleAngle(Q_c[0].r, Q_c[1].r, Q_c[2].r);
  Q_beta_2 = std::numbers::pi - Q_beta_0;
  Q_c[1].y = Q_c[2].r * std::sin(Q_beta_0);
  Q_c[0].y = Q_c[1].y;
  Q_c[2].y = 0;
  Q_c[1].x = Q_c[0].r / 2;
  Q_c[0].x = -Q_c[1].x;
  Q_c[2].x = Q_c[0].x + Q_c[2].r * std::cos(Q_beta_0);
  Q_p_y = 2 * Q_c[0].y;
  Q_p_x = Q_c[2].x;
}

void TGIS_CSProjChamberlinTrimetric::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double cosphi = std::cos(phi), sinphi = std::sin(phi);
  double dist[3], az[3];
  for (int i = 0; i < 3; ++i) {
    const ControlPoint& c = Q_c[i];
    DistanceAndAzimuth(phi - c.phi, c.cosphi, c.sinphi, cosphi, sinphi, lam - c.lam);
    if (Q_rv_r == 0) {
      // The point is the control point itself.
      ForwardEpilogue(_coords, c.x, c.y);
      return;
    }
    dist[i] = Q_rv_r;
    az[i] = AdjustLongitude(Q_rv_az - c.az);
  }
  double x = Q_p_x, y = Q_p_y;
  for (int j = 0; j < 3; ++j) {
    double c = TriangleAngle(Q_c[j].r, dist[j], dist[(j + 1) % 3]);
    if (az[j] < 0) c = -c;
    if (j == 0) {
      x += dist[0] * std::cos(c);
      y -= dist[0] * std::sin(c);
    } else if (j == 1) {
      const double d = Q_beta_1 - c;
      x -= dist[1] * std::cos(d);
      y -= dist[1] * std::sin(d);
    } else {
      const double d = Q_beta_2 - c;
      x += dist[2] * std::cos(d);
      y += dist[2] * std::sin(d);
    }
  }
  ForwardEpilogue(_coords, x / 3, y / 3);
}
