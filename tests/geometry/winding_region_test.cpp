// The region closed rings wind around: rings cut against each other, faces labelled by their
// winding numbers, and the faces with a number other than zero given back as outer rings with
// their holes.

#include "geometry/winding_region.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "geometry/ring_noding.h"
#include "overlay_fixtures.h"

namespace {

using namespace geometry_test;

Ring Cw(Ring _ring) {
  if (SignedArea(_ring) > 0) std::reverse(_ring.begin(), _ring.end());
  return _ring;
}

Ring Ccw(Ring _ring) {
  if (SignedArea(_ring) < 0) std::reverse(_ring.begin(), _ring.end());
  return _ring;
}

TEST(RingNoding, CrossingsTouchesAndSharedStretchesBecomeNodes) {
  // A bow-tie crosses itself once: four vertices and the crossing.
  const geometry::NodedRings bowTie = geometry::NodeRings({{{0, 0}, {2, 2}, {2, 0}, {0, 2}}});
  EXPECT_EQ(bowTie.Nodes.size(), 5u);
  EXPECT_EQ(bowTie.Edges.size(), 6u);
  // Two squares side by side share a side, run once each way: it is kept with count 0.
  const geometry::NodedRings squares = geometry::NodeRings(
      {Cw(geometry_test::Square(0, 0, 2)), Cw({{2, 0.5}, {3, 0.5}, {3, 1.5}, {2, 1.5}})});
  EXPECT_EQ(squares.Nodes.size(), 8u);
  int cancelled = 0;
  for (const auto& edge : squares.Edges) {
    EXPECT_LT(edge.From, edge.To);
    cancelled += edge.Count == 0;
  }
  EXPECT_EQ(cancelled, 1);
  // A ring drawn twice gives each edge a count of two.
  const Ring square = Cw(geometry_test::Square(0, 0, 1));
  const geometry::NodedRings twice = geometry::NodeRings({square, square});
  ASSERT_EQ(twice.Edges.size(), 4u);
  for (const auto& edge : twice.Edges) EXPECT_EQ(std::abs(edge.Count), 2);
  EXPECT_TRUE(geometry::NodeRings({{{1, 1}}}).Edges.empty());
}

TEST(WindingRegion, FacesWithAWindingNumberMakeTheRegion) {
  struct Case {
    const char* name;
    std::vector<Ring> rings;
    std::vector<double> areas;  // signed, outer rings negative
  };
  const Case cases[] = {
      {"a simple clockwise ring", {Cw(geometry_test::Square(0, 0, 2))}, {-4}},
      {"a counter-clockwise ring is turned round", {Ccw(geometry_test::Square(0, 0, 2))}, {-4}},
      {"a bow-tie keeps both lobes", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, {-1, -1}},
      {"overlapping rings are joined",
       {Cw(geometry_test::Square(0, 0, 2)), Cw(geometry_test::Square(1, 1, 2))},
       {-7}},
      {"rings sharing a side are joined",
       {Cw(geometry_test::Square(0, 0, 2)), Cw(geometry_test::Square(2, 0, 2))},
       {-8}},
      {"a ring the other way inside cancels out to a hole",
       {Cw(geometry_test::Square(0, 0, 10)), Ccw(geometry_test::Square(2, 2, 2))},
       {-100, 4}},
      {"an island in a hole is an outer ring of its own",
       {Cw(geometry_test::Square(0, 0, 10)), Ccw(geometry_test::Square(2, 2, 6)),
        Cw(geometry_test::Square(4, 4, 2))},
       {-100, 36, -4}},
      {"a ring round twice winds twice and still bounds the square",
       {Cw({{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}, {0, 2}, {2, 2}, {2, 0}})},
       {-4}},
      {"windings that cancel leave nothing",
       {Cw(geometry_test::Square(0, 0, 2)), Ccw(geometry_test::Square(0, 0, 2))},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Ring> region = geometry::NonZeroWindingRegion(c.rings);
    ASSERT_EQ(region.size(), c.areas.size());
    for (std::size_t k = 0; k < region.size(); ++k)
      EXPECT_NEAR(SignedArea(region[k]), c.areas[k], 1e-12) << "ring " << k;
  }
}

TEST(WindingRegion, ThreeSegmentsThroughNearlyOnePointMeetAtOneNode) {
  // Three clockwise triangles whose sides pass within rounding of (1/3, 1/3): the crossings
  // must not leave slivers that come out as holes of their own.
  const Ring a = Cw({{0, 0}, {1, 1}, {1, 0}});
  const Ring b = Cw({{0, 1.0 / 3}, {1, 1.0 / 3}, {1, 2}});
  const Ring c = Cw({{1.0 / 3, 0}, {1.0 / 3, 1}, {-1, 1}});
  const std::vector<Ring> region = geometry::NonZeroWindingRegion({a, b, c});
  for (const Ring& ring : region) EXPECT_LT(SignedArea(ring), 0);
}

TEST(WindingRegion, TheRuleChoosesTheFaces) {
  struct Case {
    const char* name;
    std::vector<Ring> rings;
    geometry::WindingRule rule;
    std::vector<double> areas;  // signed, outer rings negative
  };
  using geometry::WindingRule;
  const Ring big = Cw(geometry_test::Square(0, 0, 10));
  const Ring small = Cw(geometry_test::Square(2, 2, 2));
  const Case cases[] = {
      {"odd: a ring inside another the same way is a hole",
       {big, small},
       WindingRule::kOdd,
       {-100, 4}},
      {"odd: a counter-clockwise ring counts as any", {Ccw(big)}, WindingRule::kOdd, {-100}},
      {"odd: a ring drawn twice cancels out", {big, Ccw(big)}, WindingRule::kOdd, {}},
      {"clockwise: a counter-clockwise ring inside takes a hole out",
       {big, Ccw(small)},
       WindingRule::kClockwise,
       {-100, 4}},
      {"clockwise: a counter-clockwise ring across the side cuts it back",
       {big, Ccw(geometry_test::Square(8, 2, 4))},
       WindingRule::kClockwise,
       {-92}},
      {"clockwise: a counter-clockwise ring alone is nothing",
       {Ccw(small)},
       WindingRule::kClockwise,
       {}},
      {"clockwise: taken away once, added twice, still there",
       {big, small, Ccw(small)},
       WindingRule::kClockwise,
       {-100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Ring> region = geometry::WindingRegion(c.rings, c.rule);
    ASSERT_EQ(region.size(), c.areas.size());
    for (std::size_t k = 0; k < region.size(); ++k)
      EXPECT_NEAR(SignedArea(region[k]), c.areas[k], 1e-12) << "ring " << k;
  }
}

TEST(WindingRegion, ManyPiecesEachFindTheRingsAroundThem) {
  // An outer ring round a hundred holes, each with an island: the pieces are labelled from
  // the rings whose boxes hold them.
  std::vector<Ring> rings{Cw(geometry_test::Square(0, 0, 100))};
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      rings.push_back(Ccw(geometry_test::Square(10 * i + 2, 10 * j + 2, 6)));
      rings.push_back(Cw(geometry_test::Square(10 * i + 4, 10 * j + 4, 2)));
    }
  const std::vector<Ring> region = geometry::NonZeroWindingRegion(rings);
  EXPECT_EQ(region.size(), 201u);
  double area = 0;
  for (const Ring& ring : region) area += SignedArea(ring);
  EXPECT_NEAR(area, -(10000 - 100 * 36 + 100 * 4), 1e-9);
}

}  // namespace
