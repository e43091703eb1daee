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
}

// Next to the poles each place keeps its own spot, not one on the pole line (figures of PROJ's
// moll and wag4), and comes back.
TEST(Mollweide, PlacesNextToThePolesKeepTheirSpot) {
  struct Case {
    int code;
    double lon, lat, x, y;
  } cases[] = {
      {810040, 100, 88.76, 738500.5766, 8979638.0160},
      {810040, -170, -89.4, -910723.1180, -8998440.3010},
      {810040, 55, 89.9, 68970.1254, 9008898.6279},
      {810040, 100, 89.999, 6402.7693, 9009952.3309},
      {810041, 100, 88.76, 4323909.6516, 8634006.8967},
      {810041, 55, 89.9, 2159382.3813, 8637439.5836},
  };
  for (const auto& c : cases) {
    auto prj = MakeProjection(c.code, kSphere, {{gppCentralMeridian, 10}});
    const TGIS_Point p = prj->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_EQ(prj->Error(), 0) << c.code << " " << c.lat;
    EXPECT_NEAR(p.X, c.x, 1e-3) << c.code << " " << c.lat;
    EXPECT_NEAR(p.Y, c.y, 1e-3) << c.code << " " << c.lat;
    const TGIS_Point back = prj->Unproject(p);
    EXPECT_NEAR(back.X, c.lon * kDeg, 1e-6) << c.code << " " << c.lat;
    EXPECT_NEAR(back.Y, c.lat * kDeg, 1e-9) << c.code << " " << c.lat;
  }
}
