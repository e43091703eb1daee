// Aitoff, Winkel tripel, August and Larrivee: their centres, Winkel's standard parallel, the
// inverse August and Larrivee do not have and the one Aitoff and Winkel tripel take from their
// forward.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kSphere = 7035;
constexpr double kR = 6371000;

}  // namespace

TEST(ForwardOnlyWorld, CentreAndEquator) {
  for (int code : {810005, 810006, 810007, 810030}) {
    auto prj = MakeProjection(code, kSphere, {{gppCentralMeridian, 100}, {gppFalseEasting, 10}});
    const TGIS_Point c = prj->Project({100 * kDeg, 0});
    EXPECT_NEAR(c.X, 10, 1e-9) << code;
    EXPECT_NEAR(c.Y, 0, 1e-9) << code;
    // Points across the antimeridian of the central meridian are projected where they lie.
    const TGIS_Point w = prj->Project({-100 * kDeg, 20 * kDeg});
    EXPECT_EQ(prj->Error(), 0);
    EXPECT_GT(w.X, 10) << code;
    const TGIS_Point back = prj->Unproject(c);
    if (code == 810005 || code == 810006) {
      EXPECT_TRUE(prj->IsRevertible());
      EXPECT_NEAR(back.X, 100 * kDeg, 1e-12) << code;
      EXPECT_NEAR(back.Y, 0, 1e-12) << code;
      const TGIS_Point home = prj->Unproject(w);
      EXPECT_NEAR(home.X, -100 * kDeg, 1e-11) << code;
      EXPECT_NEAR(home.Y, 20 * kDeg, 1e-11) << code;
      continue;
    }
    EXPECT_FALSE(prj->IsRevertible());
    EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_DOMAIN) << code;
    EXPECT_EQ(back.X, GIS_PROJ_INVALID) << code;
  }
}

TEST(ForwardOnlyWorld, WinkelTripelIsTheMeanOfAitoffAndEquirectangular) {
  auto aitoff = MakeProjection(810005, kSphere, {});
  auto winkel = MakeProjection(810006, kSphere, {{gppStandardParallel_1, 40}});
  const TGIS_Point p{1.2, -0.6};
  const TGIS_Point a = aitoff->Project(p), w = winkel->Project(p);
  EXPECT_NEAR(w.X, (a.X + kR * 1.2 * std::cos(40 * kDeg)) / 2, 1e-6);
  EXPECT_NEAR(w.Y, (a.Y - kR * 0.6) / 2, 1e-6);
  auto unset = MakeProjection(810006, kSphere, {{gppStandardParallel_1, 0}});
  unset->Project(p);
  EXPECT_EQ(unset->Error(), GIS_PROJ_ERROR_PARAMETERS);
}
