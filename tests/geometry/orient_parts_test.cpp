// Ring nesting: every ring oriented by its depth, knowing its smallest container, and rings that
// overlap partly replaced so that the even-odd area stays the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "overlay_fixtures.h"
#include "tests/support/sweep_seed.h"

namespace {

using namespace geometry_test;

// The contour of a polygon repaired as a fixing operation builds it.
std::unique_ptr<T_Contour> Fixed(TGIS_Shape& _shape, TGIS_Topology& _engine) {
  return std::make_unique<T_Contour>(false, &_shape, _engine, false, true);
}

TEST(OrientParts, NestedRingsAlternateAndKnowTheirParents) {
  // Given innermost first and all counter-clockwise.
  auto polygon = Polygon({Square(4, 4, 2, true), Square(0, 0, 10, true), Square(2, 2, 6, true),
                          Square(20, 0, 3, true)});
  auto engine = EngineFor(polygon.get());
  auto contour = Fixed(*polygon, *engine);
  ASSERT_EQ(contour->PartsCount(), 4);
  const auto byArea = [&](double _area2) -> const T_ContourPart* {
    for (int p = 0; p < contour->PartsCount(); ++p)
      if (std::fabs(contour->GetPart(p)->SignedArea2) == _area2) return contour->GetPart(p);
    return nullptr;
  };
  const T_ContourPart* outer = byArea(200);
  const T_ContourPart* middle = byArea(72);
  const T_ContourPart* inner = byArea(8);
  const T_ContourPart* apart = byArea(18);
  ASSERT_TRUE(outer && middle && inner && apart);
  EXPECT_EQ(outer->SignedArea2, -200);
  EXPECT_EQ(middle->SignedArea2, 72);
  EXPECT_EQ(inner->SignedArea2, -8);
  EXPECT_EQ(apart->SignedArea2, -18);
  EXPECT_EQ(outer->ParentPart, nullptr);
  EXPECT_EQ(middle->ParentPart, outer);
  EXPECT_EQ(inner->ParentPart, middle);
  EXPECT_EQ(apart->ParentPart, nullptr);
  // Rings in reading order, each hole right after its parent.
  EXPECT_EQ(contour->GetPart(0), inner);
  EXPECT_EQ(contour->GetPart(1), outer);
  EXPECT_EQ(contour->GetPart(2), middle);
  EXPECT_EQ(contour->GetPart(3), apart);
  EXPECT_TRUE(ChainsConsistent(*contour));
}

// More rings than are read through one by one: a square with a grid of 81 holes, an island in
// every third hole and rings outside, given in a shuffled order and all counter-clockwise.
TEST(OrientParts, ManyHolesAndIslandsEachFindTheirSmallestContainer) {
  std::vector<Ring> rings{Square(0, 0, 100, true)};
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) {
      rings.push_back(Square(10 * i + 3, 10 * j + 3, 6, true));
      if ((i + j) % 3 == 0) rings.push_back(Square(10 * i + 5, 10 * j + 5, 2, true));
    }
  for (int k = 0; k < 10; ++k) rings.push_back(Square(120 + 10 * k, 0, 5, true));
  std::mt19937_64 random(SweepSeed());
  std::shuffle(rings.begin() + 1, rings.end(), random);
  auto polygon = Polygon(rings);
  auto engine = EngineFor(polygon.get());
  auto contour = Fixed(*polygon, *engine);
  ASSERT_EQ(contour->PartsCount(), static_cast<int>(rings.size()));
  int holes = 0, islands = 0, apart = 0;
  for (int p = 0; p < contour->PartsCount(); ++p) {
    const T_ContourPart* part = contour->GetPart(p);
    const double area = std::fabs(part->SignedArea2);
    if (area == 2 * 100 * 100) {
      EXPECT_LT(part->SignedArea2, 0);
      EXPECT_EQ(part->ParentPart, nullptr);
    } else if (area == 2 * 6 * 6) {
      ++holes;
      EXPECT_GT(part->SignedArea2, 0) << p;
      ASSERT_TRUE(part->ParentPart) << p;
      EXPECT_EQ(std::fabs(part->ParentPart->SignedArea2), 2 * 100 * 100) << p;
    } else if (area == 2 * 2 * 2) {
      ++islands;
      EXPECT_LT(part->SignedArea2, 0) << p;
      ASSERT_TRUE(part->ParentPart) << p;
      EXPECT_TRUE(GisIsExtentInside(part->Extent, part->ParentPart->Extent)) << p;
      EXPECT_EQ(std::fabs(part->ParentPart->SignedArea2), 2 * 6 * 6) << p;
    } else {
      ++apart;
      EXPECT_LT(part->SignedArea2, 0) << p;
      EXPECT_EQ(part->ParentPart, nullptr) << p;
    }
  }
  EXPECT_EQ(holes, 81);
  EXPECT_EQ(islands, 27);
  EXPECT_EQ(apart, 10);
  EXPECT_TRUE(ChainsConsistent(*contour));
}

TEST(OrientParts, APartlyOverlappingRingLeavesItsOverlapOut) {
  // By the even-odd rule the overlap bounds nothing: the larger ring notched by it, and the rest
  // of the smaller ring meeting it at two corners. Kept as a hole, the overlap lay along the
  // larger ring's side.
  auto polygon = Polygon({Square(0, 0, 4), {{3, 1}, {3, 3}, {6, 3}, {6, 1}}});
  auto engine = EngineFor(polygon.get());
  auto contour = Fixed(*polygon, *engine);
  ASSERT_EQ(contour->PartsCount(), 2);
  std::vector<double> areas;
  for (int p = 0; p < contour->PartsCount(); ++p) {
    areas.push_back(contour->GetPart(p)->SignedArea2 / 2);
    EXPECT_EQ(contour->GetPart(p)->ParentPart, nullptr);
  }
  std::sort(areas.begin(), areas.end());
  EXPECT_NEAR(areas[0], -14, 1e-12);
  EXPECT_NEAR(areas[1], -4, 1e-12);
  EXPECT_TRUE(contour->isChanged);
  EXPECT_TRUE(ChainsConsistent(*contour));
}

TEST(OrientParts, TouchingAndDisjointRingsStayOuterRings) {
  // Rings meeting at a corner stay apart; a ring sharing a stretch of side with another becomes
  // one ring with it, as two they would lie on each other there.
  auto polygon = Polygon({Square(0, 0, 2, true), Square(2, 2, 2), Square(2, 0, 1, true),
                          Square(10, 10, 1, true)});
  auto engine = EngineFor(polygon.get());
  auto contour = Fixed(*polygon, *engine);
  ASSERT_EQ(contour->PartsCount(), 3);
  std::vector<double> areas;
  for (int p = 0; p < contour->PartsCount(); ++p) {
    areas.push_back(contour->GetPart(p)->SignedArea2 / 2);
    EXPECT_EQ(contour->GetPart(p)->ParentPart, nullptr);
  }
  std::sort(areas.begin(), areas.end());
  EXPECT_EQ(areas, (std::vector<double>{-5, -4, -1}));
}

TEST(OrientParts, RingsMeetingInCornersLieOnTheSideTheyComeFrom) {
  const Ring outer{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {7, 0}, {5, 0}};
  struct Case {
    const char* name;
    Ring ring;
    std::vector<double> areas;  // of the rings after the outer one, in order
    std::vector<bool> holes;    // whether each has the outer ring as its parent
    double outer = -100;        // the outer ring's area
  };
  // Through two corners, the inner half would be a hole touching the outer ring at both: the
  // interior falls apart there, and the outer ring takes the notch instead (GEOS's make_valid:
  // the notched square and the triangle outside).
  const std::vector<Case> cases{
      {"inside at a corner of the box", {{0, 0}, {2, 1}, {1, 2}}, {1.5}, {true}},
      {"inside at a corner on an edge", {{5, 0}, {6, 2}, {4, 2}}, {2}, {true}},
      {"outside at a corner on an edge", {{5, 0}, {4, -2}, {6, -2}}, {-2}, {false}},
      {"through two corners", {{5, 0}, {6, 2}, {7, 0}, {6, -2}}, {-2}, {false}, -98},
  };
  for (const Case& c : cases) {
    auto polygon = Polygon({outer, c.ring});
    auto engine = EngineFor(polygon.get());
    auto contour = Fixed(*polygon, *engine);
    ASSERT_EQ(contour->PartsCount(), static_cast<int>(c.areas.size()) + 1) << c.name;
    EXPECT_NEAR(contour->GetPart(0)->SignedArea2 / 2, c.outer, 1e-12) << c.name;
    for (std::size_t k = 0; k < c.areas.size(); ++k) {
      const T_ContourPart* part = contour->GetPart(static_cast<int>(k) + 1);
      EXPECT_NEAR(part->SignedArea2 / 2, c.areas[k], 1e-12) << c.name << " " << k;
      EXPECT_EQ(part->ParentPart == contour->GetPart(0), c.holes[k]) << c.name << " " << k;
    }
    EXPECT_TRUE(ChainsConsistent(*contour)) << c.name;
  }
}

// The overlay's own result passes through the same nesting: a hole inside a hole of the
// operand comes out as an island with the hole as its parent.
TEST(OrientAndGroup, OverlayResultsAreNestedAndGrouped) {
  auto a = Polygon({Square(0, 0, 10), Square(1, 1, 8, true), Square(3, 3, 4)});
  auto b = Polygon({Square(20, 0, 1)});
  TGIS_Topology engine;
  auto result = engine.CombinePolygons(a.get(), b.get(), gisTopologyCombineTypeUnion);
  ASSERT_TRUE(result);
  const std::vector<double> areas = RingAreas(result.get());
  EXPECT_EQ(areas, (std::vector<double>{-100, 64, -16, -1}));
}

}  // namespace
