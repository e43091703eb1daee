/*
 * Maps the sphere to four world maps by closed forward formulas, with an iterative inverse for the
 * first two. Each forward method stops if ForwardPrologue refuses the place, and otherwise hands
 * its unit-sphere result to ForwardEpilogue. TGIS_CSProjWinkelTripel reuses the forward and
 * inverse of TGIS_CSProjAitof, and PrepareParams selects its formula through Q_mode and Q_cosphi1.
 * The other two classes stand alone and mark themselves as not revertible.
 */
#include "geodesy/projections/forward_only_world.h"

#include <algorithm>
#include <cmath>

#include "geodesy/angle_constants.h"
#include "geodesy/projections/series_inverse.h"

// None of these classes narrows the world extent of the base: without an inverse there is no
// band to keep the round trip inside, and the whole sphere has an image.

TGIS_CSProjAitof::TGIS_CSProjAitof(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous, {gppCentralMeridian, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly);
  TGIS_CSProjAitof::PrepareParams();
}

void TGIS_CSProjAitof::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  Q_mode = 0;
}

// Scales an azimuthal equidistant point taken at half the longitude, where d is its angular
// distance from the centre, and doubles x. At lam = pi on the equator d is pi/2, so x = pi and y =
// 0.
TGIS_Point TGIS_CSProjAitof::PointOf(double _lam, double _phi) const {
  const double cosphi = std::cos(_phi);
  const double d = std::acos(cosphi * std::cos(_lam / 2));
  double x = 0, y = 0;
  // At the centre d and its sine are both 0; skipping the division leaves the limit, (0, 0).
  if (d != 0) {
    const double sind = std::sin(d);
    x = 2 * d * cosphi * std::sin(_lam / 2) / sind;
    y = d * std::sin(_phi) / sind;
  }
  // Averages the point with its equirectangular one, whose x is shrunk by Q_cosphi1.
  if (Q_mode != 0) {
    x = (x + _lam * Q_cosphi1) / 2;
    y = (y + _phi) / 2;
  }
  return {x, y};
}

void TGIS_CSProjAitof::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const TGIS_Point p = PointOf(lam, phi);
  ForwardEpilogue(_coords, p.X, p.Y);
}

void TGIS_CSProjAitof::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  // No closed inverse: Newton's steps on the forward, from the place the point would name on
  // the equirectangular map of the same width.
  const double widthFactor = Q_mode != 0 ? (1 + Q_cosphi1) / 2 : 1;
  const auto start = [widthFactor](const TGIS_Point& _p) {
    constexpr double inside = 1e-6;
    return TGIS_Point{std::clamp(_p.X / widthFactor, -kPi + inside, kPi - inside),
                      std::clamp(_p.Y, -kHalfPi + inside, kHalfPi - inside)};
  };
  // Next to the poles the meridians crowd: there the longitude is started from the width the
  // parallel has on the map.
  const auto nearPole = [widthFactor](const TGIS_Point& _p) {
    constexpr double inside = 1e-6;
    const double phi = std::clamp(_p.Y, -kHalfPi + inside, kHalfPi - inside);
    // The fraction of the parallel's half width, turned into longitude through the sine of its
    // half, as in PointOf. The floor on the cosine keeps the divisor off zero.
    const double across = _p.X / (widthFactor * kPi * std::max(std::cos(phi), inside));
    return TGIS_Point{2 * std::asin(std::clamp(across, -1.0, 1.0)), phi};
  };
  const auto forward = [this](const TGIS_Point& _p) { return PointOf(_p.X, _p.Y); };
  TGIS_Point place;
  bool found = geodesy::InvertForwardSeries(forward, start, {x, y}, place);
  // The second start is tried only when the first does not converge.
  if (!found) found = geodesy::InvertForwardSeries(forward, nearPole, {x, y}, place);
  // Beyond the map's outline no place has the point.
  if (!found || !(std::fabs(place.X) <= kPi + 1e-9) || !(std::fabs(place.Y) <= kHalfPi + 1e-9)) {
    // The negated comparisons bring a NaN place here too.
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
    return;
  }
  InverseEpilogue(_coords, place.X, place.Y);
}

TGIS_CSProjWinkelTripel::TGIS_CSProjWinkelTripel(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  FParametersSet = {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing,
                    gppStandardParallel_1};
  // Must precede PrepareParams, which rejects a parallel of 0.
  FParameters.SetStandardParallel_1(50.46666666666667 * kDegree);
  TGIS_CSProjWinkelTripel::PrepareParams();
}

void TGIS_CSProjWinkelTripel::PrepareParams() {
  // Has to run first, since it resets Q_mode to 0; a rejected parallel therefore leaves the plain
  // Aitof formula selected.
  TGIS_CSProjAitof::PrepareParams();
  const double phi1 = FParameters.GetStandardParallel_1();
  if (phi1 == 0) {
    RejectParameters();
    return;
  }
  Q_cosphi1 = std::cos(phi1);
  Q_mode = 1;
}

TGIS_CSProjAugust::TGIS_CSProjAugust(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  PrepareParams();
}

void TGIS_CSProjAugust::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double t = std::tan(phi / 2);
  const double c1 = std::sqrt(1 - t * t);
  // Falls from 1 on the equator to 0 at the poles. There x1 = 0 and y1 = 1, giving y = 8/3, while
  // lam = pi on the equator gives x1 = 1 and x = 16/3.
  const double c = 1 + c1 * std::cos(lam / 2);
  const double x1 = std::sin(lam / 2) * c1 / c;
  const double y1 = t / c;
  const double xx = x1 * x1, yy = y1 * y1;
  ForwardEpilogue(_coords, 4.0 / 3 * x1 * (3 + xx - 3 * yy), 4.0 / 3 * y1 * (3 + 3 * xx - yy));
}

TGIS_CSProjLarrivee::TGIS_CSProjLarrivee(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous,
            {gppCentralMeridian, gppLatitudeOfOrigin, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly);
  FIsRevertible = false;
  PrepareParams();
}

void TGIS_CSProjLarrivee::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  // At the poles the root vanishes, so x = lam / 2 and the pole is a line half as wide as the
  // equator. With lam within a half turn, cos(lam / 6) stays at or above cos 30 degrees, so the
  // divisor cannot reach zero.
  ForwardEpilogue(_coords, 0.5 * lam * (1 + std::sqrt(std::cos(phi))),
                  phi / (std::cos(phi / 2) * std::cos(lam / 6)));
}
