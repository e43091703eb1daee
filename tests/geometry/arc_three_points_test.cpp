#include "geometry/arc_three_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(ArcThreePoints, HalfCircleThroughTheTop) {
  TGIS_Point centre{};
  double radius = 0, start = 1, stop = 1;
  ASSERT_TRUE(GisArcFromThreePoints({1, 0}, {0, 1}, {-1, 0}, centre, radius, start, stop));
  EXPECT_NEAR(centre.X, 0, 1e-12);
  EXPECT_NEAR(centre.Y, 0, 1e-12);
  EXPECT_NEAR(radius, 1, 1e-12);
  EXPECT_DOUBLE_EQ(start, 0);
  EXPECT_DOUBLE_EQ(stop, -kPi);
}

TEST(ArcThreePoints, HalfCircleThroughTheBottomTurnsTheOtherWay) {
  TGIS_Point centre{};
  double radius = 0, start = 0, stop = 0;
  ASSERT_TRUE(GisArcFromThreePoints({1, 0}, {0, -1}, {-1, 0}, centre, radius, start, stop));
  EXPECT_DOUBLE_EQ(start, 0);
  EXPECT_DOUBLE_EQ(stop, kPi);
}

TEST(ArcThreePoints, ReturningToTheStartIsTheCircleOnTheDiameter) {
  TGIS_Point centre{};
  double radius = 0, start = 0, stop = 0;
  ASSERT_TRUE(GisArcFromThreePoints({2, 0}, {0, 0}, {2, 0}, centre, radius, start, stop));
  EXPECT_DOUBLE_EQ(centre.X, 1);
  EXPECT_DOUBLE_EQ(centre.Y, 0);
  EXPECT_DOUBLE_EQ(radius, 1);
  EXPECT_DOUBLE_EQ(start, 0);
  EXPECT_DOUBLE_EQ(stop - start, 2 * kPi);
}

TEST(ArcThreePoints, VerticalFirstChordIsSwappedAway) {
  TGIS_Point centre{};
  double radius = 0, start = 0, stop = 0;
  ASSERT_TRUE(GisCircleThroughThreePoints({0, 0}, {0, 2}, {1, 1}, centre, radius, start, stop));
  EXPECT_NEAR(centre.X, 0, 1e-12);
  EXPECT_NEAR(centre.Y, 1, 1e-12);
  EXPECT_NEAR(radius, 1, 1e-12);
  EXPECT_DOUBLE_EQ(start, 0);
  EXPECT_DOUBLE_EQ(stop, 2 * kPi);
}

TEST(ArcThreePoints, NoCircleThroughCollinearOrRepeatedPoints) {
  const TGIS_Point cases[][3] = {
      {{0, 0}, {1, 1}, {2, 2}},
      {{0, 0}, {1, 0}, {2, 0}},
      {{0, 0}, {0, 1}, {0, 2}},
      {{0, 0}, {1, 1}, {1, 1}},
  };
  for (const auto& c : cases) {
    TGIS_Point centre{7, 7};
    double radius = 7, start = 1, stop = 1;
    EXPECT_FALSE(GisArcFromThreePoints(c[0], c[1], c[2], centre, radius, start, stop))
        << c[1].X << " " << c[2].X;
    EXPECT_EQ(centre.X, 7);
    EXPECT_EQ(radius, 7);
    EXPECT_EQ(start, 0);
    EXPECT_DOUBLE_EQ(stop, 2 * kPi);
  }
}

TEST(ArcThreePoints, EveryPointLiesOnTheCircleAndTheSweepPassesTheMiddle) {
  // Points on a circle at assorted angles: the circle is found again, and the middle point's
  // angle lies within the range from start to stop.
  const double angles[][3] = {{0.1, 1.0, 2.0}, {2.0, 1.0, 0.1}, {-3.0, 0.0, 3.0},
                              {3.0, 0.0, -3.0}, {1.0, 4.0, 6.0}, {0.5, -2.5, 2.9}};
  const TGIS_Point c{100, -50};
  const double r = 7.5;
  for (const auto& a : angles) {
    TGIS_Point p[3];
    for (int i = 0; i < 3; ++i) p[i] = {c.X + r * std::cos(a[i]), c.Y + r * std::sin(a[i])};
    TGIS_Point centre{};
    double radius = 0, start = 0, stop = 0;
    ASSERT_TRUE(GisArcFromThreePoints(p[0], p[1], p[2], centre, radius, start, stop));
    EXPECT_NEAR(centre.X, c.X, 1e-9);
    EXPECT_NEAR(centre.Y, c.Y, 1e-9);
    EXPECT_NEAR(radius, r, 1e-9);
    EXPECT_LE(std::abs(stop - start), 2 * kPi + 1e-12);
    // The middle point's angle (in the negated convention) reached from start within the sweep.
    double middle = -a[1];
    while (middle < std::min(start, stop)) middle += 2 * kPi;
    EXPECT_LE(middle, std::max(start, stop) + 1e-9) << a[0] << " " << a[1] << " " << a[2];
  }
}

// Flat and tiny arcs keep their circle: the radius to the last digits (for a sagitta of 1e-5 on a
// chord of 2 it is (1 + 1e-10) / 2e-5, where the triangle's area by Heron's formula gave
// 49,999.998), the ends on the circle, and an arc a billionth across is the half circle OGR
// strokes, not a full circle taken for a return to its start.
TEST(ArcThreePoints, FlatAndTinyArcsKeepTheirCircle) {
  const struct {
    TGIS_Point p[3];
    TGIS_Point centre;
    double radius;
    double sweep;
  } cases[] = {
      {{{0, 0}, {1, 1e-5}, {2, 0}}, {1, 1e-5 - (1 + 1e-10) / 2e-5}, (1 + 1e-10) / 2e-5, 0},
      {{{0, 0}, {1, 1e-7}, {2, 0}}, {1, 1e-7 - (1 + 1e-14) / 2e-7}, (1 + 1e-14) / 2e-7, 0},
      {{{0, 0}, {1e-9, 1e-9}, {2e-9, 0}}, {1e-9, 0}, 1e-9, kPi},
      // A millimetre's arc (2^-10) a million off the origin, exact in binary.
      {{{1e6, 1e6}, {1e6 + 0x1p-10, 1e6 + 0x1p-10}, {1e6 + 0x1p-9, 1e6}},
       {1e6 + 0x1p-10, 1e6},
       0x1p-10,
       kPi},
  };
  for (const auto& c : cases) {
    TGIS_Point centre{};
    double radius = 0, start = 0, stop = 0;
    ASSERT_TRUE(GisArcFromThreePoints(c.p[0], c.p[1], c.p[2], centre, radius, start, stop));
    EXPECT_NEAR(radius, c.radius, 1e-12 * c.radius) << c.p[1].Y;
    // The centre to the rounding of its coordinates.
    const double place = 1e-12 * c.radius + 1e-16 * std::fabs(c.centre.X + c.centre.Y);
    EXPECT_NEAR(centre.X, c.centre.X, place) << c.p[1].Y;
    EXPECT_NEAR(centre.Y, c.centre.Y, place) << c.p[1].Y;
    for (const TGIS_Point& p : c.p)
      EXPECT_NEAR(std::hypot(p.X - centre.X, p.Y - centre.Y), radius, 1e-12 * radius);
    if (c.sweep > 0) {
      EXPECT_NEAR(std::fabs(stop - start), c.sweep, 1e-9) << c.p[1].Y;
    }
  }
}

}  // namespace
