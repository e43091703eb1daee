#include "geodesy/projections/transverse_mercator.h"

#include <algorithm>

#include "geodesy/angle_constants.h"

namespace {

constexpr double FC1 = 1.0;
constexpr double FC2 = 0.5;
constexpr double FC3 = 0.16666666666666666;
constexpr double FC4 = 0.08333333333333333;
constexpr double FC5 = 0.05;
constexpr double FC6 = 0.03333333333333333;
constexpr double FC7 = 0.023809523809523808;
constexpr double FC8 = 0.017857142857142856;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Transverse Mercator

TGIS_CSProjTransverseMercator::TGIS_CSProjTransverseMercator(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeCylindrical, {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting,
                                           gppFalseNorthing, gppScaleFactor});
  TGIS_CSProjTransverseMercator::PrepareParams();
}

void TGIS_CSProjTransverseMercator::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  P_k0 = FParameters.GetScaleFactor();
  Q_en = MeridianCoefficients(P_es);
  if (P_es != 0) {
    Q_ml0 = MeridianDistance(P_phi0, std::sin(P_phi0), std::cos(P_phi0), Q_en);
    Q_esp = P_es / (1 - P_es);
  } else {
    Q_esp = P_k0;
    Q_ml0 = Q_esp * 0.5;
  }
  SetValidityBounded(FParameters.GetCentralMeridian(), GIS_DEG_79_99, -GIS_DEG_179_99,
                     GIS_DEG_179_99, 0, GIS_DEG_89_99, -GIS_DEG_89_99, GIS_DEG_89_99);
  // The sphere's formulas are closed and hold over the whole globe but the two points on the
  // equator a quarter turn from the central meridian, which they refuse. The ellipsoid's series
  // holds only inside the extent: a point beyond it is refused, where moving it to the extent's
  // edge gave it a place up to ten thousand kilometres from its own.
  if (P_es != 0)
    RefuseOutsideWindow();
  else
    ProjectBeyondValidity();
}

TGIS_Point TGIS_CSProjTransverseMercator::EllipsoidForward(double _lam, double _phi) const {
  const double s = std::sin(_phi), c = std::cos(_phi);
  const double t = std::fabs(c) > 1e-10 ? s / c : 0;
  const double T = t * t;
  const double A = c * _lam;
  const double A2 = A * A;
  const double al = A / std::sqrt(1 - P_es * s * s);
  const double N = Q_esp * c * c;
  return {P_k0 * al *
              (FC1 + FC3 * A2 *
                         (1 - T + N +
                          FC5 * A2 *
                              (5 + T * (T - 18) + N * (14 - 58 * T) +
                               FC7 * A2 * (61 + T * (T * (179 - T) - 479))))),
          P_k0 * (MeridianDistance(_phi, s, c, Q_en) - Q_ml0 +
                  s * al * _lam * FC2 *
                      (1 + FC4 * A2 *
                               (5 - T + N * (9 + 4 * N) +
                                FC6 * A2 *
                                    (61 + T * (T - 58) + N * (270 - 330 * T) +
                                     FC8 * A2 * (1385 + T * (T * (543 - T) - 3111))))))};
}

TGIS_Point TGIS_CSProjTransverseMercator::EllipsoidSeriesInverse(double _x, double _y) {
  const double phi1 = InverseMeridianDistance(Q_ml0 + _y / P_k0, P_es, Q_en);
  if (std::fabs(phi1) >= kHalfPi) return {0, _y < 0 ? -kHalfPi : kHalfPi};
  const double s = std::sin(phi1), c = std::cos(phi1);
  const double t = std::fabs(c) > 1e-10 ? s / c : 0;
  const double N = Q_esp * c * c;
  const double con = 1 - P_es * s * s;
  const double d = _x * std::sqrt(con) / P_k0;
  const double D2 = d * d;
  const double T = t * t;
  const double phi =
      phi1 - (con * t * D2 / (1 - P_es)) * FC2 *
                 (1 - FC4 * D2 *
                          (5 + T * (3 - 9 * N) + N * (1 - 4 * N) -
                           FC6 * D2 *
                               (61 + T * (90 - 252 * N + 45 * T) + 46 * N -
                                FC8 * D2 * (1385 + T * (3633 + T * (4095 + 1574 * T))))));
  const double lam = d *
                     (FC1 - FC3 * D2 *
                                (1 + 2 * T + N -
                                 FC5 * D2 *
                                     (5 + T * (28 + 24 * T + 8 * N) + 6 * N -
                                      FC7 * D2 * (61 + T * (662 + T * (1320 + 720 * T)))))) /
                     c;
  return {lam, phi};
}

void TGIS_CSProjTransverseMercator::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  double x = 0, y = 0;
  if (P_es != 0) {
    const TGIS_Point xy = EllipsoidForward(lam, phi);
    x = xy.X;
    y = xy.Y;
  } else {
    const double b = std::cos(phi) * std::sin(lam);
    if (std::fabs(std::fabs(b) - 1) <= 1e-10) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    x = Q_ml0 * std::log((1 + b) / (1 - b));
    const double v = std::cos(phi) * std::cos(lam) / std::sqrt(1 - b * b);
    double u = 0;
    if (std::fabs(v) >= 1) {
      if (std::fabs(v) - 1 > 1e-10) {
        Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
        return;
      }
      // A cosine of -1 is half a turn: the equator half a turn from the central meridian lies
      // half a great circle up the central one, not at the origin.
      if (v < 0) u = kPi;
    } else {
      u = std::acos(v);
    }
    if (phi < 0) u = -u;
    y = Q_esp * (u - P_phi0);
  }
  ForwardEpilogue(_coords, x, y);
}

void TGIS_CSProjTransverseMercator::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double lam = 0, phi = 0;
  if (P_es != 0) {
    // A footpoint past a pole lies off the map: no point of the globe projects there. Nor does
    // an answer beyond the extent's meridians, or one the forward takes farther than a
    // kilometre from the point: the two series drift apart away from the central meridian (a
    // third of a metre 12 degrees out, a kilometre 30 degrees out) and, beyond, the inverse
    // series answers with places hundreds of kilometres off.
    const double phi1 = InverseMeridianDistance(Q_ml0 + y / P_k0, P_es, Q_en);
    if (std::fabs(phi1) - kHalfPi > 1e-7) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    const TGIS_Point answer = EllipsoidSeriesInverse(x, y);
    const TGIS_Point back = EllipsoidForward(answer.X, answer.Y);
    constexpr double kilometre = 1.5e-4;
    if (!(std::fabs(answer.X) <= GIS_DEG_79_99 + 1e-9) ||
        !(std::hypot(back.X - x, back.Y - y) <= kilometre)) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    lam = answer.X;
    phi = answer.Y;
  } else {
    const double h = std::exp(x / Q_esp);
    const double g = 0.5 * (h - 1 / h);
    const double h2 = std::cos(P_phi0 + y / Q_esp);
    phi = std::asin(std::sqrt((1 - h2 * h2) / (1 + g * g)));
    // The hemisphere is that of the rectifying angle, not of the northing: with a latitude of
    // origin the two differ between the equator and the origin.
    if (P_phi0 + y / Q_esp < 0) phi = -phi;
    lam = (g == 0 && h2 == 0) ? 0 : std::atan2(g, h2);
  }
  InverseEpilogue(_coords, lam, phi);
}

// ---------------------------------------------------------------------------------------------
// South oriented

TGIS_CSProjTransverseMercatorSouthOriented::TGIS_CSProjTransverseMercatorSouthOriented(
    int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetAxisSigns(-1, -1);
}

// ---------------------------------------------------------------------------------------------
// Universal Transverse Mercator

TGIS_CSProjUniversalTransverseMercator::TGIS_CSProjUniversalTransverseMercator(
    int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FParametersSet = {gppZone};
  FDescription = "(UTM)";
  TGIS_CSProjUniversalTransverseMercator::PrepareParams();
}

int32_t TGIS_CSProjUniversalTransverseMercator::ZoneOf(double _lon, double _lat) {
  // Clamped while still a float, so no value converts to an integer out of range.
  const double z = std::floor((AdjustLongitude(_lon) + kPi) * 30 / kPi) + 1;
  int32_t zone = static_cast<int32_t>(std::clamp(z, 1.0, 60.0));
  return _lat < 0 ? -zone : zone;
}

double TGIS_CSProjUniversalTransverseMercator::ZoneCentralMeridian(int32_t _zone) {
  const int32_t n = (_zone < 0 ? -_zone : _zone) - 1;
  return (n + 0.5) * kPi / 30 - kPi;
}

void TGIS_CSProjUniversalTransverseMercator::PrepareParams() {
  int32_t zone = FParameters.GetZone();
  if (zone > 60 || zone < -60) {
    zone = zone > 0 ? 60 : -60;
    FParameters.SetZone(zone);
  } else if (zone == 0) {
    RejectParameters();
    return;
  }
  FParameters.SetFalseNorthing(zone < 0 ? 10000000 : 0);
  FParameters.SetFalseEasting(500000);
  FParameters.SetCentralMeridian(ZoneCentralMeridian(zone));
  FParameters.SetLatitudeOfOrigin(0);
  FParameters.SetScaleFactor(0.9996);
  TGIS_CSProjTransverseMercator::PrepareParams();
}

void TGIS_CSProjUniversalTransverseMercator::Project3D_Ref(TGIS_Point3D& _coords) {
  if (FParameters.GetZone() == 0 && std::isfinite(_coords.X) && std::isfinite(_coords.Y)) {
    FParameters.SetZone(ZoneOf(_coords.X, _coords.Y));
    PrepareParams();
  }
  TGIS_CSProjTransverseMercator::Project3D_Ref(_coords);
}
