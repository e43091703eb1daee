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

// Beyond its band the perspective conic projects a place where it lies, as PROJ's pconic does,
// and refuses a quarter turn from its mean parallel, where the ray comes round again; Murdoch's
// second refuses the places whose arcs pass the cone's apex.
TEST(SimpleConic, BeyondTheBandPlacesLieWhereTheFormulaPutsThem) {
  auto pconic = MakeProjection(810053, kSphere, {});
  const TGIS_Point beyond = pconic->Project({0.2, -40 * kDeg});
  EXPECT_EQ(pconic->Error(), 0);
  EXPECT_NEAR(beyond.X, 4454860.326269, 1e-5);
  EXPECT_NEAR(beyond.Y, -23345455.775456, 1e-5);
  const TGIS_Point back = pconic->Unproject(beyond);
  EXPECT_NEAR(back.X, 0.2, 1e-12);
  EXPECT_NEAR(back.Y, -40 * kDeg, 1e-12);
  pconic->Project({0.2, -52.5 * kDeg});
  EXPECT_EQ(pconic->Error(), GIS_PROJ_ERROR_DOMAIN);
  auto murdoch = MakeProjection(810050, kSphere, {});
  const TGIS_Point at60 = murdoch->Project({10 * kDeg, 60 * kDeg});
  const TGIS_Point at80 = murdoch->Project({10 * kDeg, 80 * kDeg});
  EXPECT_NE(at60.Y, at80.Y);
  murdoch->Project({10 * kDeg, -60 * kDeg});
  EXPECT_EQ(murdoch->Error(), GIS_PROJ_ERROR_DOMAIN);
}
