// Robinson against its table (the published single-precision one, whose bands meet).

#include <gtest/gtest.h>

#include <cmath>

#include "geodesy/projections/robinson_coefficients.h"
#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kSphere = 7035;
// Radius in metres behind the expected coordinates below; it has to equal that of ellipsoid 7035,
// since the scaled values are compared to a micrometre.
constexpr double kR = 6371000;

}  // namespace

TEST(Robinson, TableRows) {
  ASSERT_EQ(geodesy::kRobinsonX.size(), 19u);
  ASSERT_EQ(geodesy::kRobinsonY.size(), 19u);
  EXPECT_EQ(geodesy::kRobinsonX[0].c0, 1.0);
  // The table holds floats widened to double, so an exact match needs the literal rounded to float
  // first; a plain double literal would differ in its low bits.
  EXPECT_EQ(geodesy::kRobinsonX[9].c1, double{-0.00536223f});
  EXPECT_EQ(geodesy::kRobinsonX[18].c0, double{0.5322f});
  EXPECT_EQ(geodesy::kRobinsonY[8].c0, double{0.4958f});
  EXPECT_EQ(geodesy::kRobinsonY[17].c3, double{-4.2106e-06f});
  // Each band's cubic ends where the next band starts, to single precision: no step at the
  // band edges.
  for (size_t i = 0; i + 1 < 19; ++i) {
    for (const auto* table : {&geodesy::kRobinsonX, &geodesy::kRobinsonY}) {
      const auto& c = (*table)[i];
      // Horner form of the cubic at 5, the full width of a band in degrees; 3e-7 leaves room for
      // the rounding of single-precision coefficients.
      EXPECT_NEAR(c.c0 + 5 * (c.c1 + 5 * (c.c2 + 5 * c.c3)), (*table)[i + 1].c0, 3e-7) << i;
    }
  }
}

TEST(Robinson, ForwardReadsTheTable) {
  auto robin = MakeProjection(810060, kSphere, {{gppFalseEasting, 100}, {gppFalseNorthing, 200}});
  const TGIS_Point origin = robin->Project({0, 0});
  EXPECT_NEAR(origin.X, 100, 1e-9);
  EXPECT_NEAR(origin.Y, 200, 1e-9);
  const TGIS_Point edge = robin->Project({std::numbers::pi, 0});
  EXPECT_NEAR(edge.X - 100, 0.8487 * std::numbers::pi * kR, 1e-6);
  // On a table latitude the row's c0 is the value: 40 degrees.
  const TGIS_Point p = robin->Project({1, -40 * kDeg});
  // Row 8 is 8 * 5 = 40 degrees. The longitude is 1 radian, so it drops out of X, and the southern
  // latitude only turns the sign of Y.
  EXPECT_NEAR(p.X - 100, double{0.9216f} * 0.8487 * kR, 1e-6);
  EXPECT_NEAR(p.Y - 200, double{-0.4958f} * 1.3523 * kR, 1e-6);
}

TEST(Robinson, InverseNearThePoleLineAndBeyond) {
  auto robin = MakeProjection(810060, kSphere, {});
  // 1.5 exceeds the 1.3523 scale of Y, so the latitude stops at the pole without an error and the
  // longitude is divided by the last row's 0.5322, giving about 0.664.
  const TGIS_Point beyond = robin->Unproject({0.3 * kR, -1.5 * kR});
  EXPECT_EQ(robin->Error(), 0);
  EXPECT_NEAR(beyond.Y, -std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(beyond.X, 0.3 / 0.8487 / double{0.5322f}, 1e-12);
  for (double lat : {-89.0, -62.5, -3.0, 0.1, 17.0, 44.9, 75.0, 88.0}) {
    const TGIS_Point p{2.1, lat * kDeg};
    const TGIS_Point back = robin->Unproject(robin->Project(p));
    EXPECT_NEAR(back.Y / kDeg, lat, 1e-10) << lat;
    EXPECT_NEAR(back.X, p.X, 1e-9) << lat;
  }
}
