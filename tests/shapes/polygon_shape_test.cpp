#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "shapes/geometry_routines.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

void AddRing(TGIS_Shape& shape, std::initializer_list<TGIS_Point> points) {
  shape.AddPart();
  for (const TGIS_Point& p : points) shape.AddPoint(p);
}

std::vector<TGIS_Point> PartPoints(const TGIS_Shape& shape, int part) {
  std::vector<TGIS_Point> points;
  for (int pos = 0; pos < shape.GetPartSize(part); ++pos) points.push_back(shape.GetPoint(part, pos));
  return points;
}

void ExpectRing(const TGIS_Shape& shape, int part, const std::vector<TGIS_Point>& expected) {
  const auto actual = PartPoints(shape, part);
  ASSERT_EQ(actual.size(), expected.size()) << "part " << part;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_DOUBLE_EQ(actual[i].X, expected[i].X) << i;
    EXPECT_DOUBLE_EQ(actual[i].Y, expected[i].Y) << i;
  }
}

const TGIS_Point A{0, 0}, B{0, 10}, C{10, 10};

TEST(PolygonAddPoint, UnlockedRingsStayClosedAfterEveryPoint) {
  TGIS_ShapePolygon polygon;
  polygon.AddPart();
  polygon.AddPoint(A);
  ExpectRing(polygon, 0, {A, A});
  polygon.AddPoint(B);
  ExpectRing(polygon, 0, {A, B, A});
  polygon.AddPoint(C);
  ExpectRing(polygon, 0, {A, B, C, A});
  polygon.AddPoint(A);
  ExpectRing(polygon, 0, {A, B, C, A});
  polygon.AddPointUnconditional(A);
  ExpectRing(polygon, 0, {A, B, C, A, A});
}

TEST(PolygonAddPoint, LockedRingsAreClosedByUnlock) {
  TGIS_ShapePolygon polygon;
  polygon.Lock(gisLockExtent);
  AddRing(polygon, {A, B, C});
  ExpectRing(polygon, 0, {A, B, C});
  polygon.Unlock();
  ExpectRing(polygon, 0, {A, B, C, A});
}

// The polygon fills by the even-odd rule: a hole takes its area away whichever way it runs, and
// a hole stored before its outer ring is still a hole (GEOS: 96 for the square with its hole).
TEST(PolygonArea, HolesSubtractWhicheverWayTheyRun) {
  for (int order = 0; order < 4; ++order) {
    const bool opposite = order % 2 == 0;
    TGIS_ShapePolygon polygon;
    const auto outer = [&] { AddRing(polygon, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}); };
    const auto hole = [&] {
      if (opposite) AddRing(polygon, {{4, 4}, {6, 4}, {6, 6}, {4, 6}});
      else AddRing(polygon, {{4, 4}, {4, 6}, {6, 6}, {6, 4}});
    };
    if (order < 2) outer(), hole();
    else hole(), outer();
    EXPECT_DOUBLE_EQ(polygon.Area(), 96) << order;
    EXPECT_DOUBLE_EQ(polygon.Length(), 48);
    EXPECT_DOUBLE_EQ(polygon.PartLength(order < 2 ? 1 : 0), 8);
    EXPECT_EQ(polygon.PartLength(2), 0);
    EXPECT_DOUBLE_EQ(polygon.Centroid().X, 5);
    EXPECT_DOUBLE_EQ(polygon.Centroid().Y, 5);
  }
  // An island in the hole is a polygon of its own again.
  TGIS_ShapePolygon island;
  AddRing(island, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  AddRing(island, {{2, 2}, {2, 8}, {8, 8}, {8, 2}});
  AddRing(island, {{4, 4}, {4, 6}, {6, 6}, {6, 4}});
  EXPECT_DOUBLE_EQ(island.Area(), 100 - 36 + 4);
}

// Rings that cross themselves or each other measure the region they bound by the even-odd rule
// (GEOS's make_valid), whichever corner each starts at and whichever way it runs: two squares
// overlapping by a unit square 6, a bow tie its two triangles, a square run twice nothing, a ring
// whose corners lie on one line nothing, a spike folding back along itself none of its own.
TEST(PolygonArea, CrossingRingsMeasureTheirEvenOddRegionWhateverTheStart) {
  using Rings = std::vector<std::vector<TGIS_Point>>;
  const struct {
    Rings rings;
    double area;
  } cases[] = {
      {{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}}, 6},
      {{{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, 2},
      {{{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, 0},
      {{{{0, 0}, {5, 5}, {10, 10}}}, 0},
      {{{{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 6}, {2, 4}, {0, 4}}}, 16},
      {{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{8, 4}, {12, 4}, {12, 6}, {8, 6}}}, 100 - 4 + 4},
  };
  for (const auto& c : cases)
    for (int turn = 0; turn < 8; ++turn) {
      TGIS_ShapePolygon polygon;
      for (std::vector<TGIS_Point> ring : c.rings) {
        std::rotate(ring.begin(), ring.begin() + turn % 4 % ring.size(), ring.end());
        if (turn >= 4) std::reverse(ring.begin(), ring.end());
        polygon.AddPart();
        for (const TGIS_Point& p : ring) polygon.AddPointUnconditional(p);
      }
      EXPECT_NEAR(polygon.Area(), c.area, 1e-12) << &c - cases << " turn " << turn;
    }
}

// GEOS: area 48, centroid (6.638889, 3.361111) for the triangle with a triangular hole wound as
// the triangle is.
TEST(PolygonCentroid, HoleWoundAsItsOuterRingMovesItAway) {
  TGIS_ShapePolygon polygon;
  AddRing(polygon, {{0, 0}, {10, 0}, {10, 10}});
  AddRing(polygon, {{6, 2}, {8, 2}, {8, 4}});
  EXPECT_DOUBLE_EQ(polygon.Area(), 48);
  EXPECT_NEAR(polygon.Centroid().X, 6.638888888888889, 1e-12);
  EXPECT_NEAR(polygon.Centroid().Y, 3.361111111111111, 1e-12);
}

TEST(PolygonClip, InsideCopiesCornerCrossingsAndEdgeTouches) {
  TGIS_ShapePolygon square;
  AddRing(square, {{2, 2}, {2, 4}, {4, 4}, {4, 2}});
  const auto kept = square.ClipToExtent({0, 0, 10, 10}, false);
  ASSERT_NE(kept, nullptr);
  ExpectRing(*kept, 0, PartPoints(square, 0));
  const auto drawing = square.ClipToExtent({0, 0, 10, 10}, true);
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(drawing->GetPartSize(0), 4);  // drawing copies keep their rings open

  TGIS_ShapePolygon corner;
  AddRing(corner, {{5, 5}, {5, 15}, {15, 15}, {15, 5}});
  const auto clipped = corner.ClipToExtent({0, 0, 10, 10}, false);
  ASSERT_NE(clipped, nullptr);
  EXPECT_DOUBLE_EQ(clipped->Area(), 25);
  bool hasCorner = false;
  for (const TGIS_Point& p : PartPoints(*clipped, 0)) hasCorner |= p.X == 10 && p.Y == 10;
  EXPECT_TRUE(hasCorner);

  TGIS_ShapePolygon touching;
  AddRing(touching, {{10, 0}, {10, 10}, {20, 10}, {20, 0}});
  EXPECT_EQ(touching.ClipToExtent({0, 0, 10, 10}, false), nullptr);
}

TEST(PolygonClip, LongRingsNeedMoreScratchThanTwicePlusTwo) {
  // Edges that run from beyond one corner to beyond the opposite one: each edge step emits the
  // corner, an entry and an exit, more than 2n + 2 points in all.
  TGIS_ShapePolygon saw;
  saw.AddPart();
  for (int i = 0; i < 10; ++i) {
    saw.AddPoint({-5, -1 - i * 0.01});
    saw.AddPoint({15, 11 + i * 0.01});
  }
  const auto clipped = saw.ClipToExtent({0, 0, 10, 10}, false);
  ASSERT_NE(clipped, nullptr);
  EXPECT_GT(clipped->GetNumPoints(), 2 * saw.GetNumPoints() + 2);
}

// Edges along the axes cut by the clip box keep their coordinate exactly: no trace of the nudge
// that keeps the clip's parameters finite.
TEST(PolygonClip, EdgesAlongTheAxesKeepTheirCoordinates) {
  TGIS_ShapePolygon square;
  AddRing(square, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const auto clipped = square.ClipToExtent({5, -5, 20, 20}, false);
  ASSERT_NE(clipped, nullptr);
  for (const TGIS_Point& p : PartPoints(*clipped, 0)) {
    EXPECT_TRUE(p.X == 5 || p.X == 10) << p.X << " " << p.Y;
    EXPECT_TRUE(p.Y == 0 || p.Y == 10) << p.X << " " << p.Y;
  }
  EXPECT_DOUBLE_EQ(clipped->Area(), 50);
}

// The points a clip makes on an edge take the Z and M along it: a square on the plane
// Z = X + 2 Y (M = 10 X) clipped by a box keeps every vertex on the plane where it is cut.
TEST(PolygonClip, PointsMadeOnEdgesTakeZAndMAlongThem) {
  TGIS_ShapePolygon square(gisDimensionXYZM);
  square.AddPart();
  for (const TGIS_Point& p : {TGIS_Point{0, 0}, {10, 0}, {10, 10}, {0, 10}})
    square.AddPoint3D({p.X, p.Y, p.X + 2 * p.Y, 10 * p.X});
  const auto clipped = square.ClipToExtent3D({2.5, -5, 7.5, 20}, false);
  ASSERT_NE(clipped, nullptr);
  ASSERT_EQ(clipped->GetNumParts(), 1);
  for (int pos = 0; pos < clipped->GetPartSize(0); ++pos) {
    const TGIS_Point3D p = clipped->GetPoint3D(0, pos);
    EXPECT_DOUBLE_EQ(p.Z, p.X + 2 * p.Y) << p.X << " " << p.Y;
    EXPECT_DOUBLE_EQ(p.M, 10 * p.X) << p.X << " " << p.Y;
  }
}

TEST(PolygonCentroid, DegenerateRingsFallBackToTheBoxCentre) {
  TGIS_ShapePolygon line;
  AddRing(line, {{0, 0}, {4, 4}, {8, 8}});
  EXPECT_DOUBLE_EQ(line.Centroid().X, 4);
  EXPECT_DOUBLE_EQ(line.Centroid().Y, 4);
}

TEST(PolygonPointOnShape, FindsAPointInsideACShape) {
  TGIS_ShapePolygon c;
  AddRing(c, {{0, 0}, {0, 10}, {10, 10}, {10, 8}, {2, 8}, {2, 2}, {10, 2}, {10, 0}});
  ASSERT_FALSE(GisIsPointInsidePolygon(c.Centroid(), &c));
  EXPECT_TRUE(GisIsPointInsidePolygon(c.PointOnShape(), &c));
  EXPECT_EQ(c.LockLevel(), gisLockNone);

  TGIS_ShapePolygon square;
  AddRing(square, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  EXPECT_DOUBLE_EQ(square.PointOnShape().X, 5);
}

// The centroid falls in the hole: the point is inside the frame, where GEOS's representative
// point (1, 5) is, not a corner on the boundary.
TEST(PolygonPointOnShape, CentroidInAHoleGivesAPointInTheFrame) {
  TGIS_ShapePolygon frame;
  AddRing(frame, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  AddRing(frame, {{2, 2}, {8, 2}, {8, 8}, {2, 8}});
  const TGIS_Point p = frame.PointOnShape();
  EXPECT_DOUBLE_EQ(p.X, 1);
  EXPECT_DOUBLE_EQ(p.Y, 5);
}

// Two islands apart at the middle height of the whole box, the centroid between them: the point
// lies in the first island, where GEOS's representative point (0.5, 0.5) is, not on a corner.
TEST(PolygonPointOnShape, IslandsApartAtTheMiddleHeightEachHaveALine) {
  TGIS_ShapePolygon islands;
  AddRing(islands, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  AddRing(islands, {{10, 10}, {11, 10}, {11, 11}, {10, 11}});
  const TGIS_Point p = islands.PointOnShape();
  EXPECT_DOUBLE_EQ(p.X, 0.5);
  EXPECT_DOUBLE_EQ(p.Y, 0.5);
}

TEST(PolygonDistance, InsidePointsCountSlightlyNearer) {
  TGIS_ShapePolygon square;
  AddRing(square, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  TGIS_Point nearest;
  EXPECT_DOUBLE_EQ(square.Distance2Part({2, 5}, 5, 0, nearest), 0.95 * 2);
  EXPECT_DOUBLE_EQ(square.Distance2Part({2, 5}, 1, 0, nearest), 0.95 * 1);
  EXPECT_DOUBLE_EQ(square.Distance2Part({2, 5}, -1, 0, nearest), 2);
  EXPECT_DOUBLE_EQ(square.Distance({13, 14}, 0), 5);
}

// A point is common with the polygon where GEOS finds them intersecting: inside any of its
// polygons or on a boundary, not in a hole.
TEST(PolygonCommonPoint, EveryRingCountsAndTheBoundaryIsCommon) {
  TGIS_ShapePolygon polygon;
  AddRing(polygon, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  AddRing(polygon, {{4, 4}, {6, 4}, {6, 6}, {4, 6}});
  AddRing(polygon, {{20, 20}, {20, 30}, {30, 30}});
  const struct {
    TGIS_Point p;
    bool common;
  } cases[] = {{{5, 5}, false}, {{22, 25}, true}, {{1, 1}, true},  {{0, 5}, true},
               {{10, 3}, true}, {{4, 5}, true},   {{15, 5}, false}, {{6, 5}, true},
               {{10, 10}, true}, {{5, 6}, true}, {{30, 25}, false}};
  // The same answer whichever shape is asked, for a point and for a multipoint holding it.
  for (const auto& c : cases) {
    TGIS_ShapePoint point;
    point.AddPoint(c.p);
    EXPECT_EQ(polygon.IsCommonPoint(&point), c.common) << c.p.X << " " << c.p.Y;
    EXPECT_EQ(point.IsCommonPoint(&polygon), c.common) << c.p.X << " " << c.p.Y;
    TGIS_ShapeMultiPoint multi;
    multi.AddPart();
    multi.AddPoint(c.p);
    multi.AddPoint({50, 50});
    EXPECT_EQ(polygon.IsCommonPoint(&multi), c.common) << c.p.X << " " << c.p.Y;
    EXPECT_EQ(multi.IsCommonPoint(&polygon), c.common) << c.p.X << " " << c.p.Y;
  }
}

TEST(PolygonInsideTests, CirclesAndExtents) {
  TGIS_ShapePolygon square;
  AddRing(square, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  EXPECT_TRUE(square.IsInsideCircle({5, 5}, 1, gisInsideTypePartial));
  EXPECT_FALSE(square.IsInsideCircle({5, 5}, 1, gisInsideTypeFull));
  EXPECT_TRUE(square.IsInsideCircle({5, 5}, 7.1, gisInsideTypeFull));
  EXPECT_TRUE(square.IsInsideExtent({0, 0, 10, 10}, gisInsideTypeFull));
  EXPECT_TRUE(square.IsInsideExtent({4, 4, 6, 6}, gisInsideTypePartial));
  EXPECT_FALSE(square.IsInsideExtent({10, 0, 20, 10}, gisInsideTypePartial));
}

}  // namespace
