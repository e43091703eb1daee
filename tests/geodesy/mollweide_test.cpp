// The Mollweide family's constants and its behaviour near the poles.

#include "geodesy/projections/mollweide.h"

#include <gtest/gtest.h>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kSphere = 7035;
constexpr double kR = 6371000;

}  // namespace

TEST(Mollweide, QuarterMeridianAndPoleLine) {
  const struct {
    int code;
    double cx;
  } cases[] = {{810040, 0.9003163161571062}, {810041, 0.8630951398862577}, {810042, 0.90977}};
  for (const auto& c : cases) {
    auto prj = MakeProjection(c.code, kSphere, {});
    const TGIS_Point q = prj->Project({std::numbers::pi / 2, 0});
    EXPECT_NEAR(q.X, c.cx * std::numbers::pi / 2 * kR, 1e-6) << c.code;
    EXPECT_NEAR(q.Y, 0, 1e-6) << c.code;
  }
  // Near the pole Newton's steps do not settle and the point goes onto the pole line, at
  // sqrt(2) radii.
  auto moll = MakeProjection(810040, kSphere, {});
  const TGIS_Point pole = moll->Project({0.3, 89.999 * kDeg});
  EXPECT_EQ(moll->Error(), 0);
  EXPECT_NEAR(pole.Y, 1.4142135623730951 * kR, 1);
}
