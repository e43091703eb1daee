#include "geodesy/projections/robinson.h"

#include <algorithm>
#include <limits>

#include "geodesy/angle_constants.h"
#include "geodesy/projections/robinson_coefficients.h"

namespace {

using geodesy::kRobinsonX;
using geodesy::kRobinsonY;
using geodesy::RobinsonCubic;

constexpr double kScaleX = 0.8487;
constexpr double kScaleY = 1.3523;
constexpr double kBandsPerRadian = 11.459155902616464;  // 180 / (5 pi)
constexpr double kBand = 0.08726646259971647;           // 5 degrees
// Newton's steps in a band settle within a few; the bound only keeps a hostile value from
// looping.
constexpr int kMaxNewtonSteps = 100;

double Cubic(const RobinsonCubic& _c, double _z) {
  return _c.c0 + _z * (_c.c1 + _z * (_c.c2 + _z * _c.c3));
}

double CubicDerivative(const RobinsonCubic& _c, double _z) {
  return _c.c1 + _z * (2 * _c.c2 + 3 * _z * _c.c3);
}

}  // namespace

TGIS_CSProjRobinson::TGIS_CSProjRobinson(int _epsg, std::string_view _wkt)
    : ProjectionClass(_epsg, _wkt) {
  SetTraits(gisProjectionTypeCylindrical, {gppCentralMeridian, gppFalseEasting, gppFalseNorthing},
            geodesy::Figures::SphereOnly);
  TGIS_CSProjRobinson::PrepareParams();
}

void TGIS_CSProjRobinson::PrepareParams() {
  TGIS_CSProjAbstract::PrepareParams();
  SetValidity(FParameters.GetCentralMeridian(), GIS_DEG_179_99, 0, GIS_DEG_89_99);
}

void TGIS_CSProjRobinson::Project3D_Ref(TGIS_Point3D& _coords) {
  double lam, phi;
  if (!ForwardPrologue(_coords, lam, phi)) return;
  const double aphi = std::fabs(phi);
  // The pole is the last row itself.
  const int i = std::min(static_cast<int>(std::floor(aphi * kBandsPerRadian + 1e-15)), 18);
  const double z = (aphi - i * kBand) / kDegree;
  const double y = Cubic(kRobinsonY[i], z) * kScaleY;
  ForwardEpilogue(_coords, Cubic(kRobinsonX[i], z) * kScaleX * lam, phi < 0 ? -y : y);
}

void TGIS_CSProjRobinson::Unproject3D_Ref(TGIS_Point3D& _coords) {
  double x, y;
  if (!InversePrologue(_coords, x, y)) return;
  double lam = x / kScaleX;
  const double t = std::fabs(y / kScaleY);
  double phi;
  // The table's northing flattens out towards the poles: a point within a few roundings of the
  // pole line is the pole (its Newton's steps left it 1.8 m short on some radii, as PROJ's).
  if (t >= 1 - 4 * std::numeric_limits<double>::epsilon()) {
    phi = y < 0 ? -kHalfPi : kHalfPi;
    lam /= kRobinsonX[18].c0;
  } else {
    int i = static_cast<int>(18 * t);
    while (i > 0 && kRobinsonY[i].c0 > t) --i;
    while (kRobinsonY[i + 1].c0 <= t) ++i;
    const RobinsonCubic& lower = kRobinsonY[i];
    double h = 5 * (t - lower.c0) / (kRobinsonY[i + 1].c0 - lower.c0);
    RobinsonCubic band = lower;
    band.c0 -= t;
    for (int step = 0; step < kMaxNewtonSteps; ++step) {
      const double delta = Cubic(band, h) / CubicDerivative(band, h);
      h -= delta;
      if (std::fabs(delta) < 1e-13) break;
    }
    phi = (5 * i + h) * kDegree;
    if (y < 0) phi = -phi;
    lam /= Cubic(kRobinsonX[i], h);
  }
  lam = std::clamp(lam, -kPi, kPi);
  InverseEpilogue(_coords, lam, phi);
}
