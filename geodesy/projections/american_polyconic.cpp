#include "geodesy/projections/american_polyconic.h"

#include <cmath>

#include "geodesy/angle_constants.h"

namespace {

// How far the place a point names back may lie from the place projected (radians): the inverse
// settles to 1e-12, and rounding far out leaves a little more.
constexpr double kArcsCross = 1e-9;

}  // namespace

TGIS_CSProjPolyconicAmerican::TGIS_CSProjPolyconicAmerican(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeConic,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing});
  TGIS_CSProjPolyconicAmerican::PrepareParams();
}

void TGIS_CSProjPolyconicAmerican::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  if (P_es != 0) {
    Q_en = MeridianCoefficients(P_es);
    Q_ml0 = MeridianDistance(P_phi0, std::sin(P_phi0), std::cos(P_phi0), Q_en);
  } else {
    Q_ml0 = -P_phi0;
  }
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_59_99, 0, GIS_DEG_89_99);
  // Every parallel is its own cone's arc all the way round: a place past 59.99 degrees from the
  // central meridian (or past 89.99 of latitude) is projected where it lies, not on the edge.
  ProjectBeyondValidity();
}

void TGIS_CSProjPolyconicAmerican::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  double x, y;
  if (std::fabs(phi) <= 1e-10) {
    x = lam;
    y = P_es != 0 ? -Q_ml0 : Q_ml0;
  } else if (P_es != 0) {
    const double s = std::sin(phi), c = std::cos(phi);
    const double m = std::fabs(c) > 1e-10 ? ParallelRadiusFactor(s, c, P_es) / s : 0;
    const double E = lam * s;
    // 1 - cos E from the half angle: next to the equator E is tiny, m huge, and 1 - cos E would
    // keep only its rounding (6 mm 1e-6 degree off the equator, 20 degrees out).
    const double halfE = std::sin(E / 2);
    x = m * std::sin(E);
    y = MeridianDistance(phi, s, c, Q_en) - Q_ml0 + 2 * m * halfE * halfE;
  } else {
    const double cot = 1 / std::tan(phi);
    const double E = lam * std::sin(phi);
    const double halfE = std::sin(E / 2);
    x = std::sin(E) * cot;
    y = phi - P_phi0 + 2 * cot * halfE * halfE;
  }
  // Far from the central meridian the parallels' arcs cross each other: a point that names
  // another place back belongs to that place, and this one is refused.
  double backLam, backPhi;
  if (std::fabs(phi) > 1e-10 && std::fabs(phi) < kHalfPi &&
      (!PlaceOf(x, y, backLam, backPhi) || std::fabs(backPhi - phi) > kArcsCross ||
       std::fabs(std::remainder(backLam - lam, 2 * kPi)) * std::cos(phi) > kArcsCross)) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  ForwardEpilogue(_coords, x, y);
}

void TGIS_CSProjPolyconicAmerican::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double lam, phi;
  if (!PlaceOf(x, y, lam, phi)) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  InverseEpilogue(_coords, lam, phi);
}

bool TGIS_CSProjPolyconicAmerican::PlaceOf(double _x, double _y, double& _lam, double& _phi) {
  double x = _x, y = _y;
  double phi;
  // The central meridian is its own image, true to scale, poles included (where the iteration
  // below finds no slope).
  if (x == 0) {
    _lam = 0;
    _phi = P_es != 0 ? InverseMeridianDistance(y + Q_ml0, P_es, Q_en) : y + P_phi0;
    return std::fabs(_phi) <= kHalfPi + 1e-9;
  }
  // The angle round the parallel's own cone from both its sine and cosine: a place more than a
  // quarter turn round it (far from the central meridian) keeps its side of the arc.
  double sinE, cosE;
  if (P_es != 0) {
    y += Q_ml0;
    if (std::fabs(y) <= 1e-10) {
      _lam = x;
      _phi = 0;
      return true;
    }
    const double r = y * y + x * x;
    phi = y;
    bool converged = false, settled = false;
    for (int i = 0; i < 19 && !converged; ++i) {
      const double s = std::sin(phi), c = std::cos(phi);
      if (std::fabs(c) < 1e-12) break;
      const double w = 1 - P_es * s * s;
      const double k = s * std::sqrt(w) / c;
      const double ml = MeridianDistance(phi, s, c, Q_en);
      const double mlb = ml * ml + r;
      const double mlp = P_one_es / (w * std::sqrt(w));
      const double delta = (ml + ml + k * mlb - 2 * y * (k * ml + 1)) /
                           (P_es * s * c * (mlb - 2 * y * ml) / k +
                            2 * (y - ml) * (k * mlp - 1 / (s * c)) - mlp - mlp);
      phi += delta;
      converged = std::fabs(delta) <= 1e-12;
      // Next to a pole the steps may hover a little above that; PROJ's 1e-10 stands then.
      settled = std::fabs(delta) <= 1e-10;
    }
    if (!converged && !settled) return false;
    const double s = std::sin(phi), c = std::cos(phi);
    // The parallel's radius over its sine: x = m sin E, y = ML + m (1 - cos E).
    const double inverseM = std::tan(phi) * std::sqrt(1 - P_es * s * s);
    sinE = x * inverseM;
    cosE = 1 - (y - MeridianDistance(phi, s, c, Q_en)) * inverseM;
  } else {
    y += P_phi0;
    if (std::fabs(y) <= 1e-10) {
      _lam = x;
      _phi = 0;
      return true;
    }
    const double B = x * x + y * y;
    phi = y;
    bool converged = false;
    for (int i = 0; i < 19 && !converged; ++i) {
      const double t = std::tan(phi);
      const double delta =
          (y * (phi * t + 1) - phi - 0.5 * (phi * phi + B) * t) / ((phi - y) / t - 1);
      phi -= delta;
      converged = std::fabs(delta) < 1e-12;
    }
    if (!converged) return false;
    const double t = std::tan(phi);
    sinE = x * t;
    cosE = 1 - (y - phi) * t;
  }
  // Far out the iteration settles on a latitude past a pole: the point is off the map.
  if (!(std::fabs(phi) <= kHalfPi)) return false;
  _phi = phi;
  _lam = std::atan2(sinE, cosE) / std::sin(phi);
  return std::isfinite(_lam);
}
