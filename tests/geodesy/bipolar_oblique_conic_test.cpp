// The bipolar oblique conic: images against independently computed values (PROJ's bipc with the
// turn applied, sphere of 6371 km), and the inverse on both sides of the line between the cone
// poles, where it switches cones.

#include <gtest/gtest.h>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kBipolar = 810081;
constexpr int kSphere = 7035;

struct Image {
  double lon, lat;  // degrees
  double x, y;      // metres
};

}  // namespace

TEST(BipolarConic, ForwardMatchesIndependentValues) {
  // Inside the extent around the origin (0, 0); the second point lies next to the line between
  // the poles, where the cones are blended.
  const Image images[] = {
      {0, 0, 8940004.5436, 11800727.9260},
      {19, -19, 9094647.5196, 14715275.1326},
      {-19, 10, 9578089.1391, 9553104.2032},
      {5, 15, 7375584.5297, 11089286.8425},
  };
  auto prj = MakeProjection(kBipolar, kSphere, {});
  for (const Image& i : images) {
    const TGIS_Point p = prj->Project({i.lon * kDeg, i.lat * kDeg});
    EXPECT_EQ(prj->Error(), 0) << i.lon << " " << i.lat;
    EXPECT_NEAR(p.X, i.x, 1e-3) << i.lon << " " << i.lat;
    EXPECT_NEAR(p.Y, i.y, 1e-3) << i.lon << " " << i.lat;
  }
}

TEST(BipolarConic, EdgeOfTheBlendedBandMatchesTheFormulaEvaluatedTo40Digits) {
  // Where PROJ's forward drops the tangent of half the distance to the far pole from its
  // blending of the cones, it blends this place and lands 8.6 mm off, a place its own inverse
  // takes 9 mm away; ours is held to the formula evaluated to 40 digits.
  auto prj = MakeProjection(kBipolar, kSphere, {{gppCentralMeridian, -90}});
  const TGIS_Point p = prj->Project({-164.00094522949564 * kDeg, -6.660888738694547 * kDeg});
  EXPECT_EQ(prj->Error(), 0);
  EXPECT_NEAR(p.X, -75601.078862368, 1e-5);
  EXPECT_NEAR(p.Y, -2596547.187893341, 1e-5);
}

TEST(BipolarConic, InverseOnBothSidesOfThePoleLine) {
  const Image images[] = {
      // The first cone's side.
      {0, 0, 8940004.5436, 11800727.9260},
      {5, 15, 7375584.5297, 11089286.8425},
      // The second cone's side, beyond the forward's extent but not the inverse's.
      {-60, -20, 1476216.6914, -3973341.7932},
      {-60, 0, 1412190.5883, -1825962.9526},
      {-40, -30, 3390351.7718, -5116141.7515},
  };
  auto prj = MakeProjection(kBipolar, kSphere, {});
  for (const Image& i : images) {
    const TGIS_Point g = prj->Unproject({i.x, i.y});
    EXPECT_EQ(prj->Error(), 0) << i.lon << " " << i.lat;
    // 1 mm on the sphere is some 1.6e-10 rad; the radius iteration stops at 1e-7 of the radius.
    EXPECT_NEAR(g.X / kDeg, i.lon, 1e-7) << i.lon << " " << i.lat;
    EXPECT_NEAR(g.Y / kDeg, i.lat, 1e-7) << i.lon << " " << i.lat;
  }
}

TEST(BipolarConic, ProjectsBeyondTheExtentAroundTheOriginWhereAPlaceLies) {
  // PROJ's answer for (25, -30), beyond the 19.99 degrees around the origin the map is drawn to.
  auto prj = MakeProjection(kBipolar, kSphere, {});
  const TGIS_Point outside = prj->Project({25 * kDeg, -30 * kDeg});
  EXPECT_EQ(prj->Error(), 0);
  EXPECT_NEAR(outside.X, 9685603.767887, 1e-3);
  EXPECT_NEAR(outside.Y, 16071424.379035, 1e-3);
  const TGIS_Point back = prj->Unproject(outside);
  EXPECT_NEAR(back.X / kDeg, 25, 1e-9);
  EXPECT_NEAR(back.Y / kDeg, -30, 1e-9);
}
