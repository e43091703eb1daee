// Buffers and convex hulls: the pieces a buffer is made of and the plan by which they are
// merged, a line's outline drawn at once, buffers of every kind of shape, and hulls by gift
// wrapping.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "geometry/buffer_outline.h"
#include "geometry/buffer_pieces.h"
#include "geometry/union_on_list.h"
#include "geometry/winding_region.h"
#include "overlay_fixtures.h"
#include "relate_fixtures.h"
#include "tests/support/sweep_seed.h"

namespace {

using namespace geometry_test;

// The area of the 36-gon inscribed in the unit circle, as GEOS buffers a point with quadSegs 9.
constexpr double kUnitCircleArea = 3.12566719800475;

// A line's outline takes and gives working arrays.
geometry::KeptVector<TGIS_Point> Kept(const Ring& _ring) { return {_ring.begin(), _ring.end()}; }
Ring Plain(const geometry::KeptVector<TGIS_Point>& _ring) { return {_ring.begin(), _ring.end()}; }

std::set<std::pair<double, double>> PointSet(const Ring& _ring) {
  std::set<std::pair<double, double>> set;
  for (const TGIS_Point& p : _ring) set.insert({p.X, p.Y});
  return set;
}

TEST(BufferPieces, TheTemplateRunsCounterClockwiseFromBelowAndMirrorsExactly) {
  const auto t = geometry::BufferCircleTemplate(2, 9);
  ASSERT_EQ(t.size(), 36u);
  EXPECT_EQ(t[0], (TGIS_Point{0, -2}));
  EXPECT_NEAR(t[9].X, 2, 1e-15);
  EXPECT_NEAR(t[9].Y, 0, 1e-15);
  EXPECT_NEAR(t[18].X, 0, 1e-15);
  EXPECT_EQ(t[18].Y, 2);
  for (int i = 1; i < 18; ++i) {
    EXPECT_EQ(t[18 + i].X, -t[18 - i].X);
    EXPECT_EQ(t[18 + i].Y, t[18 - i].Y);
  }
  // The circle around a point runs the other way round: clockwise.
  const auto circle = geometry::BufferCircle(t, {10, 10});
  EXPECT_EQ(circle.front(), (TGIS_Point{10 + t[35].X, 10 + t[35].Y}));
  EXPECT_EQ(circle.back(), (TGIS_Point{10, 8}));
  EXPECT_LT(SignedArea(circle), 0);
}

TEST(BufferPieces, ASegmentOutlineRunsClockwiseAroundTheSegment) {
  const auto t = geometry::BufferCircleTemplate(1, 9);
  EXPECT_TRUE(geometry::BufferSegment(t, 1, {3, 3}, {3, 3}).empty());
  for (const TGIS_Point& end : {TGIS_Point{10, 0}, TGIS_Point{0, 10}, TGIS_Point{-7, 3},
                                TGIS_Point{0, -4}, TGIS_Point{5, -5}}) {
    const auto outline = geometry::BufferSegment(t, 1, {0, 0}, end);
    EXPECT_LT(SignedArea(outline), 0) << end;
    // The band along the segment, the half circle in front of its end, and a sliver of cap
    // behind its start when the normals fall between template points.
    const double length = GisPointDistance({0, 0}, end);
    EXPECT_GE(-SignedArea(outline), 2 * length + kUnitCircleArea / 2 - 1e-9) << end;
    EXPECT_LE(-SignedArea(outline), 2 * length + kUnitCircleArea / 2 + 0.2) << end;
  }
  // East: both normals fall on template points, so the rear cap is flat.
  const auto east = geometry::BufferSegment(t, 1, {0, 0}, {10, 0});
  EXPECT_EQ(east.size(), 23u);
  EXPECT_EQ(east[0], (TGIS_Point{0, -1}));
  EXPECT_EQ(east[3].Y, 1);
  EXPECT_EQ(east.back(), (TGIS_Point{10, -1}));
}

TEST(BufferPieces, PartsAreMergedInEqualChunksAndTheirResultsInGroupsOfFive) {
  const auto two = geometry::BufferChunks(1498);  // a ring of 1500 points
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].First, 0);
  EXPECT_EQ(two[0].Last, 749);
  EXPECT_EQ(two[1].First, 750);
  EXPECT_EQ(two[1].Last, 1498);
  EXPECT_EQ(geometry::BufferChunks(999).size(), 1u);
  EXPECT_EQ(geometry::BufferChunks(0).size(), 1u);
  EXPECT_TRUE(geometry::BufferChunks(-1).empty());
  const auto three = geometry::BufferChunks(2500);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three.back().Last, 2500);

  const auto groups = geometry::BufferGroups(12);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0], (std::vector<int>{11, 10, 9, 8, 7}));
  EXPECT_EQ(groups[1], (std::vector<int>{6, 5, 4, 3, 2}));
  EXPECT_EQ(groups[2], (std::vector<int>{1, 0}));
}

// The area of the union of a chain's pieces: the circle round its first point and each
// segment's outline, merged as the buffer merges them when no outline is drawn.
double PiecesArea(const Ring& _chain, const Ring& _template, double _r) {
  std::vector<std::unique_ptr<TGIS_Shape>> pieces;
  pieces.push_back(Polygon({geometry::BufferCircle(_template, _chain.front())}));
  for (std::size_t k = 0; k + 1 < _chain.size(); ++k)
    pieces.push_back(Polygon({geometry::BufferSegment(_template, _r, _chain[k], _chain[k + 1])}));
  std::vector<TGIS_Shape*> list;
  for (const auto& piece : pieces) list.push_back(piece.get());
  auto merged = geometry::UnionOnList(list);
  return merged ? ClockwiseArea(merged.get()) : 0;
}

TEST(BufferOutline, ASimpleOutlineBoundsTheUnionOfThePieces) {
  const auto t = geometry::BufferCircleTemplate(1, 9);
  Ring wave;
  for (int k = 0; k < 200; ++k) wave.push_back({k * 0.5, 5 * std::sin(k * 0.1)});
  struct Case {
    const char* name;
    Ring chain;
  };
  const Case cases[] = {
      {"straight, with a repeated point", {{0, 0}, {5, 0}, {5, 0}, {10, 0}}},
      {"right angle to the left", {{0, 0}, {10, 0}, {10, 10}}},
      {"right angle to the right", {{0, 0}, {10, 0}, {10, -10}}},
      {"zigzag", {{0, 0}, {4, 3}, {8, 0}, {12, 3}, {16, 0}}},
      {"wave", wave},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ring outline = Plain(geometry::BufferChainOutline(t, 1, Kept(c.chain)));
    ASSERT_FALSE(outline.empty());
    const double area = -SignedArea(outline);  // clockwise
    EXPECT_NEAR(area, PiecesArea(c.chain, t, 1), 1e-3 * area);
  }
  // A two-point line: the capsule with half the template's circle at either end.
  const Ring capsule = Plain(geometry::BufferChainOutline(t, 1, {{0, 0}, {10, 0}}));
  EXPECT_EQ(capsule.size(), 2u * 19u);
  EXPECT_NEAR(-SignedArea(capsule), 20 + kUnitCircleArea, 1e-12);
}

// A line and a distance, named.
struct ChainCase {
  const char* name;
  Ring chain;
  double r;
};

// Lines whose outline at the distance would not be a simple ring.
std::vector<ChainCase> NonSimpleChains() {
  return {
      {"turns straight back", {{0, 0}, {10, 0}, {5, 0}}, 1},
      {"hairpin narrower than the buffer", {{0, 0}, {10, 0}, {10, 1}, {0, 1}}, 1},
      {"ends near its start", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 1.5}}, 1},
      {"crosses itself", {{0, 0}, {10, 0}, {10, 10}, {5, -10}}, 1},
      {"short segments round a sharp inner turn", {{0, 0}, {1, 0}, {1, 1}}, 5},
  };
}

TEST(BufferOutline, OutlinesThatWouldNotBeSimpleAreLeftToTheMerge) {
  std::vector<ChainCase> cases = NonSimpleChains();
  cases.push_back({"one point", {{2, 2}, {2, 2}}, 1});
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto circle = geometry::BufferCircleTemplate(c.r, 9);
    EXPECT_TRUE(geometry::BufferChainOutline(circle, c.r, Kept(c.chain)).empty());
  }
}

TEST(BufferOutline, AnOutlineThatCrossesItselfWindsAroundTheUnionOfThePieces) {
  const auto t = geometry::BufferCircleTemplate(1, 9);
  Ring zigzag;
  for (int k = 0; k < 60; ++k) zigzag.push_back({k * 0.3, (k % 2) * 0.5});
  Ring spiral;
  for (int k = 0; k < 120; ++k) {
    const double angle = k * 0.2;
    spiral.push_back({0.4 * angle * std::cos(angle), 0.4 * angle * std::sin(angle)});
  }
  std::vector<ChainCase> cases = NonSimpleChains();
  cases.push_back({"zigzag lower than the distance", zigzag, 1});
  cases.push_back({"spiral tighter than the distance", spiral, 1});
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto circle = geometry::BufferCircleTemplate(c.r, 9);
    const Ring curve = Plain(geometry::BufferChainCurve(circle, c.r, Kept(c.chain)));
    ASSERT_FALSE(curve.empty());
    double area = 0;
    for (const Ring& ring : geometry::NonZeroWindingRegion({curve})) area -= SignedArea(ring);
    EXPECT_NEAR(area, PiecesArea(c.chain, circle, c.r), 1e-3 * area);
  }
  EXPECT_TRUE(geometry::BufferChainCurve(t, 1, {{2, 2}, {2, 2}}).empty());
}

TEST(MakeBuffer, DistanceZeroGivesADetachedCopy) {
  TGIS_Topology engine;
  auto line = Line({{{0, 0}, {3, 4}}});
  auto copy = engine.MakeBuffer(line.get(), 0);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->ShapeType(), gisShapeTypeArc);
  EXPECT_EQ(copy->Layer(), nullptr);
  EXPECT_EQ(PartsOf(*copy), PartsOf(*line));
  EXPECT_EQ(engine.MakeBuffer(nullptr, 1), nullptr);
}

TEST(MakeBuffer, APointGivesAClockwiseCircle) {
  auto point = Point(5, 5);
  for (const int quarter : {9, 0, -3}) {
    TGIS_Topology engine;
    auto circle = engine.MakeBuffer(point.get(), 1, quarter, false);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->ShapeType(), gisShapeTypePolygon);
    const auto rings = PartsOf(*circle);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0].size(), 36u);
    EXPECT_NEAR(SignedArea(rings[0]), -kUnitCircleArea, 1e-12);
  }
  TGIS_Topology engine;
  auto diamond = engine.MakeBuffer(point.get(), 1, 1, false);
  ASSERT_TRUE(diamond);
  EXPECT_EQ(PointSet(PartsOf(*diamond)[0]), PointSet({{5, 4}, {6, 5}, {5, 6}, {4, 5}}));
  EXPECT_EQ(engine.MakeBuffer(point.get(), -1), nullptr);
}

TEST(MakeBuffer, LinesGiveCapsulesAndLonePointsCircles) {
  TGIS_Topology engine;
  auto line = Line({{{0, 0}, {10, 0}}});
  auto capsule = engine.MakeBuffer(line.get(), 1);
  ASSERT_TRUE(capsule);
  ASSERT_EQ(capsule->GetNumParts(), 1);
  EXPECT_NEAR(ClockwiseArea(capsule.get()), 20 + kUnitCircleArea, 1e-9);
  const TGIS_Extent e = capsule->Extent();
  EXPECT_NEAR(e.XMin, -1, 1e-12);
  EXPECT_NEAR(e.XMax, 11, 1e-12);
  EXPECT_EQ(engine.MakeBuffer(line.get(), -1), nullptr);

  // A one-point part among others contributes its circle only.
  auto twoParts = Line({{{0, 0}, {10, 0}}, {{20, 20}}});
  auto both = engine.MakeBuffer(twoParts.get(), 1);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->GetNumParts(), 2);
  EXPECT_NEAR(ClockwiseArea(both.get()), 20 + 2 * kUnitCircleArea, 1e-9);

  auto points = MultiPoint({{0, 0}, {10, 0}, {10.5, 0}});
  auto circles = engine.MakeBuffer(points.get(), 1);
  ASSERT_TRUE(circles);
  EXPECT_EQ(circles->GetNumParts(), 2);
}

TEST(MakeBuffer, ALineCrossingItselfKeepsTheHoleOfItsLoop) {
  TGIS_Topology engine;
  // Out along the bottom, round a 10 by 10 loop and down across the start.
  auto curl = Line({{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, -10}}});
  auto buffered = engine.MakeBuffer(curl.get(), 1);
  ASSERT_TRUE(buffered);
  const std::vector<Ring> rings = PartsOf(*buffered);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_LT(SignedArea(rings[0]), 0);
  EXPECT_NEAR(SignedArea(rings[1]), 8 * 8, 1e-9);  // the loop's inside, 1 in from each side
  // Parts of a line that overlap are buffered as one area; one far away stays apart.
  auto parts = Line({{{0, 0}, {10, 0}}, {{5, -5}, {5, 5}}, {{30, 0}, {40, 0}}, {{50, 50}}});
  auto joined = engine.MakeBuffer(parts.get(), 1);
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->GetNumParts(), 3);
  EXPECT_NEAR(ClockwiseArea(joined.get()), (20 + kUnitCircleArea) * 3 - 4 + kUnitCircleArea, 1e-9);
}

// A segment so short that the squares of its sides underflow still has a direction: its
// buffer is the circle, not a ring through infinity.
TEST(MakeBuffer, ASegmentTooShortToSquareGivesItsCircle) {
  TGIS_Topology engine;
  auto tiny = Line({{{0, 0}, {1e-300, 1e-300}}});
  auto buffered = engine.MakeBuffer(tiny.get(), 1);
  ASSERT_TRUE(buffered);
  for (const Ring& ring : PartsOf(*buffered))
    for (const TGIS_Point& p : ring) ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
  // (its caps start square to the segment, between the template's points)
  EXPECT_GT(ClockwiseArea(buffered.get()), kUnitCircleArea);
  EXPECT_LT(ClockwiseArea(buffered.get()), std::numbers::pi);
}

// A line crossing itself thousands of times (its outline many times more) is buffered from its
// stretches merged two by two: the same region as its whole outline winds around.
TEST(MakeBuffer, AScribbleIsTheRegionItsWholeOutlineWindsAround) {
  std::mt19937_64 random(SweepSeed());
  std::uniform_real_distribution<double> place(0, 1000);
  Ring walk;
  for (int k = 0; k < 400; ++k) walk.push_back({place(random), place(random)});
  const std::vector<TGIS_Point> circle = geometry::BufferCircleTemplate(10, 9);
  const std::vector<geometry::KeptVector<TGIS_Point>> whole = geometry::NonZeroWindingRegion(
      std::vector<geometry::KeptVector<TGIS_Point>>{geometry::BufferChainCurve(circle, 10, Kept(walk))});
  double expected = 0;
  for (const auto& ring : whole) expected -= SignedArea(Plain(ring));
  TGIS_Topology engine;
  auto line = Line({walk});
  auto buffered = engine.MakeBuffer(line.get(), 10);
  ASSERT_TRUE(buffered);
  EXPECT_EQ(buffered->GetNumParts(), static_cast<int>(whole.size()));
  EXPECT_NEAR(ClockwiseArea(buffered.get()), expected, 1e-9 * expected);
}

// A scribble merged from stretches still rounds the slight bend where one stretch meets the
// next: with no point of the circle's template between the two sides' offsets, the whole outline
// cuts the corner by one chord, which lies outside both stretches' end caps.
TEST(MakeBuffer, AScribbleKeepsTheOuterCornerWhereItsStretchesMeet) {
  constexpr double kPi = std::numbers::pi;
  Ring walk;
  // A star whose every segment crosses most of the others, then out to a bend of 3 degrees to
  // the left at point 128, whose right normals (-88 and -85 degrees) enclose no template point.
  for (int k = 0; k < 127; ++k) {
    const double angle = 2 * kPi * 63 * k / 127;
    walk.push_back({100 * std::cos(angle), 100 * std::sin(angle)});
  }
  const TGIS_Point bend{200 + 300 * std::cos(2 * kPi / 180), 300 * std::sin(2 * kPi / 180)};
  walk.push_back({200, 0});
  walk.push_back(bend);
  walk.push_back({bend.X + 300 * std::cos(5 * kPi / 180), bend.Y + 300 * std::sin(5 * kPi / 180)});
  TGIS_Topology engine;
  auto line = Line({walk});
  auto buffered = engine.MakeBuffer(line.get(), 10, 9);
  ASSERT_TRUE(buffered);
  // Halfway between the normals the chord lies 0.99966 of the distance out, each cap's chord
  // 0.9992 or less.
  const double middle = -86.5 * kPi / 180;
  const auto out = [&](double _share) {
    return Point(bend.X + _share * 10 * std::cos(middle), bend.Y + _share * 10 * std::sin(middle));
  };
  EXPECT_TRUE(engine.Within(out(0.9995).get(), buffered.get()));
  EXPECT_FALSE(engine.Within(out(1.0005).get(), buffered.get()));
}

TEST(MakeBuffer, PolygonsGrowAndShrink) {
  TGIS_Topology engine;
  auto square = Polygon({Square(0, 0, 10)});
  auto grown = engine.MakeBuffer(square.get(), 1);
  ASSERT_TRUE(grown);
  EXPECT_NEAR(ClockwiseArea(grown.get()), 100 + 40 + kUnitCircleArea, 1e-9);
  auto shrunk = engine.MakeBuffer(square.get(), -1);
  ASSERT_TRUE(shrunk);
  EXPECT_NEAR(ClockwiseArea(shrunk.get()), 64, 1e-9);
  EXPECT_EQ(engine.MakeBuffer(square.get(), -6), nullptr);
  // A bow-tie repaired first.
  auto bowTie = Polygon({{{0, 0}, {2, 2}, {2, 0}, {0, 2}}});
  auto fixed = engine.MakeBuffer(bowTie.get(), 0.1, 9, true);
  ASSERT_TRUE(fixed);
  EXPECT_GT(ClockwiseArea(fixed.get()), 2);
}

TEST(MakeBuffer, LongRingsAndManyPartsBufferWhole) {
  TGIS_Topology engine;
  Ring ring;
  for (int k = 0; k < 1499; ++k) {
    const double angle = -2 * std::numbers::pi * k / 1499;
    ring.push_back({100 * std::cos(angle), 100 * std::sin(angle)});
  }
  auto circle = Polygon({ring});
  ASSERT_EQ(circle->GetPartSize(0), 1500);
  auto grown = engine.MakeBuffer(circle.get(), 1);
  ASSERT_TRUE(grown);
  EXPECT_EQ(grown->GetNumParts(), 1);
  const double inner = -SignedArea(ring);
  EXPECT_NEAR(ClockwiseArea(grown.get()), inner + 2 * std::numbers::pi * 100 + std::numbers::pi, 2);

  std::vector<Ring> squares;
  for (int k = 0; k < 12; ++k) squares.push_back(Square(10 * k, 0, 2));
  auto many = Polygon(squares);
  auto buffered = engine.MakeBuffer(many.get(), 1);
  ASSERT_TRUE(buffered);
  EXPECT_EQ(buffered->GetNumParts(), 12);
  EXPECT_NEAR(ClockwiseArea(buffered.get()), 12 * (4 + 8 + kUnitCircleArea), 1e-8);
}

TEST(MakeBuffer, AnAbortGivesNothing) {
  TGIS_Topology engine;
  int calls = 0;
  engine.SetOnBusy([&](void*, int, int, bool& _abort) {
    ++calls;
    _abort = true;
  });
  auto line = Line({{{0, 0}, {10, 0}, {10, 10}}});
  EXPECT_EQ(engine.MakeBuffer(line.get(), 1), nullptr);
  EXPECT_GT(calls, 0);
  calls = 0;
  auto square = Polygon({Square(0, 0, 10)});
  EXPECT_EQ(engine.MakeBuffer(square.get(), 1), nullptr);
  EXPECT_EQ(engine.MakeBuffer(square.get(), -1), nullptr);
  EXPECT_GT(calls, 0);
}

TEST(MakeBuffer, ProgressRunsForwardOverOneScaleAndEndsOnce) {
  // The merges of a lone point's circle and of a one-segment chunk have no share of their own;
  // they must neither restart the progress nor report its end before the buffer ends.
  TGIS_Topology engine;
  std::vector<std::pair<int, int>> calls;
  engine.SetOnBusy([&](void*, int _pos, int _end, bool&) { calls.emplace_back(_pos, _end); });
  auto line = Line({{{0, 0}, {10, 0}}, {{20, 20}}, {{30, 0}, {40, 0}, {40, 10}}});
  auto buffered = engine.MakeBuffer(line.get(), 1);
  ASSERT_TRUE(buffered);
  EXPECT_EQ(buffered->GetNumParts(), 3);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), std::make_pair(-1, -1));
  int last = 0;
  for (std::size_t k = 0; k + 1 < calls.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(calls[k].second, 3 * line->GetNumPoints());
    EXPECT_GE(calls[k].first, last);
    last = calls[k].first;
  }
}

TEST(MakeBuffer, ABufferOfNothingStillEndsItsProgress) {
  // A caller that opened a progress display on the first call closes it on the last one. A
  // shape whose coordinates the engine cannot compute with is refused before any progress.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::unique_ptr<TGIS_Shape> shape;
    bool refusedBeforeStarting;
  };
  Case cases[] = {
      {"empty multipoint", std::make_unique<TGIS_ShapeMultiPoint>(), false},
      {"point out of reach", Point(nan, nan), true},
      {"multipoint out of reach", MultiPoint({{nan, nan}, {nan, 1}}), true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGIS_Topology engine;
    std::vector<std::pair<int, int>> calls;
    engine.SetOnBusy([&](void*, int _pos, int _end, bool&) { calls.emplace_back(_pos, _end); });
    EXPECT_EQ(engine.MakeBuffer(c.shape.get(), 1), nullptr);
    if (c.refusedBeforeStarting) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), std::make_pair(-1, -1));
  }
}

TEST(ConvexHull, WrapsThePointsFromTheLowestCounterClockwise) {
  struct Case {
    const char* name;
    Ring points;
    Ring corners;
    bool sliver = false;  // an area that rounds to nothing
  };
  const Case cases[] = {
      {"square with inner and side points",
       {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}, {1, 0}},
       {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
      // From (2 2) both (1 1) and (0 0) lie at 225°: the farther is the corner.
      {"nearer point on the way to a corner",
       {{2, 0}, {2, 2}, {1, 1}, {0, 0}},
       {{2, 0}, {2, 2}, {0, 0}}},
      // Fewer than three corners: a point or a segment, never a ring without area.
      {"one point", {{3, 4}}, {{3, 4}}},
      {"one point twice", {{3, 4}, {3, 4}}, {{3, 4}}},
      {"points on one line", {{0, 0}, {3, 3}, {1, 1}, {3, 3}}, {{0, 0}, {3, 3}}},
      // In decimals on one line, but not as doubles: a rounding off it is a corner, as GEOS's
      // exact side test has it.
      {"a rounding off one line",
       {{-3.680401, 5.911876}, {-1.610263, 6.946945}, {0.459875, 7.982014}},
       {{-3.680401, 5.911876}, {-1.610263, 6.946945}, {0.459875, 7.982014}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGIS_Topology engine;
    auto points = MultiPoint(c.points);
    auto hull = engine.ConvexHull(points.get());
    ASSERT_TRUE(hull);
    const auto rings = PartsOf(*hull);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(PointSet(rings[0]), PointSet(c.corners));
    EXPECT_EQ(rings[0].size(), c.corners.size());
    const TGIS_ShapeType kinds[] = {gisShapeTypePoint, gisShapeTypePoint, gisShapeTypeArc};
    EXPECT_EQ(hull->ShapeType(),
              c.corners.size() < 3 ? kinds[c.corners.size()] : gisShapeTypePolygon);
    if (c.corners.size() > 2 && !c.sliver) {
      EXPECT_LT(SignedArea(rings[0]), 0) << "clockwise after the repair";
    }
  }
}

TEST(ConvexHull, TwoShapesAndEmptyOperands) {
  TGIS_Topology engine;
  auto square = Polygon({Square(0, 0, 2)});
  auto far = Point(5, 1);
  auto hull = engine.ConvexHull(square.get(), far.get());
  ASSERT_TRUE(hull);
  EXPECT_EQ(PointSet(PartsOf(*hull)[0]), PointSet({{0, 0}, {0, 2}, {2, 2}, {5, 1}, {2, 0}}));
  TGIS_ShapeMultiPoint empty;
  EXPECT_EQ(engine.ConvexHull(&empty, far.get()), nullptr);
  EXPECT_EQ(engine.ConvexHull(nullptr), nullptr);
}

}  // namespace
