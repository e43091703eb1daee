// A polygon's buffer drawn at once from its rings' offset curves: the curve of a ring on its own,
// the region of the curves against the one made from the polygon and every side's piece, which
// covers the band by construction, on figures that keep to the curves and on those whose rings
// touch, spike or enclose nothing (rings that cross are held against GEOS in
// repair_buffer_geos_oracle_test.cpp), and the bound on rings that cross very often.

#include "geometry/ring_buffer_region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "geometry/buffer_pieces.h"
#include "geometry/ring_buffer_pieces.h"
#include "geometry/ring_offset_curve.h"
#include "geometry/topology.h"
#include "geometry/winding_region.h"
#include "contour_fixtures.h"
#include "overlay_fixtures.h"
#include "random_shapes.h"
#include "tests/support/sweep_seed.h"

namespace {

using namespace geometry_test;
using geometry::WindingRule;

constexpr double kUnitCircleArea = 3.12566719800475;
constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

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
  const std::vector<Ring> ours =
      geometry::RingBufferRegion(_rings, geometry::BufferCircleTemplate(std::fabs(_distance), 9),
                                 _distance, kUnbounded)
          .value();
  const std::vector<Ring> pieces = ByPieces(_rings, _distance);
  double extent = std::fabs(_distance);
  for (const Ring& ring : _rings)
    for (const TGIS_Point& p : ring) extent = std::max({extent, std::fabs(p.X), std::fabs(p.Y)});
  EXPECT_NEAR(RegionArea(ours), RegionArea(pieces), 1e-9 * extent * extent);
  EXPECT_LE(ApartArea(ours, pieces), 1e-9 * extent * extent);
}

TEST(RingOffsetCurve, RoundsRightTurnsAndRunsThroughCutsOrJoinsLeftTurns) {
  const std::vector<TGIS_Point> circle = geometry::BufferCircleTemplate(1, 9);
  // Clockwise, every turn a right one: the square grown with rounded corners.
  const Ring square = Square(0, 0, 10);
  ASSERT_LT(SignedArea(square), 0);
  EXPECT_NEAR(SignedArea(geometry::RingOffsetCurve(circle, 1, square)),
              -(100 + 40 + kUnitCircleArea), 1e-9);
  // The L's reflex corner is a left turn: the curve goes in to it and out again, or, asked to,
  // cuts it where the two sides' offsets cross.
  const Ring lShape{{0, 0}, {0, 10}, {5, 10}, {5, 5}, {10, 5}, {10, 0}, {0, 0}};
  const auto count = [&](const Ring& _ring, double _x, double _y) {
    return std::count_if(_ring.begin(), _ring.end(),
                         [&](const TGIS_Point& _p) { return _p.X == _x && _p.Y == _y; });
  };
  const Ring curve = geometry::RingOffsetCurve(circle, 1, lShape);
  EXPECT_EQ(count(curve, 5, 5), 1);
  EXPECT_FALSE(GisPointsEqual(curve.front(), curve.back()));
  const Ring cut =
      geometry::RingOffsetCurve(circle, 1, lShape, geometry::OffsetCurveStyle::kAsGeos);
  EXPECT_EQ(count(cut, 6, 6), 1);
  EXPECT_EQ(count(cut, 5, 5), 0);
  EXPECT_EQ(cut.size() + 2, curve.size());
  // Offsets that stop short of each other (the distance past the sides' length) are joined by a
  // step from each end toward the corner, 1/81 of the way (half of it on a coarse template),
  // not at the corner.
  for (const auto& [quarter, share] : {std::pair{9, 1.0 / 81}, std::pair{4, 0.5}}) {
    SCOPED_TRACE(quarter);
    const Ring joined = geometry::RingOffsetCurve(geometry::BufferCircleTemplate(6, quarter), 6,
                                                  lShape, geometry::OffsetCurveStyle::kAsGeos);
    EXPECT_EQ(count(joined, 11 - 6 * share, 5), 1);
    EXPECT_EQ(count(joined, 5, 11 - 6 * share), 1);
    EXPECT_EQ(count(joined, 5, 5), 0);
  }
  // Counter-clockwise, every turn is a left one: in to each corner, on the square's inside; cut,
  // the square shrunk by the distance.
  const Ring inward = geometry::RingOffsetCurve(circle, 1, Square(0, 0, 10, true));
  EXPECT_EQ(inward.size(), 12u);
  for (const TGIS_Point& p : inward) EXPECT_TRUE(p.X >= 0 && p.X <= 10 && p.Y >= 0 && p.Y <= 10);
  const Ring shrunk = geometry::RingOffsetCurve(circle, 1, Square(0, 0, 10, true),
                                                 geometry::OffsetCurveStyle::kAsGeos);
  ASSERT_EQ(shrunk.size(), 4u);
  for (const TGIS_Point& p : shrunk)
    EXPECT_TRUE((p.X == 1 || p.X == 9) && (p.Y == 1 || p.Y == 9)) << p.X << ' ' << p.Y;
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
      {"a hole touching its outer ring", {Square(0, 0, 10), {{0, 0}, {5, 3}, {3, 5}}}},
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
  for (int sample = 0; sample < 40; ++sample) {
    SCOPED_TRACE(testing::Message() << "sample " << sample);
    // A spiky star, sometimes with a hole inside the disc its sides keep clear of (a hole that
    // crosses the outer ring is held to GEOS elsewhere; seed 3276511216 drew one out of a
    // triangle).
    const int corners = random.Integer(3, 200);
    std::vector<Ring> rings{random.Star({0, 0}, 20, 100, corners)};
    if (sample % 2 == 1) {
      const double inside = 0.95 * 20 * std::cos(std::numbers::pi / corners);
      rings.push_back(random.Star({0, 0}, 5, std::min(19.0, inside), random.Integer(3, 50)));
      std::reverse(rings.back().begin(), rings.back().end());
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
    EXPECT_TRUE(geometry::RingBufferRegion(rings, circle, 1, kUnbounded).value().empty());
    EXPECT_TRUE(geometry::RingBufferRegion(rings, circle, -1, kUnbounded).value().empty());
  }
  EXPECT_TRUE(
      geometry::RingBufferRegion({Square(0, 0, 10)}, circle, 1e200, kUnbounded).value().empty());
  // Far from the origin but within reach, a square still grows by its band.
  const double offset = 1e6;
  const std::vector<Ring> region =
      geometry::RingBufferRegion({Square(offset, offset, 10)}, circle, 1, kUnbounded).value();
  EXPECT_NEAR(RegionArea(region), 100 + 40 + kUnitCircleArea, 1e-6);
}

// A ring through n points of a circle of radius 100, each `_skip` points on (n and `_skip`
// coprime): every side crosses 2 (_skip - 1) others.
Ring OneStrokeStar(int _n, int _skip) {
  Ring ring;
  for (int i = 0; i < _n; ++i) {
    const double angle = 2 * std::numbers::pi * i * _skip / _n;
    ring.push_back({100 * std::cos(angle), 100 * std::sin(angle)});
  }
  return ring;
}

TEST(RingBufferRegion, StarsCrossingMillionsOfTimesAnswerOrAreRefused) {
  // 400,000 crossings of the star's sides, 1.6 million pairs of its curves' segments to node:
  // answered, the disc the star fills grown by its band.
  TGIS_Topology engine;
  const std::unique_ptr<TGIS_Shape> grown =
      engine.MakeBuffer(Polygon({OneStrokeStar(1000, 401)}).get(), 1);
  ASSERT_TRUE(grown);
  EXPECT_EQ(engine.AbortReason(), gisTopologyAbortNone);
  const double area = ClockwiseArea(grown.get());
  EXPECT_GT(area, std::numbers::pi * 100 * 100);
  EXPECT_LT(area, std::numbers::pi * 101 * 101);
  // 10 million crossings: refused for the bound, not cut for minutes.
  for (const double distance : {1.0, -1.0}) {
    SCOPED_TRACE(distance);
    TGIS_Topology refusing;
    EXPECT_FALSE(refusing.MakeBuffer(Polygon({OneStrokeStar(5000, 2001)}).get(), distance));
    EXPECT_EQ(refusing.AbortReason(), gisTopologyAbortBudget);
  }
}

}  // namespace

namespace {

// A bow tie has no area: taken as clockwise, as GEOS takes it, its buffer is its right lobe's
// (GEOS's bounds 3.586 -1 11 11 at 1, 6.414 2.414 9 7.586 at -1), whichever corner it starts at
// and whichever way it runs (the left lobe's for the mirrored ties).
TEST(RingBufferRegion, ABowTieKeepsTheLobeGeosKeeps) {
  const struct {
    Ring ring;
    double distance;
    double xMin, xMax;
  } cases[] = {
      {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 1, 3.5857864376269, 11},
      {{{10, 0}, {0, 10}, {0, 0}, {10, 10}}, 1, 3.5857864376269, 11},
      {{{0, 10}, {10, 0}, {10, 10}, {0, 0}}, 1, -1, 6.4142135623731},
      {{{10, 10}, {0, 0}, {0, 10}, {10, 0}}, 1, -1, 6.4142135623731},
      {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, -1, 6.4142135623731, 9},
      {{{0, 10}, {10, 0}, {10, 10}, {0, 0}}, -1, 1, 3.5857864376269},
  };
  for (const auto& c : cases) {
    const std::vector<Ring> region =
        geometry::RingBufferRegion({c.ring}, geometry::BufferCircleTemplate(1, 9), c.distance,
                                   kUnbounded)
            .value();
    ASSERT_FALSE(region.empty());
    double xMin = 1e300, xMax = -1e300;
    for (const Ring& ring : region)
      for (const TGIS_Point& p : ring) xMin = std::min(xMin, p.X), xMax = std::max(xMax, p.X);
    EXPECT_NEAR(xMin, c.xMin, 1e-9) << c.ring[0].X << " " << c.ring[0].Y << " " << c.distance;
    EXPECT_NEAR(xMax, c.xMax, 1e-9) << c.ring[0].X << " " << c.ring[0].Y << " " << c.distance;
  }
}

TEST(RingBufferRegion, FarOffTheOriginIsTheSameRegionMoved) {
  // Shrunk, sides meeting at a shallow corner have offsets that pass each other's ends within
  // the noding's hair far off the origin: snapped there, each offset bent by the hair along its
  // whole length (the first region lost 4.2e-6, the others parted from GEOS's by 3.1e-7 and
  // 4.4e-7).
  struct Case {
    Ring local;
    double distance;
    TGIS_Point offset;
  };
  const Case cases[] = {
      {{{1.827433, -0.161497},
        {2.21463, 1.533337},
        {-0.145211, 1.88687},
        {-1.810281, 1.55113},
        {-2.944878, -0.171948},
        {-1.508903, -1.040435},
        {0.245813, -1.425571},
        {1.448792, -1.750353}},
       -0.059444,
       {-1e7, 3e7}},
      {{{2.22999, -0.087066},
        {0.930988, 0.793518},
        {-0.83221, 1.981528},
        {-1.268865, 0.780041},
        {-1.957894, -1.057813},
        {-0.037794, -1.944651},
        {1.066868, -2.00874}},
       -0.0418788,
       {1e6, -2e6}},
      {{{-1.030714, -1.508511},
        {3.896507, 0.586549},
        {1.4378085, 3.34621325},
        {0.586374, 1.677146}},
       -1.20804,
       {-1e7, 3e7}},
  };
  for (const Case& c : cases) {
    const std::vector<TGIS_Point> circle = geometry::BufferCircleTemplate(-c.distance, 9);
    const std::vector<Ring> near =
        geometry::RingBufferRegion({c.local}, circle, c.distance, kUnbounded).value();
    Ring far = c.local;
    for (TGIS_Point& p : far) p = {p.X + c.offset.X, p.Y + c.offset.Y};
    std::vector<Ring> moved =
        geometry::RingBufferRegion({far}, circle, c.distance, kUnbounded).value();
    for (Ring& ring : moved)
      for (TGIS_Point& p : ring) p = {p.X - c.offset.X, p.Y - c.offset.Y};
    EXPECT_NEAR(RegionArea(moved), RegionArea(near), 1e-7) << c.distance;
    EXPECT_LE(ApartArea(moved, near), 1e-7) << c.distance;
  }
}

}  // namespace

TEST(RingBufferRegion, ShrunkWithAHoleFarOffTheOrigin) {
  // The offsets of the outer ring's sides at a shallow corner cross a few millionths before the
  // corner's spike, beside its foot: far off the origin the crossing's rounded node fell beyond
  // the foot, the spike crossed the offset unnoded and the whole buffer was lost. GEOS (9
  // segments a quarter) gives 2.169185; its arcs are parted otherwise than ours.
  const Ring outer{{3.920097, 0.645226}, {3.733409, 1.08425},   {3.066636, 2.00579},
                   {2.386272, 1.546565}, {1.976626, 0.947621},  {1.999402, 0.246467},
                   {2.578401, -0.637074}, {3.112678, -0.393881}, {3.566138, 0.189678}};
  const Ring hole{{3.354257, 0.769232}, {3.146786, 1.031232}, {2.878938, 0.952503},
                  {2.9055, 0.614341},   {3.272558, 0.598707}};
  const double distance = -0.104055;
  const TGIS_Point offset{1e6, -2e6};
  const std::vector<TGIS_Point> circle = geometry::BufferCircleTemplate(-distance, 9);
  const std::vector<Ring> near =
      geometry::RingBufferRegion({outer, hole}, circle, distance, kUnbounded).value();
  std::vector<Ring> far{outer, hole};
  for (Ring& ring : far)
    for (TGIS_Point& p : ring) p = {p.X + offset.X, p.Y + offset.Y};
  std::vector<Ring> moved = geometry::RingBufferRegion(far, circle, distance, kUnbounded).value();
  for (Ring& ring : moved)
    for (TGIS_Point& p : ring) p = {p.X - offset.X, p.Y - offset.Y};
  EXPECT_NEAR(RegionArea(moved), 2.169185, 1e-4);
  EXPECT_LE(ApartArea(moved, near), 1e-7);
}
