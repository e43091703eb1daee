// Polygons chained from loose edges, through the engine's routine and the polygon's own method.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "contour_fixtures.h"
#include "geometry/polygon_from_edges.h"
#include "overlay_fixtures.h"
#include "tests/support/sweep_seed.h"

namespace {

using geometry_test::Line;
using geometry_test::PartsOf;
using geometry_test::Ring;
using geometry_test::SignedArea;

std::unique_ptr<TGIS_ShapePolygon> Chain(const std::vector<Ring>& _edges, double _tolerance,
                                         bool _repair = false) {
  std::vector<std::unique_ptr<TGIS_ShapeArc>> owned;
  std::vector<TGIS_Shape*> edges;
  for (const Ring& edge : _edges) {
    owned.push_back(Line({edge}));
    edges.push_back(owned.back().get());
  }
  return geometry::GisBuildPolygonFromEdges(edges, _tolerance, nullptr, {}, false, -1, nullptr,
                                            _repair);
}

double TotalArea(const TGIS_Shape& _shape) {
  double sum = 0;
  for (const Ring& ring : PartsOf(_shape)) sum += std::fabs(SignedArea(ring));
  return sum;
}

TEST(PolygonFromEdges, ShuffledEdgesOfASquareGiveOneRing) {
  // The square (0,0)-(10,10), its edges out of order and two of them reversed.
  const std::vector<Ring> edges = {
      {{10, 10}, {10, 0}}, {{0, 0}, {0, 10}}, {{10, 0}, {0, 0}}, {{10, 10}, {0, 10}}};
  const auto polygon = Chain(edges, 0);
  ASSERT_NE(polygon, nullptr);
  ASSERT_EQ(polygon->GetNumParts(), 1);
  EXPECT_DOUBLE_EQ(TotalArea(*polygon), 100);
  EXPECT_EQ(polygon->GetPoint(0, 0), polygon->GetPoint(0, polygon->GetPartSize(0) - 1));
}

TEST(PolygonFromEdges, AGapIsBridgedOnlyWithinTheTolerance) {
  // 0.1 between the third edge's end (10, 0) and the fourth edge's start (9.9, 0).
  const std::vector<Ring> edges = {
      {{0, 0}, {0, 10}}, {{0, 10}, {10, 10}}, {{10, 10}, {10, 0}}, {{9.9, 0}, {0, 0}}};
  const auto bridged = Chain(edges, 0.2);
  ASSERT_NE(bridged, nullptr);
  ASSERT_EQ(bridged->GetNumParts(), 1);
  const Ring ring = PartsOf(*bridged)[0];
  EXPECT_NE(std::find(ring.begin(), ring.end(), TGIS_Point{10, 0}), ring.end());
  EXPECT_NE(std::find(ring.begin(), ring.end(), TGIS_Point{9.9, 0}), ring.end());
  // At tolerance 0 only exactly meeting ends chain: the fourth edge stands alone.
  const auto exact = Chain(edges, 0);
  ASSERT_NE(exact, nullptr);
  EXPECT_EQ(exact->GetNumParts(), 2);
}

TEST(PolygonFromEdges, SeparateChainsAndLoneEdgesGiveRingsOfTheirOwn) {
  const auto two = Chain({{{0, 0}, {0, 1}}, {{20, 20}, {20, 21}}, {{0, 1}, {1, 1}, {0, 0}},
                          {{20, 21}, {21, 21}, {20, 20}}},
                         0);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->GetNumParts(), 2);
  const auto lone = Chain({{{0, 0}, {0, 1}, {1, 1}, {0, 0}}, {{5, 5}, {5, 6}, {6, 6}}}, 0);
  ASSERT_NE(lone, nullptr);
  ASSERT_EQ(lone->GetNumParts(), 2);
  EXPECT_EQ(lone->GetPoint(1, 0), lone->GetPoint(1, lone->GetPartSize(1) - 1));

  EXPECT_EQ(Chain({}, 0), nullptr);
}

TEST(PolygonFromEdges, ThePolygonMethodReplacesItsGeometryRepaired) {
  std::vector<std::unique_ptr<TGIS_ShapeArc>> owned;
  std::vector<TGIS_Shape*> edges;
  for (const Ring& edge : std::vector<Ring>{{{0, 0}, {10, 0}}, {{0, 10}, {0, 0}},
                                            {{10, 10}, {0, 10}}, {{10, 0}, {10, 10}}}) {
    owned.push_back(Line({edge}));
    edges.push_back(owned.back().get());
  }
  auto polygon = geometry_test::Polygon({geometry_test::Square(50, 50, 1)});
  polygon->BuildFromEdges(edges, 0);
  ASSERT_EQ(polygon->GetNumParts(), 1);
  EXPECT_DOUBLE_EQ(TotalArea(*polygon), 100);
  // The repair turns the ring clockwise.
  EXPECT_LT(SignedArea(PartsOf(*polygon)[0]), 0);

  polygon->BuildFromEdges({}, 0);
  EXPECT_EQ(polygon->GetNumPoints(), 0);
}

}  // namespace

namespace {

// Two L-shaped polygons touching at two corners round an empty square notch: whatever order the
// edges come in and whichever way each runs, the repaired answer is the two polygons (GEOS: a
// shell with a hole touching it at two points has a disconnected interior), of area 3 each, no
// hole. The orders and turns are drawn afresh each run.
TEST(PolygonFromEdges, TwoPolygonsTouchingAtTwoCornersRoundANotchStayTwo) {
  const std::vector<Ring> edges = {
      {{0, 0}, {2, 0}}, {{2, 0}, {2, 1}}, {{2, 1}, {1, 1}}, {{1, 1}, {1, 2}}, {{1, 2}, {0, 2}},
      {{0, 2}, {0, 0}}, {{2, 1}, {3, 1}}, {{3, 1}, {3, 3}}, {{3, 3}, {1, 3}}, {{1, 3}, {1, 2}},
      {{1, 2}, {2, 2}}, {{2, 2}, {2, 1}}};
  const unsigned seed = SweepSeed();
  std::mt19937 random(seed);
  for (int round = 0; round < 300; ++round) {
    std::vector<Ring> shuffled = edges;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    for (Ring& edge : shuffled)
      if (random() % 2) std::reverse(edge.begin(), edge.end());
    const auto polygon = Chain(shuffled, 0, true);
    ASSERT_NE(polygon, nullptr) << "seed " << seed << " round " << round;
    const std::vector<Ring> rings = PartsOf(*polygon);
    ASSERT_EQ(rings.size(), 2u) << "seed " << seed << " round " << round;
    for (const Ring& ring : rings)
      EXPECT_DOUBLE_EQ(std::fabs(SignedArea(ring)), 3) << "seed " << seed << " round " << round;
    EXPECT_EQ(SignedArea(rings[0]) > 0, SignedArea(rings[1]) > 0)
        << "seed " << seed << " round " << round;
    if (HasFailure()) break;
  }
}

}  // namespace
