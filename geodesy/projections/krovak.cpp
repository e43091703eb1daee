#include "geodesy/projections/krovak.h"

#include "geodesy/angle_constants.h"

namespace {

// How far (metres) the correction taken at the corrected point may miss the one applied: the
// polynomial is smooth enough over the grid's region for micrometres.
constexpr double kCorrectionGivesBack = 1e-3;
constexpr double kPseudoStandardParallel = 78.5 * kDegree;
constexpr double kAzimuth = 30.28813975277778 * kDegree;

// The correction polynomial of the modified variants: its origin and coefficients (metres).
struct Correction {
  double X0, Y0, C1, C2, C3, C4, C5, C6, C7, C8, C9, C10;
};
constexpr Correction kCorrection = {1089000,         654000,           0.02946529277,
                                    0.02515965696,   1.193845912e-07,  -4.668270147e-07,
                                    9.233980362e-12, 1.523735715e-12,  1.696780024e-18,
                                    4.408314235e-18, -8.331083518e-24, -3.689471323e-24};

// dX and dY at the reduced coordinates (Xr, Yr).
TGIS_Point CorrectionAt(double _xr, double _yr) {
  const Correction& c = kCorrection;
  const double x2 = _xr * _xr, y2 = _yr * _yr, xy = _xr * _yr;
  const double quartic = x2 * x2 + y2 * y2 - 6 * x2 * y2;
  const double dx = c.C1 + c.C3 * _xr - c.C4 * _yr - 2 * c.C6 * xy + c.C5 * (x2 - y2) +
                    c.C7 * _xr * (x2 - 3 * y2) - c.C8 * _yr * (3 * x2 - y2) +
                    4 * c.C9 * xy * (x2 - y2) + c.C10 * quartic;
  const double dy = c.C2 + c.C3 * _yr + c.C4 * _xr + 2 * c.C5 * xy + c.C6 * (x2 - y2) +
                    c.C8 * _xr * (x2 - 3 * y2) + c.C7 * _yr * (3 * x2 - y2) -
                    4 * c.C10 * xy * (x2 - y2) + c.C9 * quartic;
  return {dx, dy};
}

}  // namespace

TGIS_CSProjKrovak::TGIS_CSProjKrovak(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeConic, {gppFalseEasting, gppFalseNorthing, gppPseudoStandardParallel_1,
                                     gppScaleFactor, gppLongitudeOfCenter, gppLatitudeOfCenter,
                                     gppAzimuth, gppXScale, gppYScale, gppXYPlaneRotation});
  FParameters.SetPseudoStandardParallel_1(kPseudoStandardParallel);
  FParameters.SetScaleFactor(0.9999);
  FParameters.SetAzimuth(kAzimuth);
  FParameters.SetLongitudeOfCenter(24.83333333333333 * kDegree);
  FParameters.SetLatitudeOfCenter(49.5 * kDegree);
  FParameters.SetXScale(-1);
  FParameters.SetYScale(1);
  FParameters.SetXYPlaneRotation(90 * kDegree);
  TGIS_CSProjKrovak::PrepareParams();
}

void TGIS_CSProjKrovak::UseVariantParameters() {
  FParametersSet = {gppFalseEasting, gppFalseNorthing,     gppPseudoStandardParallel_1,
                    gppScaleFactor,  gppLongitudeOfCenter, gppLatitudeOfCenter,
                    gppAzimuth};
  FParameters.SetXScale(1);
  FParameters.SetYScale(1);
  FParameters.SetXYPlaneRotation(0);
}

void TGIS_CSProjKrovak::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  if (FParameters.GetXScale() == 0) FParameters.SetXScale(1);
  if (FParameters.GetYScale() == 0) FParameters.SetYScale(1);
  if (FParameters.GetPseudoStandardParallel_1() == 0 && FParameters.GetAzimuth() == 0) {
    FParameters.SetPseudoStandardParallel_1(kPseudoStandardParallel);
    FParameters.SetAzimuth(kAzimuth);
  }
  P_k0 = FParameters.GetScaleFactor();
  Q_phi1 = FParameters.GetPseudoStandardParallel_1();
  Q_am = FParameters.GetAzimuth();
  Q_lonc = FParameters.GetLongitudeOfCenter();
  Q_phic = FParameters.GetLatitudeOfCenter();
  Q_kx = FParameters.GetXScale();
  Q_ky = FParameters.GetYScale();
  const double rotation = FParameters.GetXYPlaneRotation();
  Q_sinrot = std::sin(rotation);
  Q_cosrot = std::cos(rotation);
  Q_sinam = std::sin(Q_am);
  Q_cosam = std::cos(Q_am);
  const double e = P_e, es = P_es;
  Q_sinphic = std::sin(Q_phic);
  Q_cosphic = std::cos(Q_phic);
  Q_alph = std::sqrt(1 + es * std::pow(Q_cosphic, 4) / (1 - es));
  Q_u0 = std::asin(Q_sinphic / Q_alph);
  Q_g = std::pow((1 + e * Q_sinphic) / (1 - e * Q_sinphic), Q_alph * e * 0.5);
  Q_k1 =
      std::tan(Q_u0 / 2 + kQuarterPi) / std::pow(std::tan(Q_phic / 2 + kQuarterPi), Q_alph) * Q_g;
  Q_n0 = std::sqrt(1 - es) / (1 - es * Q_sinphic * Q_sinphic);
  Q_n = std::sin(Q_phi1);
  if (Q_phi1 == 0) {
    RejectParameters();
    return;
  }
  Q_ro0 = P_k0 * Q_n0 / std::tan(Q_phi1);
  SetValidity(17 * kDegree, kDeg9_99, 49 * kDegree, kDeg9_99);
  // The cone takes the whole globe but for the oblique south pole.
  ProjectBeyondValidity();
}

void TGIS_CSProjKrovak::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double e = P_e, es = std::sin(phi) * e;
  const double U = 2 * (std::atan(Q_k1 * std::pow(std::tan(phi / 2 + kQuarterPi), Q_alph) /
                                  std::pow((1 + es) / (1 - es), Q_alph * e * 0.5)) -
                        kQuarterPi);
  // Past half a turn of the conformal sphere's longitude (within a tenth of a degree of the
  // meridian opposite the centre) the sphere's scaled longitudes overlap: refused.
  // A pole is one place whatever its longitude: it is taken on the centre's meridian.
  const double V = std::fabs(phi) == kHalfPi ? 0 : Q_alph * AdjustLongitude(Q_lonc - lam);
  if (std::fabs(V) > std::numbers::pi) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  const double T = std::asin(Q_cosam * std::sin(U) + Q_sinam * std::cos(U) * std::cos(V));
  // The oblique south pole lies at infinity; the north pole is the apex.
  if (T <= -kHalfPi + 1e-10) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  // The longitude around the cone from both its sine and cosine: a place more than a quarter
  // turn from the centre's meridian lies beyond, not folded back onto a nearer one (the cone
  // spans less than a turn, so every longitude keeps its own ray).
  const double D = std::atan2(std::cos(U) * std::sin(V),
                              Q_cosam * std::cos(U) * std::cos(V) - Q_sinam * std::sin(U));
  const double theta = Q_n * D;
  const double r = Q_ro0 * std::pow(std::tan(Q_phi1 / 2 + kQuarterPi), Q_n) /
                   std::pow(std::tan(T / 2 + kQuarterPi), Q_n);
  // Southing and westing, in units of a.
  double xp = r * std::cos(theta), yp = r * std::sin(theta);
  if (!Q_north && !Q_mod) {
    const double xs = Q_kx * xp, ys = Q_ky * yp;
    ForwardEpilogue(_coords, xs * Q_cosrot - ys * Q_sinrot, ys * Q_cosrot + xs * Q_sinrot);
    return;
  }
  if (Q_mod) {
    const TGIS_Point d = CorrectionAt(P_a * xp - kCorrection.X0, P_a * yp - kCorrection.Y0);
    const double xm = xp - d.X / P_a, ym = yp - d.Y / P_a;
    // The inverse takes the correction at the corrected point: far from the grid's region the
    // polynomial differs there, and the point would name another place. Such places are refused.
    const TGIS_Point back = CorrectionAt(P_a * xm - kCorrection.X0, P_a * ym - kCorrection.Y0);
    if (!(std::hypot(P_a * (xm - xp) + back.X, P_a * (ym - yp) + back.Y) <= kCorrectionGivesBack)) {
      Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
      return;
    }
    xp = xm;
    yp = ym;
  }
  // Westing becomes X and southing Y; the north-oriented forms negate both, false origin
  // included.
  ForwardEpilogue(_coords, yp, xp);
  if (Q_north && FError == GIS_PROJ_ERROR_NONE) {
    _coords.X = -_coords.X;
    _coords.Y = -_coords.Y;
  }
}

void TGIS_CSProjKrovak::Unproject3D_Ref(TGIS_Point3D& _coords) {
  if (Q_north && std::isfinite(_coords.X) && std::isfinite(_coords.Y) &&
      _coords.X != GIS_PROJ_INVALID && _coords.Y != GIS_PROJ_INVALID) {
    _coords.X = -_coords.X;
    _coords.Y = -_coords.Y;
  }
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double xp, yp;
  if (!Q_north && !Q_mod) {
    xp = (x * Q_cosrot + y * Q_sinrot) / Q_kx;
    yp = (y * Q_cosrot - x * Q_sinrot) / Q_ky;
  } else {
    xp = y;
    yp = x;
    if (Q_mod) {
      const TGIS_Point d = CorrectionAt(P_a * xp - kCorrection.X0, P_a * yp - kCorrection.Y0);
      xp += d.X / P_a;
      yp += d.Y / P_a;
    }
  }
  const double r = std::hypot(xp, yp);
  // The apex has every direction; atan2 of signed zeros would take it for half a turn.
  const double D = r == 0 ? 0 : std::atan2(yp, xp) / std::sin(Q_phi1);
  // Beyond half a turn of the oblique sphere around the cone no place has an image.
  if (std::fabs(D) - std::numbers::pi > 1e-12) {
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  const double T =
      2 *
      (std::atan(std::pow(Q_ro0 / r, 1 / Q_n) * std::tan(Q_phi1 / 2 + kQuarterPi)) - kQuarterPi);
  // Latitude and longitude from both their sines and cosines, which keeps the poles exact and
  // a place more than a quarter turn from the centre's meridian unfolded.
  const double across = std::cos(T) * std::sin(D);
  const double along = Q_cosam * std::cos(T) * std::cos(D) + Q_sinam * std::sin(T);
  const double U = std::atan2(Q_cosam * std::sin(T) - Q_sinam * std::cos(T) * std::cos(D),
                              std::hypot(across, along));
  const double V = std::atan2(across, along);
  const double lam = Q_lonc - V / Q_alph;
  const double e = P_e;
  const double c = std::pow(Q_k1, -1 / Q_alph) * std::pow(std::tan(U / 2 + kQuarterPi), 1 / Q_alph);
  double phi = U;
  for (int round = 0; round < 9; ++round) {
    const double es = e * std::sin(phi);
    const double next = 2 * (std::atan(c * std::pow((1 + es) / (1 - es), e * 0.5)) - kQuarterPi);
    const bool converged = std::fabs(phi - next) < 1e-12;
    phi = next;
    if (converged) {
      InverseEpilogue(_coords, lam, phi);
      return;
    }
  }
  Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
}

TGIS_CSProjKrovakNorthOriented::TGIS_CSProjKrovakNorthOriented(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  UseVariantParameters();
  Q_north = true;
  TGIS_CSProjKrovak::PrepareParams();
}

TGIS_CSProjKrovakModified::TGIS_CSProjKrovakModified(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  UseVariantParameters();
  FParameters.SetFalseEasting(5000000);
  FParameters.SetFalseNorthing(5000000);
  Q_mod = true;
  TGIS_CSProjKrovak::PrepareParams();
}

TGIS_CSProjKrovakModifiedNorthOriented::TGIS_CSProjKrovakModifiedNorthOriented(
    int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  Q_north = true;
}
