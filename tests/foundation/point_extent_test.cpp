/*
 * Pins down the arithmetic of points and extents on hand-made values. Builders produce the inputs,
 * predicates classify them, set operations combine them, and distance functions measure them. Most
 * results are compared exactly, because the inputs were picked so that the arithmetic comes out
 * even; the segment distances allow a few units in the last place. The cases concentrate on the
 * edges of the rules: inverted, zero-size and huge extents, touching borders, NaN coordinates and
 * segments without length. The tests share only the NaN constant and one comparison helper, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/color_non_zero.h"
#include "foundation/point.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Compares exactly, so a NaN bound on either side fails. On failure it prints the actual bounds
// only; the expected ones are in the call.
void ExpectExtent(const TGIS_Extent& e, double xmin, double ymin, double xmax, double ymax) {
  EXPECT_TRUE(GisExtentsEqual(e, GisMakeExtent(xmin, ymin, xmax, ymax)))
      << e.XMin << " " << e.YMin << " " << e.XMax << " " << e.YMax;
}

}  // namespace

TEST(PointExtent, SpecialExtentsAndConversions) {
  // Empty is encoded by inversion: each minimum is 1 and each maximum is -1.
  ExpectExtent(GisMakeEmptyExtent(), 1, 1, -1, -1);
  const TGIS_Extent max = GisMakeMaxExtent();
  ExpectExtent(max, -8.5e307, -8.5e307, 8.5e307, 8.5e307);
  // The width is 1.7e308, just under the largest double of about 1.797e308. Bounds at the largest
  // double itself would give an infinite width.
  EXPECT_TRUE(std::isfinite(max.XMax - max.XMin));

  // Going to 3D opens Z and M to the full range instead of setting them to 0, and going back
  // simply drops them.
  const TGIS_Extent3D e3 = GisExtentTo3D(GisMakeExtent(1, 2, 3, 4));
  EXPECT_EQ(e3.ZMin, -8.5e307);
  EXPECT_EQ(e3.MMin, -8.5e307);
  EXPECT_EQ(e3.ZMax, 8.5e307);
  EXPECT_EQ(e3.MMax, 8.5e307);
  ExpectExtent(GisExtent3DTo2D(e3), 1, 2, 3, 4);
  // Builders that take no M set it to 0, unlike the conversion above, which opens it.
  EXPECT_EQ(GisMakePoint3D(1, 2, 3).M, 0);
  EXPECT_EQ(GisMakeExtent3D(1, 2, 3, 4, 5, 6).MMax, 0);
  const TGIS_Extent3D empty3 = GisMakeEmptyExtent3D();
  EXPECT_TRUE(empty3.MMin == 1 && empty3.MMax == -1 && GisIsEmptyExtent3D(empty3));
}

// Degenerate covers the empty extent as well as points and lines, so it is the wider test of the
// two. A NaN bound satisfies none of the three predicates.
TEST(PointExtent, EmptyDegenerateAndMaxTests) {
  struct Case {
    TGIS_Extent e;
    bool empty, degenerate, max;
  } cases[] = {
      {GisMakeEmptyExtent(), true, true, false},
      {GisMakeExtent(0, 0, 0, 0), false, true, false},  // a point
      {GisMakeExtent(0, 0, 5, 0), false, true, false},  // a line
      {GisMakeExtent(0, 0, 1, 1), false, false, false},
      {GisMakeMaxExtent(), false, false, true},
      {GisMakeExtent(-9e306, -9e306, 9e306, 9e306), false, false, true},
      {GisMakeExtent(-8.5e306, -9e306, 9e306, 9e306), false, false, false},  // threshold is strict
      {GisMakeExtent(kNaN, 0, 1, 1), false, false, false},
  };
  for (const auto& c : cases) {
    // The expectations below do not print the case, so the trace names the row that failed.
    SCOPED_TRACE(testing::Message() << c.e.XMin << " " << c.e.XMax);
    EXPECT_EQ(GisIsEmptyExtent(c.e), c.empty);
    EXPECT_EQ(GisIsDegenerateExtent(c.e), c.degenerate);
    EXPECT_EQ(GisIsMaxExtent(c.e), c.max);
  }
  TGIS_Extent3D max3 = GisExtentTo3D(GisMakeMaxExtent());
  EXPECT_TRUE(GisIsMaxExtent3D(max3));
  // One bound pulled in is enough to lose the maximum status, even with the other bounds
  // untouched.
  max3.ZMin = 0;
  EXPECT_FALSE(GisIsMaxExtent3D(max3));
}

TEST(PointExtent, EqualityIsExactAndNaNNeverEqual) {
  EXPECT_TRUE(GisPointsEqual(GisMakePoint(1, 2), GisMakePoint(1, 2)));
  // The second Y is the very next double after 2, which shows that no tolerance is applied.
  EXPECT_FALSE(GisPointsEqual(GisMakePoint(1, 2), GisMakePoint(1, std::nextafter(2.0, 3.0))));
  EXPECT_FALSE(GisPointsEqual(GisMakePoint(kNaN, 2), GisMakePoint(kNaN, 2)));
  // M takes no part in 3D equality: 4 and 5 still compare equal, while a differing Z does not.
  EXPECT_TRUE(GisPoints3DEqual(GisMakePoint3DM(1, 2, 3, 4), GisMakePoint3DM(1, 2, 3, 5)));
  EXPECT_FALSE(GisPoints3DEqual(GisMakePoint3D(1, 2, 3), GisMakePoint3D(1, 2, 4)));
  EXPECT_FALSE(GisPoints3DEqual(GisMakePoint3D(1, 2, kNaN), GisMakePoint3D(1, 2, kNaN)));
  EXPECT_FALSE(GisExtentsEqual(GisMakeExtent(kNaN, 0, 1, 1), GisMakeExtent(kNaN, 0, 1, 1)));
}

// Extents are closed: borders belong to them, so contact at a corner or an edge counts as overlap,
// and an extent lies inside itself.
TEST(PointExtent, OverlapInsideAndPointInside) {
  const TGIS_Extent a = GisMakeExtent(0, 0, 10, 10);
  struct Case {
    TGIS_Extent b;
    bool overlap, inside;
  } cases[] = {
      {GisMakeExtent(2, 2, 3, 3), true, true},
      {GisMakeExtent(10, 10, 20, 20), true, false},  // corner contact
      {GisMakeExtent(10, 0, 20, 10), true, false},   // edge contact
      {GisMakeExtent(11, 0, 20, 10), false, false},
      {a, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GisExtentsOverlap(a, c.b), c.overlap) << c.b.XMin;
    // Overlap must not depend on the order of the operands; the inside test below does, with the
    // candidate container second.
    EXPECT_EQ(GisExtentsOverlap(c.b, a), c.overlap) << c.b.XMin;
    EXPECT_EQ(GisIsExtentInside(c.b, a), c.inside) << c.b.XMin;
  }
  EXPECT_TRUE(GisIsPointInsideExtent(GisMakePoint(10, 0), a));
  EXPECT_FALSE(GisIsPointInsideExtent(GisMakePoint(10.0000001, 5), a));
  EXPECT_FALSE(GisIsPointInsideExtent(GisMakePoint(kNaN, 5), a));
  const TGIS_Extent3D z1 = GisMakeExtent3D(0, 0, 0, 1, 1, 1);
  // The XY ranges are identical, so Z alone decides: 0 to 1 touches 1 to 2, but is apart from 2 to
  // 3.
  EXPECT_TRUE(GisExtents3DOverlap(z1, GisMakeExtent3D(0, 0, 1, 1, 1, 2)));
  EXPECT_FALSE(GisExtents3DOverlap(z1, GisMakeExtent3D(0, 0, 2, 1, 1, 3)));
}

TEST(PointExtent, UnionWithEmptyAndIntersection) {
  const TGIS_Extent e = GisMakeExtent(2, 3, 4, 5);
  const TGIS_Extent empty = GisMakeEmptyExtent();
  // An empty operand is skipped, not merged. Taking plain minima and maxima of (1, 1, -1, -1) and
  // (2, 3, 4, 5) would wrongly give (1, 1, 4, 5).
  ExpectExtent(GisExtentUnion(empty, e), 2, 3, 4, 5);
  ExpectExtent(GisExtentUnion(e, empty), 2, 3, 4, 5);
  const TGIS_Extent otherEmpty = GisMakeExtent(5, 5, 0, 0);
  ExpectExtent(GisExtentUnion(empty, otherEmpty), 5, 5, 0, 0);  // the second operand
  ExpectExtent(GisExtentUnion(e, GisMakeExtent(-1, 4, 3, 9)), -1, 3, 4, 9);

  // The result takes the larger minima and the smaller maxima, or all zeros when the operands do
  // not meet. The empty extent gets no special treatment: against (-1, -1, 1, 1) it yields itself,
  // since max(1, -1) = 1 and min(-1, 1) = -1, while against (0, 0, 5, 5) it counts as disjoint and
  // yields zeros.
  struct Case {
    TGIS_Extent a, b, expected;
  } cases[] = {
      {GisMakeExtent(0, 0, 10, 10), GisMakeExtent(5, -5, 15, 5), GisMakeExtent(5, 0, 10, 5)},
      {GisMakeExtent(0, 0, 10, 10), GisMakeExtent(10, 0, 20, 10),
       GisMakeExtent(10, 0, 10, 10)},  // a line
      {GisMakeExtent(0, 0, 10, 10), GisMakeExtent(10, 10, 20, 20),
       GisMakeExtent(10, 10, 10, 10)},  // a point
      {GisMakeExtent(0, 0, 1, 1), GisMakeExtent(2, 2, 3, 3), GisMakeExtent(0, 0, 0, 0)},
      {empty, GisMakeExtent(-1, -1, 1, 1), empty},
      {empty, GisMakeExtent(-5, -2, 3, 7), empty},
      {empty, GisMakeExtent(0, 0, 5, 5), GisMakeExtent(0, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    const TGIS_Extent r = GisExtentIntersection(c.a, c.b);
    EXPECT_TRUE(GisExtentsEqual(r, c.expected))
        << r.XMin << " " << r.YMin << " " << r.XMax << " " << r.YMax;
  }
  const TGIS_Extent none =
      GisExtentIntersection(GisMakeExtent(0, 0, 1, 1), GisMakeExtent(2, 2, 3, 3));
  // A disjoint result is a point at the origin, not the inverted empty extent. Callers cannot
  // detect it with the empty test, and it looks the same as a real contact at (0, 0).
  EXPECT_FALSE(GisIsEmptyExtent(none));
  EXPECT_TRUE(GisIsDegenerateExtent(none));
}

TEST(PointExtent, Extent3DUnionAndIntersectionWithMBounds) {
  // The arguments are the four minima X, Y, Z, M followed by the four maxima, so M here runs from
  // 1 to 5.
  const TGIS_Extent3D a = GisMakeExtent3DM(0, 0, 0, 1, 10, 10, 10, 5);
  const TGIS_Extent3D b = GisMakeExtent3DM(5, 5, 5, 2, 20, 20, 20, 9);
  const TGIS_Extent3D u = GisExtent3DUnion(a, b);
  EXPECT_TRUE(u.XMin == 0 && u.ZMax == 20 && u.MMin == 1 && u.MMax == 9);
  const TGIS_Extent3D i = GisExtent3DIntersection(a, b);
  EXPECT_TRUE(i.XMin == 5 && i.ZMax == 10 && i.MMin == 2 && i.MMax == 5);

  // An unset (NaN) M bound in one operand takes the other's.
  const TGIS_Extent3D n = GisMakeExtent3DM(5, 5, 5, kNaN, 20, 20, 20, kNaN);
  const TGIS_Extent3D un = GisExtent3DUnion(a, n);
  EXPECT_TRUE(un.MMin == 1 && un.MMax == 5);
  // The operand with NaN comes first here and second in the union above, so both positions are
  // covered.
  const TGIS_Extent3D in = GisExtent3DIntersection(n, a);
  EXPECT_TRUE(in.MMin == 1 && in.MMax == 5);

  const TGIS_Extent3D empty = GisMakeEmptyExtent3D();
  const TGIS_Extent3D ue = GisExtent3DUnion(empty, a);
  EXPECT_TRUE(ue.XMin == 0 && ue.MMin == 1 && ue.MMax == 5);
  // The second box lies within the first in X and Y and misses it only in Z, 11 against a top of
  // 10; that zeroes every bound, M included.
  const TGIS_Extent3D apart = GisExtent3DIntersection(a, GisMakeExtent3D(0, 0, 11, 1, 1, 12));
  EXPECT_TRUE(apart.XMin == 0 && apart.ZMax == 0 && apart.MMin == 0 && apart.MMax == 0);
}

TEST(PointExtent, MeasuresAndArithmetic) {
  EXPECT_EQ(GisExtentArea(GisMakeExtent(0, 0, 2, 3)), 6);
  // Both sides are -2 and their product is 4, so a positive area does not prove that an extent is
  // non-empty.
  EXPECT_EQ(GisExtentArea(GisMakeEmptyExtent()), 4);  // inverted extents too
  const TGIS_Point c = GisExtentCenter(GisMakeExtent(-2, 0, 4, 10));
  EXPECT_TRUE(c.X == 1 && c.Y == 5);
  EXPECT_EQ(GisMinValue(1, 2), 1);
  EXPECT_EQ(GisMinValue(2, 1), 1);
  EXPECT_EQ(GisPointDistance(GisMakePoint(0, 0), GisMakePoint(3, 4)), 5);
  // M is left out of the distance: sqrt(4 + 9 + 36) = 7, although the M values differ by 7.
  // Subtraction below does include M.
  EXPECT_EQ(GisPoint3DDistance(GisMakePoint3DM(0, 0, 0, 7), GisMakePoint3D(2, 3, 6)), 7);
  const TGIS_Point3D d =
      GisPoint3DSubtract(GisMakePoint3DM(5, 5, 5, 5), GisMakePoint3DM(1, 2, 3, 4));
  EXPECT_TRUE(d.X == 4 && d.Y == 3 && d.Z == 2 && d.M == 1);
  const TGIS_Point s = GisPointAdd(GisMakePoint(1, 2), GisMakePoint(3, 4));
  EXPECT_TRUE(s.X == 4 && s.Y == 6);
  // M is copied from the first point and not interpolated, which would have given 8.
  const TGIS_Point3D ip =
      GisInterpolatePoint3D(GisMakePoint3DM(0, 0, 0, 7), GisMakePoint3DM(10, 20, 30, 9), 0.5);
  EXPECT_TRUE(ip.X == 5 && ip.Y == 10 && ip.Z == 15 && ip.M == 7);
}

// The point is projected on the segment and the foot is held between the ends. For (-3, 4) the
// foot would fall at X = -3, so A is used and the distance is the 3-4-5 hypotenuse.
TEST(PointExtent, SegmentDistancesAndNearestPoint) {
  const TGIS_Point a = GisMakePoint(0, 0);
  const TGIS_Point b = GisMakePoint(10, 0);
  struct Case {
    TGIS_Point p;
    double distance;
    TGIS_Point nearest;
  } cases[] = {
      {GisMakePoint(5, 3), 3, GisMakePoint(5, 0)},
      {GisMakePoint(0, -2), 2, GisMakePoint(0, 0)},
      {GisMakePoint(-3, 4), 5, GisMakePoint(0, 0)},    // before A
      {GisMakePoint(13, -4), 5, GisMakePoint(10, 0)},  // beyond B
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(GisPointToSegmentDistance(a, b, c.p), c.distance) << c.p.X;
    EXPECT_TRUE(GisPointsEqual(GisNearestPointOnSegment(a, b, c.p), c.nearest)) << c.p.X;
  }
  // A segment that is a point.
  EXPECT_EQ(GisPointToSegmentDistance(a, a, GisMakePoint(3, 4)), 5);
  EXPECT_TRUE(GisPointsEqual(GisNearestPointOnSegment(b, b, GisMakePoint(3, 4)), b));
  // 1 + 1e-170 rounds to 1, so this segment has no length either and the plain distance to its
  // start is expected.
  EXPECT_EQ(GisPointToSegmentDistance(GisMakePoint(1, 1), GisMakePoint(1 + 1e-170, 1),
                                      GisMakePoint(4, 5)),
            5);
  // When the ends cannot be told apart (an undefined position), the result is B.
  EXPECT_TRUE(GisPointsEqual(GisNearestPointOnSegment(a, b, GisMakePoint(kNaN, 1)), b));
  // The distance stays NaN although the nearest point falls back to B, so callers can still notice
  // the undefined position here.
  EXPECT_TRUE(std::isnan(GisPointToSegmentDistance(a, b, GisMakePoint(kNaN, 1))));
  // The foot is found in the XY plane, and Z and M come back as 0 even though both ends carry 5.
  const TGIS_Point3D n3 = GisNearestPointOnSegment3D(
      GisMakePoint3DM(0, 0, 5, 5), GisMakePoint3DM(10, 0, 5, 5), GisMakePoint3D(4, 1, 9));
  EXPECT_TRUE(n3.X == 4 && n3.Y == 0 && n3.Z == 0 && n3.M == 0);
}

// Z is ignored here too, as the 99 shows. Past an end, the distance to that end is multiplied by 1
// plus the overshoot of r divided by 10000: (14, 3) is 5 from B with an overshoot of 0.4, giving
// 5.0002.
TEST(PointExtent, SegmentPenaltyAndSegmentToSegment) {
  const TGIS_Point3D a = GisMakePoint3D(0, 0, 0);
  const TGIS_Point3D b = GisMakePoint3D(10, 0, 0);
  EXPECT_DOUBLE_EQ(GisPoint3DToSegmentDistanceEx(a, b, GisMakePoint3D(5, 3, 99)), 3);
  // r = -0.3 before A, r = 1.4 beyond B.
  EXPECT_DOUBLE_EQ(GisPoint3DToSegmentDistanceEx(a, b, GisMakePoint3D(-3, 4, 0)),
                   5 * (1 + 0.3 / 10000));
  EXPECT_DOUBLE_EQ(GisPoint3DToSegmentDistanceEx(a, b, GisMakePoint3D(14, 3, 0)),
                   5 * (1 + 0.4 / 10000));

  // Crossing segments give the smallest end distance, not 0.
  EXPECT_DOUBLE_EQ(GisSegmentToSegmentDistance(GisMakePoint(0, 0), GisMakePoint(10, 0),
                                               GisMakePoint(5, -1), GisMakePoint(5, 4)),
                   1);
  // The end (8, 2) is nearest to the other segment, at 2; the end (2, 3) is 3 away.
  EXPECT_DOUBLE_EQ(GisSegmentToSegmentDistance(GisMakePoint(0, 0), GisMakePoint(10, 0),
                                               GisMakePoint(2, 3), GisMakePoint(8, 2)),
                   2);
}

TEST(PointExtent, ColorNonZero) {
  // Zero is the one value replaced, so 0 and 0x010101 become indistinguishable afterwards; the
  // other colours pass unchanged.
  EXPECT_EQ(GisColorNonZero(0), 0x010101u);
  for (std::uint32_t c : {0x010101u, 1u, 0xFFFFFFu, 0x0000FFu}) EXPECT_EQ(GisColorNonZero(c), c);
}
