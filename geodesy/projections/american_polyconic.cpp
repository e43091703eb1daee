#include "geodesy/projections/american_polyconic.h"

#include <cmath>
#include <functional>

#include "geodesy/angle_constants.h"

namespace {

// How far the place a point names back may lie from the place projected (radians): the inverse
// settles to 1e-12, and rounding far out leaves a little more.
constexpr double kArcsCross = 1e-9;

// How far from a pole's image (units of a, some 640 km) a point is placed by its bearing and
// distance from it: the iteration on the latitude alone settles slowly or not at all next to a
// pole, where the map is as regular as an azimuthal one.
constexpr double kPoleReach = 0.1;

// Latitudes scanned where Newton's steps find none: far from the central meridian they may leap
// between the periods of the tangent and settle nowhere, though the point lies on one parallel.
constexpr int kScanSteps = 4096;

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
  double x, fromEquator;
  ImageOf(lam, phi, x, fromEquator);
  const double y = fromEquator - (P_es != 0 ? Q_ml0 : P_phi0);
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

void TGIS_CSProjPolyconicAmerican::ImageOf(double _lam, double _phi, double& _x,
                                           double& _fromEquator) const {
  if (std::fabs(_phi) <= 1e-10) {
    _x = _lam;
    _fromEquator = 0;
  } else if (P_es != 0) {
    const double s = std::sin(_phi), c = std::cos(_phi);
    const double m = std::fabs(c) > 1e-10 ? ParallelRadiusFactor(s, c, P_es) / s : 0;
    const double E = _lam * s;
    // 1 - cos E from the half angle: next to the equator E is tiny, m huge, and 1 - cos E would
    // keep only its rounding (6 mm 1e-6 degree off the equator, 20 degrees out).
    const double halfE = std::sin(E / 2);
    _x = m * std::sin(E);
    _fromEquator = MeridianDistance(_phi, s, c, Q_en) + 2 * m * halfE * halfE;
  } else {
    const double cot = 1 / std::tan(_phi);
    const double E = _lam * std::sin(_phi);
    const double halfE = std::sin(E / 2);
    _x = std::sin(E) * cot;
    _fromEquator = _phi + 2 * cot * halfE * halfE;
  }
}

bool TGIS_CSProjPolyconicAmerican::PlaceNearPole(double _x, double _fromEquator, double& _lam,
                                                 double& _phi) const {
  double poleX, pole;
  ImageOf(0, kHalfPi, poleX, pole);
  // The meridian's radius of curvature at the pole: next to it the parallels' arcs ring the
  // pole's image as an azimuthal map's circles do, at that scale.
  const double scale = P_es != 0 ? 1 / std::sqrt(P_one_es) : 1;
  for (const double side : {1.0, -1.0}) {
    const double below = pole - side * _fromEquator;
    const double reach = std::hypot(_x, below);
    if (!(reach < kPoleReach)) continue;
    // Colatitude and longitude from the distance and bearing, corrected by how far the image of
    // the estimate lies from the point (the ring's radius and bearing differ from them by a
    // share of the square of the colatitude, so each step gains that share's digits).
    const double bearing = std::atan2(_x, below);
    double chi = reach / scale, lam = bearing;
    for (int i = 0; i < 40; ++i) {
      double x, fromEquator;
      ImageOf(lam, kHalfPi - chi, x, fromEquator);
      const double imageBelow = pole - fromEquator;
      const double dChi = (reach - std::hypot(x, imageBelow)) / scale;
      const double dLam = std::remainder(bearing - std::atan2(x, imageBelow), 2 * kPi);
      chi += dChi;
      lam += dLam;
      if (std::fabs(dChi) <= 1e-17 && std::fabs(dLam) * chi <= 1e-17) break;
    }
    double x, fromEquator;
    ImageOf(lam, kHalfPi - chi, x, fromEquator);
    if (!(chi >= 0 && std::hypot(x - _x, pole - fromEquator - below) <= 1e-12)) return false;
    _phi = side * (kHalfPi - chi);
    _lam = std::remainder(lam, 2 * kPi);
    return true;
  }
  return false;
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
  if (PlaceNearPole(x, y + (P_es != 0 ? Q_ml0 : P_phi0), _lam, _phi)) return true;
  // The central meridian is its own image, true to scale, poles included (where the iteration
  // below finds no slope).
  if (x == 0) {
    _lam = 0;
    _phi = P_es != 0 ? InverseMeridianDistance(y + Q_ml0, P_es, Q_en) : y + P_phi0;
    return std::fabs(_phi) <= kHalfPi + 1e-9;
  }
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
    if ((!converged && !settled) || !(std::fabs(phi) <= kHalfPi)) {
      // The parallel through the point: its arc, centred on the central meridian at
      // ML + N cot phi, passes through it where tan phi (x^2 + (y - ML)^2) = 2 N (y - ML).
      const auto arcMiss = [&](double _phi) {
        const double s = std::sin(_phi), c = std::cos(_phi);
        const double d = y - MeridianDistance(_phi, s, c, Q_en);
        return s / c * (x * x + d * d) - 2 * d / std::sqrt(1 - P_es * s * s);
      };
      if (!ScanParallels(arcMiss, x, y, phi)) return false;
    }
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
    if (!converged || !(std::fabs(phi) <= kHalfPi)) {
      const auto arcMiss = [&](double _phi) {
        const double d = y - _phi;
        return std::tan(_phi) * (x * x + d * d) - 2 * d;
      };
      if (!ScanParallels(arcMiss, x, y, phi)) return false;
    }
  }
  _phi = phi;
  return LongitudeOn(x, y, phi, _lam);
}

bool TGIS_CSProjPolyconicAmerican::LongitudeOn(double _x, double _y, double _phi, double& _lam) {
  // The angle round the parallel's own cone from both its sine and cosine: a place more than a
  // quarter turn round it (far from the central meridian) keeps its side of the arc.
  double sinE, cosE;
  if (P_es != 0) {
    const double s = std::sin(_phi), c = std::cos(_phi);
    // The parallel's radius over its sine: x = m sin E, y = ML + m (1 - cos E).
    const double inverseM = std::tan(_phi) * std::sqrt(1 - P_es * s * s);
    sinE = _x * inverseM;
    cosE = 1 - (_y - MeridianDistance(_phi, s, c, Q_en)) * inverseM;
  } else {
    const double t = std::tan(_phi);
    sinE = _x * t;
    cosE = 1 - (_y - _phi) * t;
  }
  _lam = std::atan2(sinE, cosE) / std::sin(_phi);
  return std::isfinite(_lam);
}

bool TGIS_CSProjPolyconicAmerican::ScanParallels(const std::function<double(double)>& _arcMiss,
                                                 double _x, double _y, double& _phi) {
  // Every sign change of the miss between the poles is a parallel through the point; of those
  // whose arc reaches it within half a turn of longitude, the one nearest the central meridian.
  bool found = false;
  double best = 0;
  double lo = -kHalfPi * (1 - 1e-12), missLo = _arcMiss(lo);
  for (int i = 1; i <= kScanSteps; ++i) {
    const double hi = kHalfPi * (2.0 * i / kScanSteps - 1) * (1 - 1e-12);
    const double missHi = _arcMiss(hi);
    if (std::isfinite(missLo) && std::isfinite(missHi) && (missLo > 0) != (missHi > 0)) {
      double a = lo, b = hi, missA = missLo;
      for (int k = 0; k < 80 && b - a > 1e-16; ++k) {
        const double m = (a + b) / 2;
        const double missM = _arcMiss(m);
        if ((missM > 0) == (missA > 0)) {
          a = m;
          missA = missM;
        } else {
          b = m;
        }
      }
      const double phi = (a + b) / 2;
      double lam;
      if (LongitudeOn(_x, _y, phi, lam) && std::fabs(lam) <= kPi &&
          (!found || std::fabs(lam) < std::fabs(best))) {
        found = true;
        best = lam;
        _phi = phi;
      }
    }
    lo = hi;
    missLo = missHi;
  }
  return found;
}
