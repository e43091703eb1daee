// Polygon overlay: the four operations on small cases whose answers are known, empty operands,
// slivers, angles at crossings, and the Z and M that results carry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "overlay_fixtures.h"
#include "tests/support/sweep_seed.h"

namespace {

using namespace geometry_test;

constexpr auto kUnion = gisTopologyCombineTypeUnion;
constexpr auto kIntersection = gisTopologyCombineTypeIntersection;
constexpr auto kDifference = gisTopologyCombineTypeDifference;
constexpr auto kSymmetrical = gisTopologyCombineTypeSymmetricalDifference;

std::unique_ptr<TGIS_Shape> Combine(const std::vector<Ring>& _a, const std::vector<Ring>& _b,
                                    TGIS_TopologyCombineType _op, double _tolerance = 0) {
  auto a = Polygon(_a);
  auto b = Polygon(_b);
  TGIS_Topology engine;
  engine.SetTolerance(_tolerance);
  return engine.CombinePolygons(a.get(), b.get(), _op);
}

// Signed ring areas of the result, clockwise outer rings negative; empty for nil.
std::vector<double> Areas(const std::vector<Ring>& _a, const std::vector<Ring>& _b,
                          TGIS_TopologyCombineType _op, double _tolerance = 0) {
  return RingAreas(Combine(_a, _b, _op, _tolerance).get());
}

void ExpectAreas(const std::vector<double>& _actual, const std::vector<double>& _expected) {
  ASSERT_EQ(_actual.size(), _expected.size());
  for (std::size_t i = 0; i < _expected.size(); ++i) EXPECT_NEAR(_actual[i], _expected[i], 1e-12);
}

TEST(PolygonOverlay, KnownResults) {
  const Ring unit = Square(0, 0, 1);
  const Ring halfRight = Square(0.5, 0, 1);
  const Ring besideRight = Square(1, 0, 1);
  const struct {
    const char* name;
    std::vector<Ring> a;
    std::vector<Ring> b;
    TGIS_TopologyCombineType op;
    std::vector<double> areas;
  } cases[] = {
      {"half overlap, union", {unit}, {halfRight}, kUnion, {-1.5}},
      {"half overlap, intersection", {unit}, {halfRight}, kIntersection, {-0.5}},
      {"half overlap, difference", {unit}, {halfRight}, kDifference, {-0.5}},
      {"half overlap, symmetrical difference", {unit}, {halfRight}, kSymmetrical, {-0.5, -0.5}},
      {"side by side, union", {unit}, {besideRight}, kUnion, {-2}},
      {"side by side, intersection", {unit}, {besideRight}, kIntersection, {}},
      {"side by side, difference", {unit}, {besideRight}, kDifference, {-1}},
      {"identical, union", {unit}, {unit}, kUnion, {-1}},
      {"identical, intersection", {unit}, {unit}, kIntersection, {-1}},
      {"identical, difference", {unit}, {unit}, kDifference, {}},
      {"identical, symmetrical difference", {unit}, {unit}, kSymmetrical, {}},
      {"counter-clockwise operands", {Square(0, 0, 1, true)}, {Square(0.5, 0, 1, true)}, kUnion,
       {-1.5}},
      {"hole cut out", {Square(0, 0, 4)}, {Square(1, 1, 1)}, kDifference, {-16, 1}},
      {"island in a hole, union",
       {Square(0, 0, 6), Square(1, 1, 4, true)},
       {Square(2, 2, 2)},
       kUnion,
       {-36, 16, -4}},
      {"two outer rings, each followed by its hole",
       {Square(0, 0, 4), Square(10, 0, 2)},
       {Square(1, 1, 1), Square(10.5, 0.5, 1)},
       kDifference,
       {-16, 1, -4, 1}},
      {"corner touch, union", {unit}, {Square(1, 1, 1)}, kUnion, {-1, -1}},
      {"corner touch, intersection", {unit}, {Square(1, 1, 1)}, kIntersection, {}},
      // Two diamond holes touching at a point of the other's side, the left one also touching
      // its outer ring: one trace runs round both, an outer ring and a hole of equal area (GEOS:
      // pieces of 14, 1.25, 1.25 and the right diamond's 0.5).
      {"holes touching on the other's side, symmetrical difference",
       {{{1, -1}, {1, 4}, {5, 4}, {5, -1}}},
       {Square(0, 0, 3),
        {{0.5, 1}, {1, 1.5}, {0.5, 2}, {0, 1.5}},
        {{1.5, 1}, {2, 1.5}, {1.5, 2}, {1, 1.5}}},
       kSymmetrical,
       {-14, -1.25, -1.25, -0.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectAreas(Areas(c.a, c.b, c.op), c.areas);
  }
}

TEST(PolygonOverlay, ResultsAreNewPolygonsOfTheFirstOperandsKind) {
  auto a = std::make_unique<TGIS_ShapePolygon>(gisDimensionXYZ);
  AddParts(*a, {Square(0, 0, 1)});
  auto b = Polygon({Square(0.5, 0, 1)});
  TGIS_Topology engine;
  auto result = engine.CombinePolygons(a.get(), b.get(), kUnion);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->ShapeType(), gisShapeTypePolygon);
  EXPECT_EQ(result->Dimension(), gisDimensionXYZ);
  EXPECT_EQ(result->Uid(), 0);
  EXPECT_TRUE(result->IsFixed());
}

// An operand is empty when none of its rings is usable, whichever ring comes first.
TEST(PolygonOverlay, EmptyOperandsActAsTheEmptySet) {
  const std::vector<Ring> a{Square(0, 0, 1)};
  const std::vector<Ring> b{Square(5, 5, 2)};
  const std::vector<Ring> degenerate{{{0, 0}, {1, 1}}};
  const std::vector<Ring> degenerateFirst{{{0, 0}, {1, 1}}, Square(5, 5, 2)};
  const struct {
    const char* name;
    std::vector<Ring> a;
    std::vector<Ring> b;
    TGIS_TopologyCombineType op;
    std::vector<double> areas;
  } cases[] = {
      {"A and nothing, intersection", a, degenerate, kIntersection, {}},
      {"A and nothing, union", a, degenerate, kUnion, {-1}},
      {"A and nothing, difference", a, degenerate, kDifference, {-1}},
      {"A and nothing, symmetrical difference", a, degenerate, kSymmetrical, {-1}},
      {"nothing and B, union", degenerate, b, kUnion, {-4}},
      {"nothing and B, symmetrical difference", degenerate, b, kSymmetrical, {-4}},
      {"nothing and B, intersection", degenerate, b, kIntersection, {}},
      {"nothing and B, difference", degenerate, b, kDifference, {}},
      {"nothing and nothing, union", degenerate, degenerate, kUnion, {}},
      {"first ring degenerate, later ring used", a, degenerateFirst, kUnion, {-4, -1}},
      {"first ring degenerate, later ring used (as A)", degenerateFirst, a, kDifference, {-4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectAreas(Areas(c.a, c.b, c.op), c.areas);
  }
}

// A strip along a nearly shared side whose doubled area is within the tolerance, but wider than
// the snapping distance, so that it is traced and then dropped.
TEST(PolygonOverlay, SliversWithinTheToleranceVanish) {
  const double tolerance = 1e-3;
  const double width = 0.4 * tolerance;
  const Ring a = Square(0, 0, 1);
  const Ring b{{0, 1 - width}, {0, 2}, {1, 2}, {1, 1 - width}};
  EXPECT_TRUE(Areas({a}, {b}, kIntersection, tolerance).empty());
  ExpectAreas(Areas({a}, {b}, kSymmetrical, tolerance), {-1, -(1 - width)});
}

// Shapes a millionth of a unit across: a corner of B on the hole's lower side leaves, between
// the side and B's edge, a sliver 8.7e-12 high and 8.5e-9 long outside both operands (far wider
// than the tolerance). The traced ring touches itself there; cut apart, the sliver stays a hole.
TEST(PolygonOverlay, RealSliversOfTinyShapesStay) {
  const double s = 9.5367431640625e-7;  // 2^-20
  const Ring holed = Square(4 * s, 6 * s, 4 * s);
  const Ring hole = Square(5 * s, 7 * s, 2 * s, true);
  const Ring b{{3.935826301574707e-06, 6.676579475402832e-06},
               {4.776912161660583e-06, 7 * s},
               {7 * s, 7 * s},
               {7 * s, 9 * s}};
  // Squares apart widen the operands, and with them the tolerance, to that of the shapes drawn.
  std::vector<double> areas = RingAreas(
      Combine({Square(0, 2 * s, 4 * s), holed, hole, Square(8 * s, 10 * s, 4 * s)}, {b},
              kSymmetrical)
          .get());
  ASSERT_EQ(areas.size(), 6U);
  std::sort(areas.begin(), areas.end(),
            [](double _x, double _y) { return std::fabs(_x) < std::fabs(_y); });
  // The sliver's area, computed exactly: half of 8.54057e-9 by 8.72513e-12.
  EXPECT_NEAR(areas[0], 3.7258832535745604e-20, 1e-6 * 3.7258832535745604e-20);
}

// 3e7 off the origin (tolerance 3.5e-8): two squares touch at a corner P, and a triangle's base
// runs 2e-6 off level across their sides, 6.1e-8 above P where it crosses the upper square's
// side and down through the lower square's top 0.375 to the right of P. Between the three lies
// a hole outside all of them, a triangle whose apex stands 1.8 tolerances off its base and
// whose corners lie nowhere near each other's edges: no collapsed edge, and it stays.
TEST(PolygonOverlay, AHoleTwiceTheToleranceHighStays) {
  const Ring triangle{{-10000001.75, 30000004.000001},
                      {-9999989.5, 30000003.999999},
                      {-9999996.5, 30000011.0}};
  const Ring upper = Square(-9999998, 30000004, 2);
  const Ring lower = Square(-9999996, 30000002, 2);
  std::vector<double> areas = RingAreas(Combine({upper, lower}, {triangle}, kUnion).get());
  ASSERT_EQ(areas.size(), 2U);
  // The hole's area from the typed corners, computed exactly: half of 0.375 by 6.1125e-8. Its
  // apex, a crossing, is rounded to a double there: a unit in the last place moves the area by
  // that unit times half the base.
  const double bound = std::nextafter(3e7, 4e7) - 3e7;
  EXPECT_NEAR(std::max(areas[0], areas[1]), 1.146096964271701e-08, bound * 0.375 / 2);
}

TEST(PolygonOverlay, EdgeAnglesRunCounterClockwiseFromTheCrossing) {
  T_ContourPart part;
  for (const TGIS_Point p : {TGIS_Point{0, 1}, TGIS_Point{0, 0}, TGIS_Point{0, -1},
                             TGIS_Point{-1, -1}, TGIS_Point{-1, 0}})
    part.AppendVertex(T_Vertex::At({p.X, p.Y, 0, 0}, nullptr), true);
  T_Vertex* centre = part.Vertex(1);
  T_Vertex* left = part.Vertex(4);
  T_CrossVertexDescriptor up{gdtPrevious, centre, -1};
  T_CrossVertexDescriptor down{gdtNext, centre, -1};
  T_CrossVertexDescriptor west{gdtNext, left, -1};
  DescriptorList list{&up, &down, &west};
  TGIS_Topology::SetEdgeAngles(list);
  EXPECT_EQ(up.EdgeAngle, std::numbers::pi / 2);
  EXPECT_EQ(down.EdgeAngle, 3 * std::numbers::pi / 2);
  EXPECT_EQ(west.EdgeAngle, std::numbers::pi / 4);  // from (-1, 0) towards (0, 1)
}

// The descriptors of a crossing vertex go to the earliest list lying within the snapping
// distance, as a look at every list finds it: while the lists are few, once they are many (and
// found through cells), and where a list lies too far out for cells to be numbered, before or
// after they come into use.
TEST(PolygonOverlay, CrossingVerticesJoinTheEarliestListWithinReach) {
  const struct {
    const char* name;
    int farAt;  // the vertex placed far out, or -1
  } cases[] = {{"near the origin", -1}, {"far out among the first", 5}, {"far out later", 300}};
  const unsigned seed = SweepSeed();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<T_Vertex>> vertices;
    TGIS_Topology engine;
    engine.SetTolerance(0.01);
    const double reach = engine.gridStep09;
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> centre(0, 59);
    std::uniform_real_distribution<double> offset(-0.7 * reach, 0.7 * reach);
    for (int k = 0; k < 400; ++k) {
      const int at = centre(random);
      const double far = k == c.farAt ? 1e16 : 0;
      vertices.push_back(T_Vertex::At({far + 3 * reach * (at % 8) + offset(random),
                                       3 * reach * (at / 8) + offset(random), 0, 0},
                                      nullptr));
      T_Vertex* v = vertices.back().get();
      DescriptorList* expected = nullptr;
      for (const auto& list : engine.listOfVdescriptors)
        if (GisPointDistance(list->front()->CorrespondingVertex->WorkPoint2, v->WorkPoint2) <
            reach) {
          expected = list.get();
          break;
        }
      const std::size_t before = engine.listOfVdescriptors.size();
      DescriptorList* list = engine.FindDescriptorList(v);
      if (expected) {
        ASSERT_EQ(list, expected) << k;
      } else {
        ASSERT_EQ(engine.listOfVdescriptors.size(), before + 1) << k;
        ASSERT_EQ(list, engine.listOfVdescriptors.back().get()) << k;
      }
      v->DescriptorsList = list;
      auto descriptor = std::make_unique<T_CrossVertexDescriptor>();
      descriptor->CorrespondingVertex = v;
      list->push_back(descriptor.get());
      engine.vdescriptors.push_back(std::move(descriptor));
    }
    EXPECT_GT(engine.listOfVdescriptors.size(), 40U);
  }
}

// Vertical edges meet at both crossings of two rectangles that cross like a plus sign.
TEST(PolygonOverlay, VerticalEdgesAtCrossings) {
  const Ring tall{{1, 0}, {1, 3}, {2, 3}, {2, 0}};
  const Ring wide{{0, 1}, {0, 2}, {3, 2}, {3, 1}};
  ExpectAreas(Areas({tall}, {wide}, kUnion), {-5});
  ExpectAreas(Areas({tall}, {wide}, kIntersection), {-1});
  ExpectAreas(Areas({tall}, {wide}, kDifference), {-1, -1});
  ExpectAreas(Areas({tall}, {wide}, kSymmetrical), {-1, -1, -1, -1});
}

// Results keep the native Z and M of the operands' vertices; a crossing takes those interpolated
// along the edge of the operand that carries them.
TEST(PolygonOverlay, ResultsKeepZAndM) {
  auto a = std::make_unique<TGIS_ShapePolygon>(gisDimensionXYZM);
  a->Lock(gisLockExtent);
  a->AddPart();
  for (const TGIS_Point3D& p : {TGIS_Point3D{0, 0, 1, 10}, TGIS_Point3D{0, 2, 2, 20},
                                TGIS_Point3D{2, 2, 3, 30}, TGIS_Point3D{2, 0, 4, 40}})
    a->AddPoint3D(p);
  a->Unlock();
  auto b = Polygon({Square(1, -1, 2)});
  TGIS_Topology engine;
  auto result = engine.CombinePolygons(a.get(), b.get(), kDifference);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->GetNumParts(), 1);
  // A minus B's lower-right quadrant: (2, 1) and (1, 0) are crossings halfway along A's
  // segments from (2, 2) and from (2, 0) (GEOS: Z 3.5 and 2.5); (1, 1) is B's own corner, which
  // has no Z or M.
  const struct {
    TGIS_Point at;
    double z;
    double m;
  } expected[] = {{{0, 2}, 2, 20}, {{2, 1}, 3.5, 35}, {{1, 0}, 2.5, 25}, {{1, 1}, 0, 0}};
  int checked = 0;
  for (int i = 0; i < result->GetPartSize(0); ++i) {
    const TGIS_Point3D p = result->GetPoint3D(0, i);
    for (const auto& e : expected)
      if (p.X == e.at.X && p.Y == e.at.Y) {
        EXPECT_EQ(p.Z, e.z) << e.at;
        EXPECT_EQ(p.M, e.m) << e.at;
        ++checked;
      }
  }
  EXPECT_EQ(checked, 4);
}

}  // namespace
