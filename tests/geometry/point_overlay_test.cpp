// Point overlays: points against polygons and lines (inside, on the boundary within the
// tolerance, just beyond it), multipoints against multipoints and points, and the Z and M that
// the results keep.

#include <gtest/gtest.h>

#include <cmath>

#include "overlay_fixtures.h"
#include "relate_fixtures.h"

namespace {

using namespace geometry_test;

// Short names for the four operations, so that the case tables below stay one row to a line.
constexpr auto kUnion = gisTopologyCombineTypeUnion;
constexpr auto kIntersection = gisTopologyCombineTypeIntersection;
constexpr auto kDifference = gisTopologyCombineTypeDifference;
constexpr auto kSymmetrical = gisTopologyCombineTypeSymmetricalDifference;
// ResultsKeepZAndM runs through this list, so that it covers the four operations without naming
// them.
constexpr TGIS_TopologyCombineType kOperations[] = {kUnion, kIntersection, kDifference,
                                                    kSymmetrical};

// The points of a result in order, with its shape type; "nil" for none.
struct Points {
  // Read leaves these defaults in place for a null shape, so a table row expects "no result" by
  // giving gisShapeTypeNull and an empty list.
  TGIS_ShapeType type = gisShapeTypeNull;
  Ring points;
};

// Joins the points of every part into one list in stored order, so a comparison sees order and
// coordinates but not where one part ends and the next begins.
Points Read(const TGIS_Shape* _shape) {
  Points result;
  if (!_shape) return result;
  result.type = _shape->ShapeType();
  for (const Ring& part : PartsOf(*_shape)) result.points.insert(result.points.end(), part.begin(), part.end());
  return result;
}

// Coordinates are compared exactly and in order, so a case fails if the engine returns the right
// points rearranged, or the other operand's copy of a matched point. Both checks are non-fatal: a
// wrong type still lets the points be reported, and _name tells which case it was.
void Expect(const TGIS_Shape* _shape, TGIS_ShapeType _type, const Ring& _points,
            const char* _name) {
  const Points actual = Read(_shape);
  EXPECT_EQ(actual.type, _type) << _name;
  EXPECT_EQ(actual.points, _points) << _name;
}

// The points are 0.5 apart. At tolerance 1 they count as one point and the result keeps A's
// coordinates, (0, 0), leaving nothing for either difference. At tolerance 0.1 they are distinct,
// and the union becomes a multipoint.
TEST(PointOverlay, TwoPointsHalfApartWithToleranceOne) {
  auto a = Point(0, 0);
  auto b = Point(0.5, 0);
  const struct {
    TGIS_TopologyCombineType op;
    TGIS_ShapeType type;
    Ring points;
  } cases[] = {
      {kUnion, gisShapeTypePoint, {{0, 0}}},
      {kIntersection, gisShapeTypePoint, {{0, 0}}},
      {kDifference, gisShapeTypeNull, {}},
      {kSymmetrical, gisShapeTypeNull, {}},
  };
  for (const auto& c : cases) {
    // Each row gets its own engine, so no row depends on what an earlier operation left behind.
    TGIS_Topology engine;
    engine.SetTolerance(1);
    Expect(engine.CombinePoints(a.get(), b.get(), c.op).get(), c.type, c.points, "tolerance 1");
  }
  // Farther apart than the tolerance: both, none, A.
  const struct {
    TGIS_TopologyCombineType op;
    TGIS_ShapeType type;
    Ring points;
  } apart[] = {
      {kUnion, gisShapeTypeMultiPoint, {{0, 0}, {0.5, 0}}},
      {kIntersection, gisShapeTypeNull, {}},
      {kDifference, gisShapeTypePoint, {{0, 0}}},
      {kSymmetrical, gisShapeTypeMultiPoint, {{0, 0}, {0.5, 0}}},
  };
  for (const auto& c : apart) {
    TGIS_Topology engine;
    engine.SetTolerance(0.1);
    Expect(engine.CombinePoints(a.get(), b.get(), c.op).get(), c.type, c.points, "tolerance 0.1");
  }
}

// Only (1, 0) and (1.05, 0) match: they are 0.05 apart against a tolerance of 0.1. The union keeps
// A's version of the pair and the intersection B's, so the rows also pin down which operand
// supplies the coordinates.
TEST(PointOverlay, MultipointsSharingOnePoint) {
  auto a = MultiPoint({{0, 0}, {1, 0}, {2, 0}});
  auto b = MultiPoint({{1.05, 0}, {5, 5}});
  const struct {
    TGIS_TopologyCombineType op;
    Ring points;
  } cases[] = {
      // A's points and then B's others.
      {kUnion, {{0, 0}, {1, 0}, {2, 0}, {5, 5}}},
      // B's matching point, not A's.
      {kIntersection, {{1.05, 0}}},
      {kDifference, {{0, 0}, {2, 0}}},
      {kSymmetrical, {{0, 0}, {2, 0}, {5, 5}}},
  };
  for (const auto& c : cases) {
    TGIS_Topology engine;
    engine.SetTolerance(0.1);
    // The type is a multipoint even for the intersection's single point, unlike
    // CombinePointMultiPoint below, which gives a point shape when one point is left.
    Expect(engine.CombineMultiPoints(a.get(), b.get(), c.op).get(), gisShapeTypeMultiPoint,
           c.points, "multipoints");
  }
}

// All three points of B are within 0.5 of A's point. The nearest, at 0.1, stands in the middle of
// the list, so taking the first or the last match would fail.
TEST(PointOverlay, NearestOfTheNearPointsIsMatched) {
  auto a = MultiPoint({{0, 0}});
  auto b = MultiPoint({{0.3, 0}, {0.1, 0}, {0.2, 0}});
  TGIS_Topology engine;
  engine.SetTolerance(0.5);
  Expect(engine.CombineMultiPoints(a.get(), b.get(), kIntersection).get(),
         gisShapeTypeMultiPoint, {{0.1, 0}}, "nearest");
}

// P lies 0.05 from B's second point, within the tolerance. The union is therefore B unchanged,
// with no separate P; the difference is empty, and the symmetrical difference is B without that
// point.
TEST(PointOverlay, PointAgainstMultipoint) {
  auto p = Point(0, 0);
  auto b = MultiPoint({{3, 3}, {0.05, 0}, {4, 4}});
  const struct {
    TGIS_TopologyCombineType op;
    TGIS_ShapeType type;
    Ring points;
  } cases[] = {
      {kUnion, gisShapeTypeMultiPoint, {{3, 3}, {0.05, 0}, {4, 4}}},
      {kIntersection, gisShapeTypePoint, {{0.05, 0}}},
      {kDifference, gisShapeTypeNull, {}},
      {kSymmetrical, gisShapeTypeMultiPoint, {{3, 3}, {4, 4}}},
  };
  for (const auto& c : cases) {
    TGIS_Topology engine;
    engine.SetTolerance(0.1);
    Expect(engine.CombinePointMultiPoint(p.get(), b.get(), c.op).get(), c.type, c.points,
           "point and multipoint");
  }
  // One point of B near P and exactly one other: the symmetrical difference is a point shape.
  auto two = MultiPoint({{0.05, 0}, {7, 7}});
  TGIS_Topology engine;
  engine.SetTolerance(0.1);
  Expect(engine.CombinePointMultiPoint(p.get(), two.get(), kSymmetrical).get(),
         gisShapeTypePoint, {{7, 7}}, "one left");
  // Far from every point of B: the union adds P last, the difference is P.
  auto far = Point(10, 10);
  Expect(engine.CombinePointMultiPoint(far.get(), two.get(), kUnion).get(),
         gisShapeTypeMultiPoint, {{0.05, 0}, {7, 7}, {10, 10}}, "union far");
  Expect(engine.CombinePointMultiPoint(far.get(), two.get(), kDifference).get(),
         gisShapeTypePoint, {{10, 10}}, "difference far");
}

// The result's type follows the number of points left: a multipoint for two, a point shape for
// one, and null rather than an empty shape for none. In the second case (1.05, 1) is removed
// although it is not equal to P, being 0.05 away.
TEST(PointOverlay, MultipointMinusPoint) {
  TGIS_Topology engine;
  engine.SetTolerance(0.1);
  auto p = Point(1, 1);
  auto leavesOne = MultiPoint({{1, 1}, {2, 2}});
  Expect(engine.SubtractPoint(leavesOne.get(), p.get()).get(), gisShapeTypePoint, {{2, 2}},
         "one left");
  auto leavesTwo = MultiPoint({{0, 0}, {1.05, 1}, {2, 2}});
  Expect(engine.SubtractPoint(leavesTwo.get(), p.get()).get(), gisShapeTypeMultiPoint,
         {{0, 0}, {2, 2}}, "two left");
  auto leavesNone = MultiPoint({{1, 1}});
  EXPECT_EQ(engine.SubtractPoint(leavesNone.get(), p.get()), nullptr);
}

TEST(PointOverlay, PointsAgainstPolygon) {
  auto square = Polygon({Square(0, 0, 10)});
  // Inside, on the boundary within the tolerance, just beyond it, well outside.
  auto points = MultiPoint({{5, 5}, {10.05, 3}, {10.2, 3}, {20, 20}});
  TGIS_Topology engine;
  engine.SetTolerance(0.1);
  // (10.05, 3) is 0.05 beyond the side x = 10, so it counts as on the boundary and comes back
  // moved to (10, 3). (10.2, 3) is 0.2 away and goes to the difference with its own coordinates.
  Expect(engine.CombinePointsPolygon(points.get(), square.get(), kIntersection).get(),
         gisShapeTypeMultiPoint, {{5, 5}, {10, 3}}, "intersection snaps onto the side");
  Expect(engine.CombinePointsPolygon(points.get(), square.get(), kDifference).get(),
         gisShapeTypeMultiPoint, {{10.2, 3}, {20, 20}}, "difference");
  // Points and an area have no combined result here: these two operations give null even though
  // some of the points lie outside the square.
  for (const auto op : {kUnion, kSymmetrical})
    EXPECT_EQ(engine.CombinePointsPolygon(points.get(), square.get(), op), nullptr);
  // A point operand gives a point result, and null when the operation leaves nothing.
  auto inside = Point(5, 5);
  Expect(engine.CombinePointsPolygon(inside.get(), square.get(), kIntersection).get(),
         gisShapeTypePoint, {{5, 5}}, "a point inside");
  EXPECT_EQ(engine.CombinePointsPolygon(inside.get(), square.get(), kDifference), nullptr);
  // A point in a hole is outside.
  auto holed = Polygon({Square(0, 0, 10), Square(2, 2, 6, true)});
  EXPECT_EQ(engine.CombinePointsPolygon(inside.get(), holed.get(), kIntersection), nullptr);
}

TEST(PointOverlay, PointsAgainstLine) {
  auto line = Line({{{0, 0}, {10, 0}, {10, 10}}});
  // The first two points straddle the limit: a distance of exactly 0.1 still counts as on the line
  // and is moved to (5, 0), while 0.100001 does not. (10, 5) lies on the second segment, so the
  // search must go past the first.
  auto points = MultiPoint({{5, 0.1}, {5, 0.100001}, {10, 5}});
  TGIS_Topology engine;
  engine.SetTolerance(0.1);
  Expect(engine.CombinePointsArc(points.get(), line.get(), kIntersection).get(),
         gisShapeTypeMultiPoint, {{5, 0}, {10, 5}}, "intersection");
  Expect(engine.CombinePointsArc(points.get(), line.get(), kDifference).get(),
         gisShapeTypeMultiPoint, {{5, 0.100001}}, "difference keeps the point just beyond the tolerance");
  for (const auto op : {kUnion, kSymmetrical})
    EXPECT_EQ(engine.CombinePointsArc(points.get(), line.get(), op), nullptr);
}

TEST(PointOverlay, ResultsKeepZAndM) {
  auto a = std::make_unique<TGIS_ShapeMultiPoint>(gisDimensionXYZM);
  a->AddPart();
  a->AddPoint3D({5, 5, 7, 9});
  a->AddPoint3D({10.05, 3, 8, 10});
  auto square = Polygon({Square(0, 0, 10)});
  // Far from both points of A, so SubtractPoint should remove neither. Its Z and M differ from
  // theirs and would show up if they reached a result.
  auto other = std::make_unique<TGIS_ShapePoint>(gisDimensionXYZM);
  other->AddPart();
  other->AddPoint3D({50, 50, 1, 2});
  for (const auto op : kOperations) {
    TGIS_Topology engine;
    engine.SetTolerance(0.1);
    for (const auto& result : {engine.CombinePointsPolygon(a.get(), square.get(), op),
                               engine.CombineMultiPoints(a.get(), a.get(), op),
                               engine.SubtractPoint(a.get(), other.get())}) {
      // Null is expected for some pairs, such as the union with a polygon, and has no points to
      // check.
      if (!result) continue;
      for (int i = 0; i < result->GetPartSize(0); ++i) {
        const TGIS_Point3D p = result->GetPoint3D(0, i);
        // Y tells which source point this is, since moving (10.05, 3) onto the side x = 10 changes
        // only X: Y 5 must carry Z 7 and M 9, Y 3 must carry Z 8 and M 10.
        EXPECT_EQ(p.Z, p.Y == 5 ? 7 : 8);
        EXPECT_EQ(p.M, p.Y == 5 ? 9 : 10);
      }
    }
  }
}

}  // namespace
