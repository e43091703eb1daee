#include "geodesy/projections/polyconic_world.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "geodesy/angle_constants.h"

namespace {

constexpr double kTol = 1e-10;
// Half-extent of the sheet around its centre: 34.99 degrees.
constexpr double kSheetHalfExtent = 0.610690705272816;
constexpr double kLatitudeLimit = 1.570621793869697;  // 89.99 degrees
constexpr int kInverseIterations = 1000;
// The inverse's steps settle to some 6e-5 m, so a place comes back within about 1e-11 radian;
// far from the sheet rounding keeps them from settling that close, and a point within kTol is
// taken there.
constexpr double kInverseTol = 1e-11;
// How near the passes must have come (units of the semi-major axis) before Newton's steps
// finish their work.
constexpr double kSettleFrom = 1e-6;

}  // namespace

// Rectangular polyconic -------------------------------------------------------------------------

// Forward only: the base's whole-world extent stays.
TGIS_CSProjRectangularPolyconic::TGIS_CSProjRectangularPolyconic(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeConic,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing,
             gppStandardParallel_1},
            geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  FParameters.SetStandardParallel_1(std::numbers::pi / 4);
  TGIS_CSProjRectangularPolyconic::PrepareParams();
}

void TGIS_CSProjRectangularPolyconic::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  // The map is symmetric about the equator: a southern standard parallel spaces the meridians
  // as its northern mirror does.
  Q_phi1 = std::fabs(FParameters.GetStandardParallel_1());
  Q_fxb = 0.5 * std::sin(Q_phi1);
  // Unused for a standard parallel on the equator, where the meridians keep the equator's
  // spacing.
  Q_fxa = Q_fxb != 0 ? 0.5 / Q_fxb : 0;
}

void TGIS_CSProjRectangularPolyconic::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double a = Q_phi1 > 0 ? Q_fxa * std::tan(lam * Q_fxb) : lam / 2;
  if (std::fabs(phi) < kTol) {
    ForwardEpilogue(_coords, 2 * a, -P_phi0);
    return;
  }
  const double cot = 1 / std::tan(phi);
  const double e = 2 * std::atan(a * std::sin(phi));
  ForwardEpilogue(_coords, std::sin(e) * cot, phi - P_phi0 + (1 - std::cos(e)) * cot);
}

// Nicolosi globular -----------------------------------------------------------------------------

TGIS_CSProjNicolosiGlobular::TGIS_CSProjNicolosiGlobular(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypePseudoCylindrical,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  TGIS_CSProjNicolosiGlobular::PrepareParams();
}

void TGIS_CSProjNicolosiGlobular::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  // The globular's circle holds the hemisphere around the centre; its meridians go on past it,
  // so the far hemisphere is drawn around the circle rather than squeezed onto its rim.
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjNicolosiGlobular::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  if (std::fabs(lam) < kTol) {
    ForwardEpilogue(_coords, 0, phi);
  } else if (std::fabs(phi) < kTol) {
    ForwardEpilogue(_coords, lam, 0);
  } else if (std::fabs(std::fabs(lam) - kHalfPi) < kTol) {
    ForwardEpilogue(_coords, lam * std::cos(phi), kHalfPi * std::sin(phi));
  } else if (std::fabs(std::fabs(phi) - kHalfPi) < kTol) {
    ForwardEpilogue(_coords, 0, phi);
  } else {
    const double sp = std::sin(phi), cp = std::cos(phi);
    const double b = kHalfPi / lam - lam / kHalfPi;
    const double c = phi / kHalfPi;
    const double d = (1 - c * c) / (sp - c);
    const double r = (b / d) * (b / d);
    const double m = (b * sp / d - b / 2) / (1 + r);
    const double n = (sp / r + d / 2) / (1 + 1 / r);
    const double xr = std::sqrt(m * m + cp * cp / (1 + r));
    const double yr = std::sqrt(n * n - (sp * sp / r + d * sp - 1) / (1 + 1 / r));
    ForwardEpilogue(_coords, kHalfPi * (lam >= 0 ? m + xr : m - xr),
                    kHalfPi * (phi >= 0 ? n - yr : n + yr));
  }
}

// International Map of the World polyconic ----------------------------------------------------

TGIS_CSProjInternationalMapWorldPolyconic::TGIS_CSProjInternationalMapWorldPolyconic(
    int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeConic,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing,
             gppStandardParallel_1, gppStandardParallel_2},
            geodesy::Figures::EllipsoidOnly, "(International Map of the World Polyconic)");
  FParameters.SetStandardParallel_1(30 * kDegree);
  FParameters.SetStandardParallel_2(45 * kDegree);
  TGIS_CSProjInternationalMapWorldPolyconic::PrepareParams();
}

void TGIS_CSProjInternationalMapWorldPolyconic::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  Q_phi_1 = FParameters.GetStandardParallel_1();
  Q_phi_2 = FParameters.GetStandardParallel_2();
  // A parallel on the equator has no cone; equal parallels or parallels mirrored about the
  // equator leave the central meridian's scale undetermined.
  if (Q_phi_1 == 0 || Q_phi_2 == 0 || std::fabs(Q_phi_2 - Q_phi_1) / 2 < kTol ||
      std::fabs(Q_phi_2 + Q_phi_1) / 2 < kTol) {
    RejectParameters();
    return;
  }
  if (Q_phi_1 > Q_phi_2) std::swap(Q_phi_1, Q_phi_2);
  // The sheets widen towards the poles, so the true meridians move out with them.
  const double sigma = std::fabs((Q_phi_1 + Q_phi_2) / 2) / kDegree;
  Q_lam_1 = (sigma <= 60 ? 2 : sigma <= 76 ? 4 : 8) * kDegree;

  const auto parallel = [this](double _phi, double& _sphi, double& _r, double& _x, double& _y) {
    _sphi = std::sin(_phi);
    _r = 1 / (std::tan(_phi) * std::sqrt(1 - P_es * _sphi * _sphi));
    const double f = Q_lam_1 * _sphi;
    _x = _r * std::sin(f);
    _y = _r * (1 - std::cos(f));
  };
  double x1, y1, x2, y2;
  parallel(Q_phi_1, Q_sphi_1, Q_R_1, x1, y1);
  parallel(Q_phi_2, Q_sphi_2, Q_R_2, x2, y2);
  Q_en = MeridianCoefficients(P_es);
  const double m1 = MeridianDistance(Q_phi_1, Q_sphi_1, std::cos(Q_phi_1), Q_en);
  const double m2 = MeridianDistance(Q_phi_2, Q_sphi_2, std::cos(Q_phi_2), Q_en);
  const double dm = m2 - m1, dx = x2 - x1;
  const double y2p = std::sqrt(dm * dm - dx * dx) + y1;
  Q_C2 = y2p - y2;
  const double t = 1 / dm;
  Q_P = (m2 * y1 - m1 * y2p) * t;
  Q_Q = (y2p - y1) * t;
  Q_Pp = (m2 * x1 - m1 * x2) * t;
  Q_Qp = (x2 - x1) * t;
  SetValidityLatitudeBounded(FParameters.GetCentralMeridian(), kSheetHalfExtent,
                             (Q_phi_1 + Q_phi_2) / 2, kSheetHalfExtent, -kLatitudeLimit,
                             kLatitudeLimit);
  // The sheet's construction reaches past the sheet itself, up to where its circles no longer
  // meet (which the construction refuses).
  ProjectBeyondValidity();
}

bool TGIS_CSProjInternationalMapWorldPolyconic::PointAt(double _lam, double _phi, double& _x,
                                                        double& _y, double& _yc) const {
  // The first parallel's ordinate depends on the meridian alone; the inverse needs it on the
  // equator too.
  const double t1 = _lam * Q_sphi_1;
  const double xc = Q_R_1 * std::sin(t1);
  _yc = Q_R_1 * (1 - std::cos(t1));
  const double sp = std::sin(_phi);
  const double m = MeridianDistance(_phi, sp, std::cos(_phi), Q_en);
  const double xa = Q_Pp + Q_Qp * m;
  const double ya = Q_P + Q_Q * m;
  const double t2 = _lam * Q_sphi_2;
  const double xb = Q_R_2 * std::sin(t2);
  const double yb = Q_C2 + Q_R_2 * (1 - std::cos(t2));
  const double d = (xb - xc) / (yb - _yc);
  // The equator's circle is a straight line through the central meridian's point, where the
  // meridian's line meets it: the limit of its neighbours (not the point (lam, 0), which lies
  // thousands of kilometres from them).
  if (std::fabs(_phi) < 1e-100) {
    _x = xc + d * (ya - _yc);
    _y = ya;
    return true;
  }
  // Near the equator the parallel's radius r grows without bound and the construction's
  // differences of large numbers (r less a root nearly r) lose every digit: each is taken in the
  // form that keeps them.
  const double r = 1 / (std::tan(_phi) * std::sqrt(1 - P_es * sp * sp));
  const double square = r * r - xa * xa;
  if (!(square >= 0)) return false;
  const double root = std::sqrt(square);
  const double sign = _phi < 0 ? -1 : 1;
  // The parallel's offset along the central meridian, c = ya - r + sign * root. The inverse's
  // steps may pass a latitude beyond a pole, where r turns against the latitude's sign and the
  // plain form holds no cancelling.
  const bool outward = r * sign > 0;
  const double c = outward ? ya - sign * xa * xa / (root + std::fabs(r)) : ya - r + sign * root;
  const double b = xc + d * (c + r - _yc);
  // The abscissa where the parallel's circle meets the meridian's line (none where it misses):
  // (b - sign d q) / (1 + d^2), with q^2 = r^2 (1 + d^2) - b^2 = r^2 - (b - d r)(b + d r).
  const double lead = (xc + d * (c - _yc)) * (b + d * r);
  const double across = r * r - lead;
  if (!(across >= 0)) return false;
  const double q = std::sqrt(across);
  _x = lead == 0 ? 0 : lead / (b + sign * d * q);
  const double along = r * r - _x * _x;
  if (!(along >= 0)) return false;
  // c + r - sign * sqrt(r^2 - x^2).
  _y = outward ? c + sign * _x * _x / (std::fabs(r) + std::sqrt(along))
               : c + r - sign * std::sqrt(along);
  return true;
}

void TGIS_CSProjInternationalMapWorldPolyconic::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  double x, y, yc;
  // Far from the sheet the parallels' arcs wrap round and cross other places' images: only a
  // point that names its own place back is kept.
  double backLam, backPhi;
  if (!PointAt(lam, phi, x, y, yc) || !PlaceOf(x, y, backLam, backPhi) ||
      std::fabs(backPhi - phi) > 1e-8 || std::fabs(backLam - lam) * std::cos(phi) > 1e-8) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  ForwardEpilogue(_coords, x, y);
}

void TGIS_CSProjInternationalMapWorldPolyconic::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double lam, phi;
  if (!PlaceOf(x, y, lam, phi)) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  InverseEpilogue(_coords, lam, phi);
}

bool TGIS_CSProjInternationalMapWorldPolyconic::PlaceOf(double _x, double _y, double& _lam,
                                                        double& _phi) const {
  double phi = Q_phi_2;
  double lam = _x / std::cos(Q_phi_2);
  // Both coordinates must match: on the central meridian the abscissa is right from the first
  // pass while the latitude still has to be found.
  double miss = std::numeric_limits<double>::infinity();
  for (int pass = 0; pass <= kInverseIterations; ++pass) {
    double tx, ty, yc;
    if (!PointAt(lam, phi, tx, ty, yc)) return false;
    const double off = std::max(std::fabs(tx - _x), std::fabs(ty - _y));
    // The best pass so far, which the last resort takes.
    if (off < miss) {
      miss = off;
      _lam = lam;
      _phi = phi;
    }
    const bool done = off <= kInverseTol;
    // A step is taken only by a coordinate still off: the first parallel's ordinate equals the
    // point's on the equator, where the latitude's step would divide by zero.
    if (std::fabs(ty - _y) > kInverseTol) {
      if (ty == yc) return false;
      phi = (phi - Q_phi_1) * (_y - yc) / (ty - yc) + Q_phi_1;
    }
    if (tx != 0 && std::fabs(tx - _x) > kInverseTol) lam = lam * _x / tx;
    if (done) return true;
  }
  // Far out the passes circle their place slowly (some 2 % nearer a pass 83 degrees from the
  // central meridian at 46 N, where the last pass still missed by 1.2e-10): Newton's steps from
  // the nearest pass settle on the place those passes circle, once the passes came within some
  // metres of the point (farther off, the steps might settle on another place with that point).
  double lamSettled = _lam;
  double phiSettled = _phi;
  if (miss <= kSettleFrom && Settle(_x, _y, lamSettled, phiSettled)) {
    _lam = lamSettled;
    _phi = phiSettled;
    return true;
  }
  return miss <= kTol;
}

bool TGIS_CSProjInternationalMapWorldPolyconic::Settle(double _x, double _y, double& _lam,
                                                       double& _phi) const {
  // The derivatives by central differences: their error, about h squared, leaves each step's
  // convergence a trillionth short of Newton's.
  constexpr double h = 1e-6;
  constexpr int kSteps = 8;
  for (int step = 0; step <= kSteps; ++step) {
    double tx, ty, yc;
    if (!PointAt(_lam, _phi, tx, ty, yc)) return false;
    const double fx = tx - _x;
    const double fy = ty - _y;
    if (std::max(std::fabs(fx), std::fabs(fy)) <= kInverseTol) return true;
    if (step == kSteps) return false;
    double eastX, eastY, westX, westY, northX, northY, southX, southY;
    if (!PointAt(_lam + h, _phi, eastX, eastY, yc) || !PointAt(_lam - h, _phi, westX, westY, yc) ||
        !PointAt(_lam, _phi + h, northX, northY, yc) ||
        !PointAt(_lam, _phi - h, southX, southY, yc))
      return false;
    const double xLam = (eastX - westX) / (2 * h);
    const double yLam = (eastY - westY) / (2 * h);
    const double xPhi = (northX - southX) / (2 * h);
    const double yPhi = (northY - southY) / (2 * h);
    const double det = xLam * yPhi - xPhi * yLam;
    if (!(std::fabs(det) > 0)) return false;
    _lam -= (fx * yPhi - fy * xPhi) / det;
    _phi -= (xLam * fy - yLam * fx) / det;
  }
  return false;
}
