// The trimetric map is drawn from three control points: their images must keep the great-circle
// distances between them, and a point's image must not depend on how often the projection was
// prepared.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kChamberlin = 810120;
constexpr int kSphere = 7035;
constexpr double kR = 6371000;

struct LonLat {
  double lon, lat;  // degrees
};

constexpr LonLat kControl[3] = {{150, 55}, {35, 55}, {92.5, 10}};

double GreatCircle(const LonLat& _a, const LonLat& _b) {
  return std::acos(std::sin(_a.lat * kDeg) * std::sin(_b.lat * kDeg) +
                   std::cos(_a.lat * kDeg) * std::cos(_b.lat * kDeg) *
                       std::cos((_b.lon - _a.lon) * kDeg));
}

}  // namespace

TEST(ChamberlinTrimetric, ControlPointImagesKeepTheirDistances) {
  for (double cm : {0.0, 90.0, -100.0}) {
    auto prj = MakeProjection(kChamberlin, kSphere, {{gppCentralMeridian, cm}});
    TGIS_Point img[3];
    for (int i = 0; i < 3; ++i) {
      img[i] = prj->Project({kControl[i].lon * kDeg, kControl[i].lat * kDeg});
      ASSERT_EQ(prj->Error(), 0) << i;
    }
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      const double plane = std::hypot(img[j].X - img[i].X, img[j].Y - img[i].Y) / kR;
      EXPECT_NEAR(plane, GreatCircle(kControl[i], kControl[j]), 1e-12) << cm << " " << i;
    }
    // The first two control points share a latitude: their images lie on one horizontal line.
    EXPECT_NEAR(img[0].Y, img[1].Y, 1e-6) << cm;
  }
}

TEST(ChamberlinTrimetric, RepeatedPreparationKeepsTheImage) {
  // A central meridian of one radian, prepared once and then prepared again between points.
  auto once = MakeProjection(kChamberlin, kSphere, {{gppCentralMeridian, 1 / kDeg}});
  auto again = MakeProjection(kChamberlin, kSphere, {{gppCentralMeridian, 1 / kDeg}});
  const TGIS_Point point{20 * kDeg, 30 * kDeg};
  const TGIS_Point a = once->Project(point);
  TGIS_Point b;
  for (int k = 0; k < 3; ++k) {
    again->SetParameter(gppCentralMeridian, 1.0);
    b = again->Project(point);
  }
  EXPECT_EQ(again->Error(), 0);
  EXPECT_DOUBLE_EQ(a.X, b.X);
  EXPECT_DOUBLE_EQ(a.Y, b.Y);
}

TEST(ChamberlinTrimetric, HasNoInverse) {
  auto prj = MakeProjection(kChamberlin, kSphere, {});
  EXPECT_FALSE(prj->IsRevertible());
  prj->Unproject({1000, 1000});
  EXPECT_EQ(prj->Error(), 100);
}
