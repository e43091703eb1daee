// A polygon's buffer drawn at once from its rings' offset curves: the curve of a ring on its own,
// and the region of the curves against the one made from the polygon and every side's piece,
// which covers the band by construction, on figures that keep to the curves and on those whose
// rings cross, touch, spike or enclose nothing.

#include "geometry/ring_buffer_region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/buffer_pieces.h"
#include "geometry/ring_buffer_pieces.h"
#include "geometry/ring_offset_curve.h"
#include "geometry/winding_region.h"
#include "overlay_fixtures.h"
#include "random_shapes.h"
#include "tests/support/sweep_seed.h"

namespace {

using namespace geometry_test;
using geometry::WindingRule;

constexpr double kUnitCircleArea = 3.12566719800475;

double RegionArea(const std::vector<Ring>& _region) {
  double sum = 0;
  for (const Ring& ring : _region) sum -= SignedArea(ring);
  return sum;
}

// The buffer as the polygon with every side's piece added (or, shrinking, taken away).
std::vector<Ring> ByPieces(const std::vector<Ring>& _rings, double _distance) {
  const std::vector<TGIS_Point> circle = geometry::BufferCircleTemplate(std::fabs(_distance), 9);
  std::vector<Ring> all = geometry::WindingRegion(_rings, WindingRule::kOdd);
  for (const Ring& ring : _rings) {
    const Ring corners = geometry::RingCorners(ring);
    const std::size_t n = corners.size();
    if (n < 2) continue;
    for (std::size_t k = 0; k < n; ++k) {
      all.push_back(geometry::BufferRingSide(circle, std::fabs(_distance), corners[k],
                                             corners[(k + 1) % n], corners[(k + 2) % n]));
      if (_distance < 0) std::reverse(all.back().begin(), all.back().end());
    }
  }
  return geometry::WindingRegion(all, WindingRule::kClockwise);
}

// The area covered by exactly one of two regions.
double ApartArea(const std::vector<Ring>& _a, const std::vector<Ring>& _b) {
  std::vector<Ring> both = _a;
  both.insert(both.end(), _b.begin(), _b.end());
  return RegionArea(geometry::WindingRegion(both, WindingRule::kOdd));
}

void ExpectAsByPieces(const std::vector<Ring>& _rings, double _distance) {
  const std::vector<Ring> ours = geometry::RingBufferRegion(
      _rings, geometry::BufferCircleTemplate(std::fabs(_distance), 9), _distance);
  const std::vector<Ring> pieces = ByPieces(_rings, _distance);
  double extent = std::fabs(_distance);
  for (const Ring& ring : _rings)
    for (const TGIS_Point& p : ring) extent = std::max({extent, std::fabs(p.X), std::fabs(p.Y)});
  EXPECT_NEAR(RegionArea(ours), RegionArea(pieces), 1e-9 * extent * extent);
  EXPECT_LE(ApartArea(ours, pieces), 1e-9 * extent * extent);
}

TEST(RingOffsetCurve, RoundsRightTurnsAndRunsThroughTheCornerAtLeftTurns) {
  const std::vector<TGIS_Point> circle = geometry::BufferCircleTemplate(1, 9);
  // Clockwise, every turn a right one: the square grown with rounded corners.
  const Ring square = Square(0, 0, 10);
  ASSERT_LT(SignedArea(square), 0);
  EXPECT_NEAR(SignedArea(geometry::RingOffsetCurve(circle, 1, square)),
              -(100 + 40 + kUnitCircleArea), 1e-9);
  // The L's reflex corner is a left turn: the curve goes in to it and out again.
  const Ring lShape{{0, 0}, {0, 10}, {5, 10}, {5, 5}, {10, 5}, {10, 0}, {0, 0}};
  const Ring curve = geometry::RingOffsetCurve(circle, 1, lShape);
  EXPECT_EQ(std::count_if(curve.begin(), curve.end(),
                          [](const TGIS_Point& _p) { return _p.X == 5 && _p.Y == 5; }),
            1);
  EXPECT_FALSE(GisPointsEqual(curve.front(), curve.back()));
  // Counter-clockwise, every turn is a left one: in to each corner, on the square's inside.
  const Ring inward = geometry::RingOffsetCurve(circle, 1, Square(0, 0, 10, true));
  EXPECT_EQ(inward.size(), 12u);
  for (const TGIS_Point& p : inward) EXPECT_TRUE(p.X >= 0 && p.X <= 10 && p.Y >= 0 && p.Y <= 10);
  EXPECT_TRUE(geometry::RingOffsetCurve(circle, 1, {{1, 1}, {1, 1}}).empty());
}

TEST(RingBufferRegion, CoversWhatThePolygonAndItsSidePiecesCover) {
  struct Case {
    const char* name;
    std::vector<Ring> rings;
  };
  const Ring comb{{0, 0},    {0, 10},  {1, 10}, {1, 2},  {1.5, 2}, {1.5, 10},
                  {2.5, 10}, {2.5, 2}, {3, 2},  {3, 10}, {4, 10},  {4, 0}};
  const Case cases[] = {
      {"teeth closer than twice the distance", {comb}},
      {"a hole", {Square(0, 0, 20), Square(5, 5, 10, true)}},
      {"a spike of no width", {{{0, 0}, {0, 10}, {5, 10}, {5, 15}, {5, 10}, {10, 10}, {10, 0}}}},
      {"a crack of no width", {{{0, 0}, {0, 10}, {5, 10}, {5, 5}, {5, 10}, {10, 10}, {10, 0}}}},
      {"two rings overlapping", {Square(0, 0, 10), Square(5, 5, 10)}},
      {"a hole touching its outer ring", {Square(0, 0, 10), {{0, 0}, {5, 3}, {3, 5}}}},
      {"a bow-tie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}},
      {"a ring that encloses nothing", {{{0, 0}, {10, 0}, {4, 0}}}},
      {"a hole outside its outer ring", {Square(0, 0, 10), Square(20, 0, 5, true)}},
  };
  for (const Case& test : cases)
    for (const double distance : {0.3, 1.0, 4.0, -0.3, -1.0, -4.0}) {
      SCOPED_TRACE(testing::Message() << test.name << ", distance " << distance);
      ExpectAsByPieces(test.rings, distance);
    }
}

TEST(RingBufferRegion, RandomFiguresCoverWhatTheirSidePiecesCover) {
  RandomShapes random(SweepSeed());
  for (int sample = 0; sample < 60; ++sample) {
    SCOPED_TRACE(testing::Message() << "sample " << sample);
    std::vector<Ring> rings;
    if (sample % 3 == 0) {  // a closed random walk, crossing itself
      Ring walk{{0, 0}};
      for (int k = 0; k < random.Integer(3, 40); ++k)
        walk.push_back(
            {walk.back().X + random.Uniform(-20, 20), walk.back().Y + random.Uniform(-20, 20)});
      rings.push_back(walk);
    } else {  // a spiky star, sometimes with a hole
      rings.push_back(random.Star({0, 0}, 20, 100, random.Integer(3, 200)));
      if (sample % 3 == 2) {
        rings.push_back(random.Star({0, 0}, 5, 19, random.Integer(3, 50)));
        std::reverse(rings.back().begin(), rings.back().end());
      }
    }
    const double distance = random.Uniform(0.2, 30) * (random.Coin() ? 1 : -1);
    SCOPED_TRACE(testing::Message() << "distance " << distance);
    ExpectAsByPieces(rings, distance);
  }
}

TEST(RingBufferRegion, CoordinatesOutOfReachGiveNothing) {
  const std::vector<TGIS_Point> circle = geometry::BufferCircleTemplate(1, 9);
  const double nan = std::nan("");
  for (const double far : {nan, 1e200, std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(far);
    const std::vector<Ring> rings{{{0, 0}, {0, 10}, {far, 10}, {10, 0}}};
    EXPECT_TRUE(geometry::RingBufferRegion(rings, circle, 1).empty());
    EXPECT_TRUE(geometry::RingBufferRegion(rings, circle, -1).empty());
  }
  EXPECT_TRUE(geometry::RingBufferRegion({Square(0, 0, 10)}, circle, 1e200).empty());
  // Far from the origin but within reach, a square still grows by its band.
  const double offset = 1e6;
  const std::vector<Ring> region =
      geometry::RingBufferRegion({Square(offset, offset, 10)}, circle, 1);
  EXPECT_NEAR(RegionArea(region), 100 + 40 + kUnitCircleArea, 1e-6);
}

}  // namespace
