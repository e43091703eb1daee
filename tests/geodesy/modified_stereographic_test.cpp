// The modified stereographic family: centres, fixed figures and coefficient sets.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kSphere = 7035;
constexpr int kWGS84 = 7030;
constexpr int kBessel = 7004;

}  // namespace

TEST(ModifiedStereographic, CentreIsTheFalseOriginBothWays) {
  const struct {
    int code;
    double lon, lat;
  } cases[] = {{810035, 20, 18},
               {810036, -165, -10},
               {810037, -96, 39},
               {810038, -120, 45},
               {810039, -152, 64}};
  for (int ellipsoid : {kSphere, kWGS84}) {
    for (const auto& c : cases) {
      auto prj =
          MakeProjection(c.code, ellipsoid, {{gppFalseEasting, 100}, {gppFalseNorthing, 200}});
      const TGIS_Point xy = prj->Project({c.lon * kDeg, c.lat * kDeg});
      EXPECT_NEAR(xy.X, 100, 1e-6) << c.code;
      EXPECT_NEAR(xy.Y, 200, 1e-6) << c.code;
      const TGIS_Point back = prj->Unproject({100, 200});
      EXPECT_EQ(prj->Error(), 0) << c.code;
      EXPECT_EQ(back.X, c.lon * kDeg) << c.code;
      EXPECT_EQ(back.Y, c.lat * kDeg) << c.code;
    }
  }
}

TEST(ModifiedStereographic, FixedFigures) {
  const TGIS_Point p{-100 * kDeg, 35 * kDeg};
  // The 48 states always work on the sphere of 6370997 m.
  const TGIS_Point a = MakeProjection(810037, kWGS84, {})->Project(p);
  const TGIS_Point b = MakeProjection(810037, kBessel, {})->Project(p);
  const TGIS_Point c = MakeProjection(810037, kSphere, {})->Project(p);
  EXPECT_EQ(a.X, b.X);
  EXPECT_EQ(a.Y, c.Y);
  // The 50 states and Alaska take Clarke 1866 on any ellipsoid and their sphere coefficients on
  // a sphere.
  for (int code : {810038, 810039}) {
    const TGIS_Point q{-150 * kDeg, 60 * kDeg};
    const TGIS_Point wgs = MakeProjection(code, kWGS84, {})->Project(q);
    const TGIS_Point bessel = MakeProjection(code, kBessel, {})->Project(q);
    const TGIS_Point sphere = MakeProjection(code, kSphere, {})->Project(q);
    EXPECT_EQ(wgs.X, bessel.X) << code;
    EXPECT_EQ(wgs.Y, bessel.Y) << code;
    EXPECT_GT(std::hypot(wgs.X - sphere.X, wgs.Y - sphere.Y), 1000) << code;
  }
}

// Beyond their regions the polynomials still name places far out (PROJ's points), until they
// fold: a place whose point would name another one is refused, never moved to the region's edge.
TEST(ModifiedStereographic, BeyondTheRegionWhereTheyLieOrRefused) {
  auto gs50 = MakeProjection(810038, kWGS84, {});
  const TGIS_Point far = gs50->Project({-60 * kDeg, 10 * kDeg});
  EXPECT_EQ(gs50->Error(), 0);
  EXPECT_NEAR(far.X, 7714699.187070, 1e-5);
  EXPECT_NEAR(far.Y, -3401598.323407, 1e-5);
  const TGIS_Point back = gs50->Unproject(far);
  EXPECT_NEAR(back.X, -60 * kDeg, 1e-12);
  EXPECT_NEAR(back.Y, 10 * kDeg, 1e-12);
  const TGIS_Point other = gs50->Project({-160 * kDeg, 60 * kDeg});
  EXPECT_NEAR(other.X, -2151594.811744, 1e-5);
  EXPECT_NEAR(other.Y, 2180306.517287, 1e-5);
  // PROJ's point for 150 W, 60 S lies 1.4e10 m out and names no place back.
  gs50->Project({-150 * kDeg, -60 * kDeg});
  EXPECT_EQ(gs50->Error(), GIS_PROJ_ERROR_DOMAIN);
}
