// Orthographic: the horizon on both sides and the centre.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kSphere = 7035;
constexpr double kR = 6371000;

}  // namespace

TEST(Orthographic, EquatorialHorizonIsClampedNotRefused) {
  auto ortho = MakeProjection(810058, kSphere, {{gppCentralMeridian, 10}});
  for (double lon : {100.0, 140.0}) {
    const TGIS_Point p = ortho->Project({lon * kDeg, 0});
    EXPECT_EQ(ortho->Error(), 0) << lon;
    EXPECT_NEAR(p.X, std::sin(89.99 * kDeg) * kR, 1e-6) << lon;
  }
}

TEST(Orthographic, FarHemisphereFails) {
  auto oblique = MakeProjection(810058, kSphere, {{gppLatitudeOfOrigin, 40}});
  const TGIS_Point far = oblique->Project({80 * kDeg, -40 * kDeg});
  EXPECT_EQ(oblique->Error(), GIS_PROJ_ERROR_DOMAIN);
  EXPECT_EQ(far.X, GIS_PROJ_INVALID);
}

TEST(Orthographic, InverseAtTheHorizonAndTheCentre) {
  auto ortho = MakeProjection(
      810058, kSphere,
      {{gppLatitudeOfOrigin, 30}, {gppCentralMeridian, -20}, {gppFalseEasting, 500}});
  const TGIS_Point centre = ortho->Unproject({500, 0});
  EXPECT_EQ(ortho->Error(), 0);
  EXPECT_NEAR(centre.X, -20 * kDeg, 1e-15);
  EXPECT_NEAR(centre.Y, 30 * kDeg, 1e-15);
  ortho->Unproject({500 + kR * (1 + 5e-11), 0});
  EXPECT_EQ(ortho->Error(), 0);
  const TGIS_Point outside = ortho->Unproject({500 + kR * (1 + 2e-10), 0});
  EXPECT_EQ(ortho->Error(), GIS_PROJ_ERROR_DOMAIN);
  EXPECT_EQ(outside.Y, GIS_PROJ_INVALID);
}
