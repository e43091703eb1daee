// Edge cases of the Bonne family.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kSphere = 7035;

}  // namespace

TEST(Bonne, StandardParallelOnTheCentralMeridianIsTheFalseOrigin) {
  // No standard parallel is passed, so this also pins its default: latitude 30 on the central
  // meridian must land exactly on the false easting and northing.
  auto bonne = MakeProjection(
      9827, kSphere, {{gppCentralMeridian, 10}, {gppFalseEasting, 100}, {gppFalseNorthing, 200}});
  const TGIS_Point p = bonne->Project({10 * kDeg, 30 * kDeg});
  EXPECT_NEAR(p.X, 100, 1e-6);
  EXPECT_NEAR(p.Y, 200, 1e-6);
  // A zero parallel is rejected, and the test reads the error only after a Project call.
  auto equator = MakeProjection(9827, kSphere, {{gppStandardParallel_1, 0}});
  equator->Project({0.1, 0.2});
  EXPECT_EQ(equator->Error(), GIS_PROJ_ERROR_PARAMETERS);
}

TEST(Bonne, SouthOrientedIsReflectedThroughTheFalseOrigin) {
  const std::pair<TGIS_CSProjParameter, double> fe{gppFalseEasting, 1000},
      fn{gppFalseNorthing, 2000};
  auto bonne = MakeProjection(9827, 7004, {fe, fn});
  auto south = MakeProjection(9828, 7004, {fe, fn});
  const TGIS_Point p{0.2, 0.7};
  const TGIS_Point b = bonne->Project(p), s = south->Project(p);
  // Reflection through the false origin negates the offset from it: s.X - 1000 = -(b.X - 1000), so
  // an X of 1300 would become 700. Y does the same about 2000.
  EXPECT_NEAR(s.X, 2000 - b.X, 1e-6);
  EXPECT_NEAR(s.Y, 4000 - b.Y, 1e-6);
  const TGIS_Point back = south->Unproject(s);
  EXPECT_NEAR(back.X, p.X, 1e-11);
  EXPECT_NEAR(back.Y, p.Y, 1e-11);
}

TEST(Bonne, WernerFalseOriginIsTheNorthPole) {
  auto werner = MakeProjection(810009, kSphere, {{gppCentralMeridian, 20}});
  // Longitude is undefined at a pole, so the inverse is expected to return the central meridian.
  const TGIS_Point pole = werner->Unproject({0, 0});
  EXPECT_EQ(werner->Error(), 0);
  EXPECT_NEAR(pole.X, 20 * kDeg, 1e-12);
  EXPECT_NEAR(pole.Y, std::numbers::pi / 2, 1e-12);
}
