// The simple conics: unusable parallels, the signed half-difference, Tissot's own radius and the
// perspective conic's clamp.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kSphere = 7035;
constexpr double kR = 6371000;

}  // namespace

TEST(SimpleConic, UnusableParallelsGive101) {
  const struct {
    int code;
    double phi1, phi2, phi0;
  } cases[] = {{810047, 40, 40, 0},
               {810049, -30, 30, 0},
               {810052, 20, 20.0000001, 0},
               {810053, 20, 40, -61}};
  for (const auto& c : cases) {
    auto prj = MakeProjection(c.code, kSphere,
                              {{gppStandardParallel_1, c.phi1},
                               {gppStandardParallel_2, c.phi2},
                               {gppLatitudeOfOrigin, c.phi0}});
    const TGIS_Point p = prj->Project({0.1, 0.5});
    EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_PARAMETERS) << c.code;
    EXPECT_EQ(p.X, GIS_PROJ_INVALID) << c.code;
  }
}

TEST(SimpleConic, VitkovskyUsesTheSignedHalfDifference) {
  // The defaults (60, 30) and the swapped parallels give the same cone.
  auto byDefault = MakeProjection(810052, kSphere, {});
  auto swapped =
      MakeProjection(810052, kSphere, {{gppStandardParallel_1, 30}, {gppStandardParallel_2, 60}});
  const TGIS_Point a = byDefault->Project({0.4, 0.9}), b = swapped->Project({0.4, 0.9});
  EXPECT_NEAR(a.X, b.X, 1e-6);
  EXPECT_NEAR(a.Y, b.Y, 1e-6);
}

TEST(SimpleConic, TissotOriginFromItsOwnRadius) {
  // The forward radius is rho_c - phi, the origin's sqrt((rho_c - 2 sin phi0) / n): with
  // phi0 = 0 the central meridian's point on the equator lies rho_0 - rho_c below the origin.
  auto tissot = MakeProjection(810048, kSphere, {});
  const double sig = 37.5 * kDeg, del = 8 * kDeg;
  const double n = std::sin(sig), rhoC = n / std::cos(del) + std::cos(del) / n;
  const double rho0 = std::sqrt(rhoC / n);
  const TGIS_Point p = tissot->Project({0, 0});
  EXPECT_NEAR(p.Y, (rho0 - rhoC) * kR, 1e-6);
  const TGIS_Point back = tissot->Unproject(tissot->Project({0.3, 0.6}));
  EXPECT_NEAR(back.X, 0.3, 1e-12);
  EXPECT_NEAR(back.Y, 0.6, 1e-12);
}

TEST(SimpleConic, PerspectiveConicClampsToItsBand) {
  auto pconic = MakeProjection(810053, kSphere, {});
  const TGIS_Point clamped = pconic->Project({0.2, -40 * kDeg});
  const TGIS_Point edge = pconic->Project({0.2, (37.5 - 69.99) * kDeg});
  EXPECT_EQ(pconic->Error(), 0);
  EXPECT_EQ(clamped.X, edge.X);
  EXPECT_EQ(clamped.Y, edge.Y);
}
