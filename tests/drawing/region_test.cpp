#include "platform/gdi/region.h"

#include <gtest/gtest.h>

#include <QPainterPath>
#include <climits>

namespace {

using platform::gdi::Region;

QPainterPath Ring(double cx, double cy, double outer, double inner) {
  QPainterPath path;
  path.addEllipse(QPointF(cx, cy), outer, outer);
  path.addEllipse(QPointF(cx, cy), inner, inner);
  return path;
}

TEST(Region, TwoOverlappingRingsCombinedByXorLeaveTheOverlapOut) {
  const Region a = Region::FromPath(Ring(30, 30, 20, 10), platform::gdi::kAlternate);
  const Region b = Region::FromPath(Ring(50, 30, 20, 10), platform::gdi::kAlternate);
  const Region both = a.Xored(b);
  // (40, 38) lies on both rings: in each alone, not in their exclusive-or.
  EXPECT_TRUE(a.Contains(40, 38));
  EXPECT_TRUE(b.Contains(40, 38));
  EXPECT_FALSE(both.Contains(40, 38));
  // Ring parts that only one of them covers stay, and so does neither ring's hole.
  EXPECT_TRUE(both.Contains(12, 30));
  EXPECT_TRUE(both.Contains(68, 30));
  EXPECT_FALSE(both.Contains(26, 30));
  EXPECT_EQ(both.Type(), platform::gdi::kComplexRegion);
}

TEST(Region, PathFillRuleDecidesHoles) {
  const QPainterPath path = Ring(20, 20, 15, 5);
  EXPECT_FALSE(Region::FromPath(path, platform::gdi::kAlternate).Contains(20, 20));
  // Both circles wind the same way: under the winding rule the hole fills in.
  EXPECT_TRUE(Region::FromPath(path, platform::gdi::kWinding).Contains(20, 20));
}

TEST(Region, RectangleRegionAndEmptyOnes) {
  const Region r(TRect{1, 2, 5, 7});
  EXPECT_EQ(r.Bounds(), (TRect{1, 2, 5, 7}));
  EXPECT_EQ(r.Type(), platform::gdi::kSimpleRegion);
  EXPECT_TRUE(r.Contains(4, 6));
  EXPECT_FALSE(r.Contains(5, 6));
  EXPECT_EQ(Region().Type(), platform::gdi::kNullRegion);
  EXPECT_TRUE(Region::FromPath(QPainterPath(), platform::gdi::kAlternate).IsEmpty());
  EXPECT_EQ(r.United(Region(TRect{5, 2, 8, 7})).Type(), platform::gdi::kSimpleRegion);
}

// The bounds of pixels up to the far ends of the range: the edge past the last pixel saturates.
TEST(Region, BoundsReachTheEndsOfTheRange) {
  EXPECT_EQ(
      Region(QRegion(QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX - 1, INT_MAX - 1)))).Bounds(),
      (TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}));
  EXPECT_EQ(Region(QRegion(QRect(QPoint(0, 0), QPoint(INT_MAX, INT_MAX)))).Bounds(),
            (TRect{0, 0, INT_MAX, INT_MAX}));
}

}  // namespace
