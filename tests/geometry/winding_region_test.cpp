// The region closed rings wind around: rings cut against each other, faces labelled by their
// winding numbers, and the faces with a number other than zero given back as outer rings with
// their holes.

#include "geometry/winding_region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "foundation/orientation.h"
#include "geometry/ring_noding.h"
#include "overlay_fixtures.h"
#include "tests/support/sweep_seed.h"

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

// Long segments far from the origin crossing at a narrow angle: the node is their exact crossing
// rounded to doubles (computed with rationals), not a share of the way taken in doubles, which
// lands 100 to 1,000 units in the last place off.
TEST(RingNoding, ACrossingIsTheExactCrossingRounded) {
  struct Case {
    TGIS_Point a, b, c, d, crossing;
  };
  const Case cases[] = {
      {{72446.2114277136, -6029899.672925836}, {-56365.62190277072, -6508073.916741209},
       {653058.4001986008, -5920897.223154301}, {-584562.2720616971, -6637529.582885951},
       {-67.18589394233915, -6299083.318824312}},
      {{379063.0544940728, -4053665.100650124}, {-1017260.5335367583, -3989434.3802277837},
       {116713.9878858299, -4062113.1453897464}, {-336382.58117342286, -3962763.8461748543},
       {-1692.9302905118602, -4036150.370241307}},
      {{5122825.967195338, -430536.77851503645}, {4342816.791810614, 303485.16556337284},
       {4873420.573719921, -646385.0587104907}, {4498268.7470724275, 492324.4614881475},
       {4658287.984438239, 6613.301204790593}},
      {{-818542.9628911916, 6490975.4516065065}, {389000.53372346197, 6391836.103708291},
       {-639983.1176943375, 6449190.379852846}, {121154.28434051329, 6419069.7616113145},
       {-2143.687460064285, 6423949.052956914}},
      {{9172606.979942985, -356021.53597963834}, {8492682.184348935, 847340.8781730793},
       {9150253.108233364, -135085.03193533188}, {8306819.965878467, 510418.94471127185},
       {8969695.136397617, 3101.2486153773466}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crossing.X);
    // Two rings of two points each: each segment run there and back.
    const geometry::NodedRings graph = geometry::NodeRings({{c.a, c.b}, {c.c, c.d}});
    ASSERT_EQ(graph.Nodes.size(), 5u);
    EXPECT_TRUE(std::any_of(graph.Nodes.begin(), graph.Nodes.end(), [&](const TGIS_Point& _p) {
      return _p.X == c.crossing.X && _p.Y == c.crossing.Y;
    }));
  }
}

// Whether two edges of the graph cross each other clearly away from their ends: then a
// crossing of the rings was not made a node.
bool EdgesCrossClearly(const TGIS_Point& _a, const TGIS_Point& _b, const TGIS_Point& _c,
                       const TGIS_Point& _d, double _margin) {
  const auto across = [&](const TGIS_Point& _p, const TGIS_Point& _q, const TGIS_Point& _r,
                          const TGIS_Point& _s) {
    const double length = std::hypot(_q.X - _p.X, _q.Y - _p.Y);
    const double r = foundation::OrientationDeterminant(_p, _q, _r);
    const double s = foundation::OrientationDeterminant(_p, _q, _s);
    return (r > _margin * length && s < -_margin * length) ||
           (r < -_margin * length && s > _margin * length);
  };
  return across(_a, _b, _c, _d) && across(_c, _d, _a, _b);
}

Ring Spikes(std::mt19937_64& _random, int _count, double _inner, double _outer, double _turn) {
  std::uniform_real_distribution<double> radius(_inner, _outer);
  Ring ring;
  for (int k = 0; k < _count; ++k) {
    const double angle = _turn - 2 * std::numbers::pi * k / _count;
    const double r = radius(_random);
    ring.push_back({r * std::cos(angle), r * std::sin(angle)});
  }
  return ring;
}

TEST(RingNoding, EdgesMeetOnlyAtNodes) {
  // Long slanted segments side by side (their boxes overlap far more often than they meet),
  // and long segments among many short ones, which the search cuts into many pieces.
  std::mt19937_64 random(SweepSeed());
  Ring fine;
  for (int k = 0; k < 400; ++k) fine.push_back({k * 0.05, 0.3 * std::sin(k * 0.7)});
  fine.push_back({20, 30});
  fine.push_back({-1, -30});
  struct Case {
    const char* name;
    std::vector<Ring> rings;
  };
  const Case cases[] = {
      {"two spiky stars", {Spikes(random, 300, 60, 100, 0), Spikes(random, 300, 60, 100, 0.004)}},
      {"a spiky star across itself", {[&] {
         Ring ring = Spikes(random, 200, 20, 100, 0);
         std::swap(ring[10], ring[150]);
         return ring;
       }()}},
      {"long segments across a fine wave", {fine, {{-5, -1}, {25, 1}, {-5, 0.5}, {25, -0.2}}}},
      {"far from the origin", {[&] {
         Ring ring = Spikes(random, 200, 50, 100, 0);
         for (TGIS_Point& p : ring) p = {p.X + 1e6, p.Y - 2e6};
         std::swap(ring[3], ring[120]);
         return ring;
       }()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const geometry::NodedRings graph = geometry::NodeRings(c.rings);
    ASSERT_FALSE(graph.Edges.empty());
    std::size_t clear = 0;
    for (std::size_t i = 0; i < graph.Edges.size(); ++i) {
      const auto& e = graph.Edges[i];
      for (std::size_t j = i + 1; j < graph.Edges.size(); ++j) {
        const auto& f = graph.Edges[j];
        if (e.From == f.From || e.From == f.To || e.To == f.From || e.To == f.To) continue;
        const auto at = [&](int _n) { return graph.Nodes[static_cast<std::size_t>(_n)]; };
        if (EdgesCrossClearly(at(e.From), at(e.To), at(f.From), at(f.To), 1e-7)) ++clear;
      }
    }
    EXPECT_EQ(clear, 0u);
  }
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

// A square from (0, 0) to (`_side`, `_side`) with `_perSide` edges along each side.
Ring DividedSquare(double _side, int _perSide) {
  Ring ring;
  const double step = _side / _perSide;
  for (int k = 0; k < _perSide; ++k) ring.push_back({k * step, 0});
  for (int k = 0; k < _perSide; ++k) ring.push_back({_side, k * step});
  for (int k = 0; k < _perSide; ++k) ring.push_back({_side - k * step, _side});
  for (int k = 0; k < _perSide; ++k) ring.push_back({0, _side - k * step});
  return ring;
}

TEST(WindingRegion, ManyPiecesEachFindTheRingsAroundThem) {
  // An outer ring round a hundred holes, each with an island, and a square drawn twice (wound
  // around two times): the pieces are labelled from the rings whose boxes hold them. With the
  // outer ring of 4,000 vertices, reading it whole for every piece would cost more than looking
  // up the edges along each piece's ray: the answer is the same.
  for (const int perSide : {1, 1000}) {
    SCOPED_TRACE(perSide);
    std::vector<Ring> rings{Cw(DividedSquare(100, perSide))};
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 10; ++j) {
        rings.push_back(Ccw(geometry_test::Square(10 * i + 2, 10 * j + 2, 6)));
        rings.push_back(Cw(geometry_test::Square(10 * i + 4, 10 * j + 4, 2)));
      }
    const Ring twice = Cw(geometry_test::Square(110, 0, 5));
    rings.insert(rings.end(), {twice, twice});
    for (const geometry::WindingRule rule :
         {geometry::WindingRule::kNonZero, geometry::WindingRule::kOdd}) {
      const std::vector<Ring> region = geometry::WindingRegion(rings, rule);
      const bool odd = rule == geometry::WindingRule::kOdd;
      EXPECT_EQ(region.size(), odd ? 201u : 202u);
      double area = 0;
      for (const Ring& ring : region) area += SignedArea(ring);
      EXPECT_NEAR(area, -(10000 - 100 * 36 + 100 * 4 + (odd ? 0 : 25)), 1e-9);
    }
  }
}

}  // namespace
