// The union of a list: polygons merged as contours in pairs, groups of four and passes, into a
// copy of the first polygon; other first shapes merged with Combine; empty, null and zero-area
// entries; an abort through OnBusy.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "geometry/union_on_list.h"
#include "overlay_fixtures.h"
#include "relate_fixtures.h"

namespace {

using namespace geometry_test;

double TotalArea(const TGIS_Shape* _shape) {
  double sum = 0;
  for (const double area : RingAreas(_shape)) sum += area;
  return sum;
}

// `_count` squares of side 2 in a row, each overlapping the next by a 0.5 by 2 strip.
std::vector<std::unique_ptr<TGIS_Shape>> Row(int _count) {
  std::vector<std::unique_ptr<TGIS_Shape>> shapes;
  for (int i = 0; i < _count; ++i) shapes.push_back(Polygon({Square(1.5 * i, 0, 2)}));
  return shapes;
}

std::vector<TGIS_Shape*> Pointers(const std::vector<std::unique_ptr<TGIS_Shape>>& _shapes) {
  std::vector<TGIS_Shape*> list;
  for (const auto& shape : _shapes) list.push_back(shape.get());
  return list;
}

TEST(UnionOnList, SevenAndEightPolygonsMergeIntoOne) {
  for (const int count : {2, 3, 7, 8, 9, 17}) {
    const auto shapes = Row(count);
    TGIS_Topology engine;
    const auto result = engine.UnionOnList(Pointers(shapes));
    ASSERT_NE(result, nullptr) << count;
    EXPECT_EQ(result->GetNumParts(), 1) << count;
    EXPECT_NEAR(TotalArea(result.get()), -(4.0 * count - (count - 1)), 1e-9) << count;
    EXPECT_TRUE(result->IsFixed());
  }
  // Apart, every square stays a ring of its own.
  std::vector<std::unique_ptr<TGIS_Shape>> apart;
  for (int i = 0; i < 8; ++i) apart.push_back(Polygon({Square(3.0 * i, 0, 1)}));
  const auto result = geometry::UnionOnList(Pointers(apart));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetNumParts(), 8);
  EXPECT_NEAR(TotalArea(result.get()), -8, 1e-9);
}

TEST(UnionOnList, OnePolygonIsAFixedCopyRewrittenFromItsContour) {
  auto polygon = Polygon({Square(0, 0, 1, true)});
  TGIS_Topology engine;
  const auto result = engine.UnionOnList({polygon.get()});
  ASSERT_NE(result, nullptr);
  EXPECT_NE(result.get(), polygon.get());
  EXPECT_TRUE(result->IsFixed());
  // The counter-clockwise ring comes back clockwise; the operand keeps its own.
  EXPECT_NEAR(TotalArea(result.get()), -1, 1e-12);
  EXPECT_NEAR(TotalArea(polygon.get()), 1, 1e-12);
}

TEST(UnionOnList, PolygonsWithoutAreaGiveNothing) {
  auto flat = Polygon({{{0, 0}, {1, 1}, {2, 2}}});
  auto line = Polygon({{{0, 0}, {0, 5}, {0, 0}}});
  TGIS_Topology engine;
  EXPECT_EQ(engine.UnionOnList({flat.get(), line.get()}), nullptr);
  EXPECT_EQ(engine.UnionOnList({}), nullptr);
  EXPECT_EQ(engine.UnionOnList({nullptr, nullptr}), nullptr);
}

TEST(UnionOnList, AFirstPolygonLeavesOtherKindsOut) {
  auto a = Polygon({Square(0, 0, 2)});
  auto point = Point(50, 50);
  auto line = Line({{{60, 60}, {70, 70}}});
  auto b = Polygon({Square(1, 0, 2)});
  TGIS_Topology engine;
  const auto result = engine.UnionOnList({a.get(), point.get(), nullptr, line.get(), b.get()});
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->ShapeType(), gisShapeTypePolygon);
  EXPECT_NEAR(TotalArea(result.get()), -6, 1e-9);
}

TEST(UnionOnList, AFirstPointMergesWithCombine) {
  auto first = Point(0, 0);
  auto polygon = Polygon({Square(10, 10, 2)});
  auto last = Point(5, 5);
  TGIS_Topology engine;
  // A point and a polygon have no union: that pair drops out, and the carried point remains.
  const auto result = engine.UnionOnList({first.get(), polygon.get(), last.get()});
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->ShapeType(), gisShapeTypePoint);
  EXPECT_EQ(result->GetPoint(0, 0), (TGIS_Point{5, 5}));
  // Points merge into a multipoint; one line alone is a plain copy.
  auto second = Point(1, 1);
  const auto points = engine.UnionOnList({first.get(), second.get(), last.get()});
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(PartsOf(*points), (std::vector<Ring>{{{0, 0}, {1, 1}, {5, 5}}}));
  auto line = Line({{{0, 0}, {1, 1}}});
  const auto copy = engine.UnionOnList({line.get()});
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), line.get());
  EXPECT_EQ(PartsOf(*copy), PartsOf(*line));
}

// Three triangles 1e7 off the origin, an edge of the second leaving the third's top edge at an
// angle of 1e-5. The first two merge first, which cuts that edge where it crosses the first
// triangle; the last merge crossed the cut piece with the top edge, and the cut point's rounding,
// divided by the sine of the angle, put the crossing 7e-5 along the edge. Every corner of the
// union is one of the triangles' own or where two of their edges cross, worked out in rational
// arithmetic and rounded to the nearest doubles.
TEST(UnionOnList, MergedAnswersCrossWhereTheirWholeEdgesDo) {
  auto first = Polygon({{{-9999992.00001, 30000000.75}, {-9999991.99999, 30000002.5},
                         {-9999991, 30000001.5}}});
  auto second = Polygon({{{-9999998.25, 30000002.00005}, {-9999989.5, 30000001.99995},
                          {-9999994.5, 30000007}}});
  auto third = Polygon({{{-9999991, 30000002}, {-9999998, 30000002}, {-9999994, 29999998}}});
  const auto result = geometry::UnionOnList({first.get(), second.get(), third.get()});
  ASSERT_NE(result, nullptr);
  std::set<std::pair<double, double>> corners;
  for (const Ring& ring : PartsOf(*result))
    for (const TGIS_Point& p : ring) corners.insert({p.X, p.Y});
  const std::set<std::pair<double, double>> exact{
      {-9999993.875, 30000002},  // the crossing of the nearly parallel edges
      {-9999998.25, 30000002.00005},
      {-9999994.5, 30000007},
      {-9999989.5, 30000001.99995},
      {-9999991.000024643, 30000001.999967143},
      {-9999991.214284796, 30000001.71428694},
      {-9999991, 30000001.5},
      {-9999991.857131837, 30000000.85715755},
      {-9999994, 29999998},
      {-9999998, 30000002}};
  EXPECT_EQ(corners, exact);
}

TEST(UnionOnList, AnAbortThroughOnBusyGivesNothing) {
  const auto squares = Row(9);
  std::vector<std::unique_ptr<TGIS_Shape>> points;
  for (int i = 0; i < 9; ++i) points.push_back(Point(i, i));
  for (const std::vector<std::unique_ptr<TGIS_Shape>>* list : {&squares, &std::as_const(points)}) {
    TGIS_Topology engine;
    int calls = 0;
    engine.SetOnBusy([&](void*, int, int, bool& abort) {
      // The first call cannot abort; the second does.
      abort = ++calls >= 1;
    });
    EXPECT_EQ(engine.UnionOnList(Pointers(*list)), nullptr);
    EXPECT_GE(calls, 2);
    // Without the abort the same list merges, and the progress ends with -1.
    int last = 0;
    engine.SetOnBusy([&](void*, int pos, int, bool&) { last = pos; });
    EXPECT_NE(engine.UnionOnList(Pointers(*list)), nullptr);
    EXPECT_EQ(last, -1);
  }
}

}  // namespace
