// Repair, buffers and hulls against GEOS: self-crossing and overlapping rings repaired as
// GEOSMakeValid repairs them (the area between the two within 1e-9 of the bounding box), line
// and polygon buffers within 1e-3 of GEOS's area with quadSegs 9 (self-crossing rings buffered
// as they are given too, small ones within 1e-6; smooth lines, whose outline is drawn at once,
// also within 2e-3 by the area between the two; polygons with narrow gaps and
// thin spikes within 1e-4; lines whose outline crosses itself within 2e-4 by that area with 90
// points a quarter; lines whose segments all run along the circle template's directions within
// 1e-9, where the two place the same arc points), and hulls with GEOS's corners.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>
#include <sstream>
#include <utility>

#include "geometry/buffer_outline.h"
#include "geometry/buffer_pieces.h"
#include "geos_oracle_fixture.h"
#include "overlay_fixtures.h"
#include "random_shapes.h"
#include "relate_fixtures.h"
#include "tests/support/sweep_seed.h"

#ifdef CORVAXA_HAVE_GEOS
#include <geos_c.h>
#endif

namespace {

#ifdef CORVAXA_HAVE_GEOS

using namespace geometry_test;

class RepairOracle : public GeosOracleFixture, protected RandomShapes {
 protected:
  RepairOracle() : RandomShapes(56) {}
  GEOSCoordSequence* Sequence(const Ring& _points, bool _close) {
    const unsigned n = static_cast<unsigned>(_points.size() + (_close ? 1 : 0));
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(context, n, 2);
    for (unsigned i = 0; i < n; ++i) {
      const TGIS_Point& p = _points[i % _points.size()];
      GEOSCoordSeq_setXY_r(context, seq, i, p.X, p.Y);
    }
    return seq;
  }

  // The rings as one GEOS polygon: the first the shell, the others holes (valid or not).
  GEOSGeometry* AsPolygon(const std::vector<Ring>& _rings) {
    std::vector<GEOSGeometry*> holes;
    for (std::size_t r = 1; r < _rings.size(); ++r)
      holes.push_back(GEOSGeom_createLinearRing_r(context, Sequence(_rings[r], true)));
    return Keep(GEOSGeom_createPolygon_r(
        context, GEOSGeom_createLinearRing_r(context, Sequence(_rings[0], true)), holes.data(),
        static_cast<unsigned>(holes.size())));
  }

  // Each figure grown and shrunk by each distance covers GEOS's buffer's area within the
  // relative tolerance (our rings counted by even-odd). GEOS leaves out the curve of a ring of
  // fewer than 8 corners whose points all lie within the distance of it, as turned inside out,
  // on the ring's outer side too, and so grows some self-crossing rings into nothing: there ours
  // is held to GEOS's buffer of the same ring with corners put in its sides until it has 8 (too
  // many for that judgement) where they leave GEOS's curve as it is (WithCornersPutIn), and the
  // case is printed.
  void ExpectBufferAreasAsGeos(const std::vector<std::vector<Ring>>& _figures,
                               const std::vector<double>& _distances, double _relative) {
    for (std::size_t f = 0; f < _figures.size(); ++f)
      for (const double distance : _distances) {
        // A small figure's corners, every digit, to draw it again.
        std::ostringstream corners;
        corners.precision(17);
        for (const TGIS_Point& p : _figures[f][0])
          if (_figures[f][0].size() <= 8) corners << " (" << p.X << ", " << p.Y << ")";
        SCOPED_TRACE(testing::Message()
                     << "figure " << f << ", distance " << distance << corners.str());
        TGIS_Topology engine;
        auto ours = engine.MakeBuffer(Polygon(_figures[f]).get(), distance);
        GEOSGeometry* theirs = Keep(GEOSBuffer_r(context, AsPolygon(_figures[f]), distance, 9));
        ASSERT_TRUE(theirs);
        double expected = Area(theirs);
        if (expected == 0 && distance > 0) {
          std::vector<Ring> split = _figures[f];
          split[0] = WithCornersPutIn(split[0], distance, 8);
          ASSERT_FALSE(split[0].empty()) << "no side has room for a corner";
          expected = Area(Keep(GEOSBuffer_r(context, AsPolygon(split), distance, 9)));
          std::printf("GEOS grows figure %zu by %g into nothing; with corners put in its sides, %g\n",
                      f, distance, expected);
        }
        const double mine = ours ? Area(EvenOdd(PartsOf(*ours))) : 0;
        EXPECT_NEAR(mine, expected, _relative * std::max(expected, 1.0));
      }
  }

  // How far from `_b` towards `_c` the offsets of the sides from `_a` to `_b` and on to `_c`, at
  // distance `_r` on the inside of the turn at `_b`, cross; 0 where they do not reach each other
  // (GEOS then joins them through a notch to the corner).
  static double OffsetsCrossAt(const TGIS_Point& _a, const TGIS_Point& _b, const TGIS_Point& _c,
                               double _r) {
    const double inX = _b.X - _a.X;
    const double inY = _b.Y - _a.Y;
    const double outX = _c.X - _b.X;
    const double outY = _c.Y - _b.Y;
    const double turn = std::atan2(std::fabs(inX * outY - inY * outX), inX * outX + inY * outY);
    const double along = _r * std::tan(turn / 2);
    return along <= std::min(std::hypot(inX, inY), std::hypot(outX, outY)) ? along : 0;
  }

  // The ring with corners put in its sides until it has `_corners`, where GEOS's curve at
  // distance `_r` stays as it is: within the part of a side whose offset the curve keeps,
  // between the crossings with the neighbouring sides' offsets on the inside of each turn (a
  // corner put nearer a turn cuts the offset short of the crossing, and GEOS then draws a notch
  // to the corner instead), and only in sides whose ends lie a hundredth of the distance or more
  // from every other corner (GEOS drops a corner that near the one before it first; these stay).
  // Each side with room takes its share, the widest first, spread evenly over its room. Empty
  // when no side has room.
  static Ring WithCornersPutIn(const Ring& _ring, double _r, std::size_t _corners) {
    const std::size_t n = _ring.size();
    const auto apart = [&](std::size_t _k) {
      for (std::size_t j = 0; j < n; ++j)
        if (j != _k && std::hypot(_ring[j].X - _ring[_k].X, _ring[j].Y - _ring[_k].Y) < 0.01 * _r)
          return false;
      return true;
    };
    std::vector<std::pair<double, double>> room(n, {0.0, 0.0});
    std::vector<std::pair<double, std::size_t>> widest;
    for (std::size_t k = 0; k < n; ++k) {
      const TGIS_Point& a = _ring[k];
      const TGIS_Point& b = _ring[(k + 1) % n];
      const double from = OffsetsCrossAt(_ring[(k + n - 1) % n], a, b, _r);
      const double to =
          std::hypot(b.X - a.X, b.Y - a.Y) - OffsetsCrossAt(_ring[(k + 2) % n], b, a, _r);
      if (to > from && apart(k) && apart((k + 1) % n)) {
        room[k] = {from, to};
        widest.push_back({to - from, k});
      }
    }
    if (widest.empty()) return {};
    std::sort(widest.rbegin(), widest.rend());
    std::vector<std::size_t> count(n, 0);
    for (std::size_t e = 0; n + e < _corners; ++e) ++count[widest[e % widest.size()].second];
    Ring put;
    for (std::size_t k = 0; k < n; ++k) {
      const TGIS_Point& a = _ring[k];
      const TGIS_Point& b = _ring[(k + 1) % n];
      const double length = std::hypot(b.X - a.X, b.Y - a.Y);
      put.push_back(a);
      for (std::size_t j = 1; j <= count[k]; ++j) {
        const double t = (room[k].first + (room[k].second - room[k].first) *
                                              static_cast<double>(j) /
                                              static_cast<double>(count[k] + 1)) /
                         length;
        put.push_back({a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)});
      }
    }
    return put;
  }

  GEOSGeometry* AsLine(const Ring& _chain) {
    return Keep(GEOSGeom_createLineString_r(context, Sequence(_chain, false)));
  }

  // Our result's rings, which a repair leaves simple: outer rings and their holes by even-odd.
  GEOSGeometry* EvenOdd(const std::vector<Ring>& _rings) {
    GEOSGeometry* area = Keep(GEOSGeom_createEmptyPolygon_r(context));
    for (const Ring& ring : _rings) {
      if (ring.size() < 3) continue;
      GEOSGeometry* single = AsPolygon({ring});
      if (!GEOSisValid_r(context, single)) single = Keep(GEOSMakeValid_r(context, single));
      area = Keep(GEOSSymDifference_r(context, area, single));
    }
    return area;
  }

  double Area(const GEOSGeometry* _g) {
    double area = 0;
    GEOSArea_r(context, _g, &area);
    return area;
  }
};

TEST_F(RepairOracle, FixShapeAgreesWithMakeValid) {
  int compared = 0;
  for (int sample = 0; sample < 300; ++sample) {
    SCOPED_TRACE(testing::Message() << "sample " << sample);
    const double offset = sample % 2 ? 0 : 1e5;
    std::vector<Ring> rings;
    switch (sample % 3) {
      case 0: {  // a ring through random points: crossings everywhere
        Ring ring;
        for (int k = 0; k < Integer(4, 12); ++k)
          ring.push_back({offset + Uniform(0, 100), offset + Uniform(0, 100)});
        rings = {ring};
        break;
      }
      case 1:  // a shell and a "hole" that sticks out of it
        rings = {Star({offset, offset}, 30, 60, Integer(5, 20)),
                 Star({offset + Uniform(20, 60), offset}, 10, 40, Integer(3, 12))};
        break;
      default:  // a star with one spike crossing the rest
        rings = {Star({offset, offset}, 30, 60, Integer(6, 20))};
        rings[0].insert(rings[0].begin() + 2, {offset - 80, offset + Uniform(-10, 10)});
        break;
    }
    auto polygon = Polygon(rings);
    TGIS_Topology engine;
    auto fixed = engine.FixShapeCopy(polygon.get());
    ASSERT_TRUE(fixed);
    GEOSGeometry* theirs = Keep(GEOSMakeValid_r(context, AsPolygon(rings)));
    ASSERT_TRUE(theirs);
    GEOSGeometry* mine = EvenOdd(PartsOf(*fixed));
    const TGIS_Extent box = polygon->Extent();
    const double limit = 1e-9 * (box.XMax - box.XMin) * (box.YMax - box.YMin);
    EXPECT_LE(Area(Keep(GEOSSymDifference_r(context, mine, theirs))), limit)
        << "ours " << Area(mine) << " GEOS " << Area(theirs);
    ++compared;
  }
  EXPECT_EQ(compared, 300);
}

TEST_F(RepairOracle, BuffersAgreeWithGeosQuadSegs9) {
  for (int sample = 0; sample < 120; ++sample) {
    SCOPED_TRACE(testing::Message() << "sample " << sample);
    const double r = Uniform(0.5, 20);
    TGIS_Topology engine;
    GEOSGeometry* input = nullptr;
    std::unique_ptr<TGIS_Shape> shape;
    double dist = r;
    if (sample % 2 == 0) {  // a random walk, sometimes crossing itself
      Ring chain{{0, 0}};
      for (int k = 0; k < Integer(1, 60); ++k)
        chain.push_back({chain.back().X + Uniform(-20, 20), chain.back().Y + Uniform(-20, 20)});
      shape = Line({chain});
      input = AsLine(chain);
    } else {
      std::vector<Ring> rings{Star({0, 0}, 40, 100, Integer(3, 60))};
      if (sample % 8 >= 5) {  // with a hole, which a growing buffer shrinks
        rings.push_back(Star({0, 0}, 10, 35, Integer(3, 30)));
        std::reverse(rings[1].begin(), rings[1].end());
      }
      shape = Polygon(rings);
      input = AsPolygon(rings);
      if (sample % 4 == 1) dist = -r;
    }
    auto ours = engine.MakeBuffer(shape.get(), dist);
    GEOSGeometry* theirs = Keep(GEOSBuffer_r(context, input, dist, 9));
    ASSERT_TRUE(theirs);
    const double expected = Area(theirs);
    const double mine = ours ? Area(EvenOdd(PartsOf(*ours))) : 0;
    EXPECT_NEAR(mine, expected, 1e-3 * std::max(expected, 1.0)) << "distance " << dist;
  }
}

TEST_F(RepairOracle, PolygonsWithNarrowGapsAndSpikesBufferAsGeosDoes) {
  // Teeth and gaps narrower than twice the distance, holes nearer each other and their outer
  // ring than that, and a star of thin spikes: where the offset curves run over each other.
  const Ring comb{{0, 0},    {0, 10},  {1, 10}, {1, 2},  {1.5, 2}, {1.5, 10},
                  {2.5, 10}, {2.5, 2}, {3, 2},  {3, 10}, {4, 10},  {4, 0}};
  Ring spikes;
  for (int k = 0; k < 400; ++k) {
    const double angle = -2 * std::numbers::pi * k / 400;
    const double radius = k % 2 ? 100 : 60 + 30 * std::sin(k * 0.7);
    spikes.push_back({radius * std::cos(angle), radius * std::sin(angle)});
  }
  Ring holeA = Square(1, 1, 8);
  Ring holeB = Square(9.5, 1, 8);
  std::reverse(holeA.begin(), holeA.end());
  std::reverse(holeB.begin(), holeB.end());
  const std::vector<std::vector<Ring>> figures{
      {comb}, {spikes}, {Square(0, 0, 18.5), holeA, holeB}};
  ExpectBufferAreasAsGeos(figures, {0.2, 0.6, 3.0, -0.2, -0.6, -3.0}, 1e-4);
}

TEST_F(RepairOracle, SelfCrossingRingsBufferAsGeosDoes) {
  // One-stroke stars (each side crossing 2 (skip - 1) others, the middle wound over and over),
  // a bow-tie whose loops wind against each other, two overlapping squares (the second a hole
  // by its nesting) and closed random walks crossing themselves, grown and shrunk.
  const auto oneStroke = [](int _n, int _skip) {
    Ring ring;
    for (int i = 0; i < _n; ++i) {
      const double angle = 2 * std::numbers::pi * i * _skip / _n;
      ring.push_back({100 * std::cos(angle), 100 * std::sin(angle)});
    }
    return ring;
  };
  std::vector<std::vector<Ring>> figures;
  for (const auto& [n, skip] : std::vector<std::pair<int, int>>{
           {5, 2}, {7, 3}, {50, 13}, {50, 23}, {101, 40}, {200, 67}, {300, 149}, {500, 201}})
    figures.push_back({oneStroke(n, skip)});
  figures.push_back({{{0, 0}, {20, 20}, {20, 0}, {0, 20}}});
  figures.push_back({Square(0, 0, 10), Square(5, 5, 10)});
  figures.push_back({oneStroke(300, 100)});
  // Six walks the same on every run, and six more drawn from a fresh seed.
  const auto walks = [](RandomShapes& _random) {
    std::vector<std::vector<Ring>> drawn;
    for (int walk = 0; walk < 6; ++walk) {
      Ring ring{{0, 0}};
      for (int k = 0; k < _random.Integer(10, 300); ++k)
        ring.push_back(
            {ring.back().X + _random.Uniform(-40, 40), ring.back().Y + _random.Uniform(-40, 40)});
      drawn.push_back({ring});
    }
    return drawn;
  };
  for (auto& walk : walks(*this)) figures.push_back(std::move(walk));
  ExpectBufferAreasAsGeos(figures, {0.5, 3.0, -0.5, -3.0}, 1e-3);
  RandomShapes fresh(SweepSeed());
  ExpectBufferAreasAsGeos(walks(fresh), {0.5, 3.0, -0.5, -3.0}, 1e-3);
  // Walks with a loop winding against the ring, which parted from GEOS shrunk by 3 where the
  // curve ran in to the corners of its left turns (GEOS joins the offsets short of the corner).
  for (const unsigned seed : {3165827319u, 11403978u, 3695513287u}) {
    SCOPED_TRACE(testing::Message() << "walks of seed " << seed);
    RandomShapes once(seed);
    ExpectBufferAreasAsGeos(walks(once), {-3.0}, 1e-3);
  }
}

TEST_F(RepairOracle, SmallSelfCrossingRingsBufferAsGeosDoes) {
  // Rings of 4 to 8 random corners crossing themselves: where a loop winds against the ring,
  // GEOS's curve leaves out notches between its offsets that stop short of each other; a small
  // ring shrunk a little past what it holds has a curve turned inside out, and one whose box is
  // narrower than twice the distance keeps nothing; a corner next to the one before it goes
  // first. Fixed, the figure-eight with a notch at 2, rings of 5 and 7 corners whose curves
  // turn inside out, one of 6 corners whose box is too narrow at 3, one of 7 that GEOS grows
  // into nothing at 2, one with a corner 0.016 from the one before (seed 2926439330) and one of
  // 6 that GEOS grows into nothing at 2, whose side of 1.51 has its offset cross the one before
  // 1.26 along it, past a corner put in its middle (seed 1086892246); then rings drawn from a
  // fresh seed. The curve and its arcs are GEOS's: the areas agree within a millionth.
  std::vector<std::vector<Ring>> figures{
      {{{5.243, 1.733}, {9.459, 2.003}, {4.43, 2.43}, {5.059, 3.249}}},
      {{{3.327, 4.29}, {7.381, 5.108}, {6.363, 3.365}, {5.693, 5.922}, {8.997, 3.514}}},
      {{{6.98, 6.794},
        {1.403, 1.119},
        {0.468, 7.615},
        {8.421, 4.411},
        {1.837, 1.194},
        {0.205, 7.885},
        {4.358, 9.896}}},
      {{{9.389, 4.338}, {7.136, 4.006}, {2.056, 5.667}, {7.77, 2.942}, {6.981, 4.161},
        {7.137, 3.625}}},
      {{{9.096, 6.521},
        {3.734, 9.595},
        {4.905, 9.575},
        {5.078, 5.189},
        {6.937, 1.575},
        {3.978, 3.282},
        {8.494, 7.598}}},
      {{{0.88992280247503008, 3.9490070096551735},
        {0.75629155330584164, 0.06303138216627617},
        {3.1771954924083454, 7.9110825396667224},
        {8.5429587983961426, 0.96643148773441045},
        {8.5276000741202509, 0.97059214942608885},
        {3.8321231405853351, 8.2706555882655959}}},
      {{{5.0569766075320919, 3.8169074651203561},
        {3.8210770521105597, 2.9435648246817152},
        {6.9222966425881935, 7.78890061141594},
        {6.9489011358205772, 7.761665408042659},
        {4.0030126818633969, 7.4287977153556497},
        {4.3820568012439338, 7.8626972174556151}}},
  };
  // Half the drawn rings have a corner put next to one of theirs (as near as GEOS's
  // hundredth of the distance, within which it drops the corner first). Rings GEOS finds sound
  // are held to it elsewhere.
  RandomShapes fresh(SweepSeed());
  while (figures.size() < 400) {
    Ring ring;
    for (int corner = fresh.Integer(4, 8); corner > 0; --corner)
      ring.push_back({fresh.Uniform(0, 10), fresh.Uniform(0, 10)});
    if (fresh.Coin()) {
      const auto at = static_cast<std::size_t>(fresh.Integer(0, static_cast<int>(ring.size()) - 1));
      const TGIS_Point next{ring[at].X + fresh.Uniform(-0.03, 0.03),
                            ring[at].Y + fresh.Uniform(-0.03, 0.03)};
      ring.insert(ring.begin() + static_cast<std::ptrdiff_t>(at) + 1, next);
    }
    if (!GEOSisValid_r(context, AsPolygon({ring}))) figures.push_back({ring});
  }
  ExpectBufferAreasAsGeos(figures, {0.5, 2.0, -0.5, -3.0}, 1e-6);
}

TEST_F(RepairOracle, RingsRunningOverThemselvesBufferAsGeosDoes) {
  // Rings that wind more than once, or against themselves, with no clear crossing: traced over
  // again, running along their own sides, looping through one of their corners; and rings that
  // run out and back along themselves. Shrunk far enough, each is gone.
  const Ring triangle{{100, 0}, {-50, 86.6}, {-50, -86.6}};
  Ring hundredTimes;
  for (int k = 0; k < 100; ++k)
    hundredTimes.insert(hundredTimes.end(), triangle.begin(), triangle.end());
  Ring squareTwice = Square(0, 0, 10);
  squareTwice.insert(squareTwice.end(), squareTwice.begin(), squareTwice.end());
  const std::vector<std::vector<Ring>> figures{
      {hundredTimes},
      {squareTwice},
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {20, 0}, {20, 20}, {0, 20}}},
      {{{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}, {10, 5}, {10, 10}, {5, 10}}},
      {{{0, 0}, {30, 30}, {30, -30}, {0, 0}, {-15, 15}, {-15, -15}}},
      {{{0, 0}, {0, 10}, {5, 10}, {5, 20}, {5, 10}, {10, 10}, {10, 0}}},
      {{{0, 0}, {10, 0}, {20, 5}, {10, 0}}},
      {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 10}, {-5, 5}}},
  };
  ExpectBufferAreasAsGeos(figures, {0.5, 3.0, -0.5, -3.0, -60.0}, 1e-3);
}

TEST_F(RepairOracle, SmoothLinesDrawnAtOnceCoverWhatGeosCovers) {
  // Waves gentle enough (for most distances) that their outline is drawn at once rather than
  // merged; the region itself must agree with GEOS's, not only its area.
  int drawn = 0;
  for (int sample = 0; sample < 60; ++sample) {
    SCOPED_TRACE(testing::Message() << "sample " << sample);
    const double amplitude = Uniform(1, 50);
    const double frequency = Uniform(0.01, 0.2);
    const double step = Uniform(0.2, 3);
    const double r = Uniform(0.1, 4);
    const int count = Integer(2, 300);
    Ring chain;
    for (int k = 0; k < count; ++k)
      chain.push_back({k * step, amplitude * std::sin(k * frequency)});
    drawn += !geometry::BufferChainOutline(geometry::BufferCircleTemplate(r, 9), r,
                                           {chain.begin(), chain.end()})
                  .empty();
    TGIS_Topology engine;
    auto ours = engine.MakeBuffer(Line({chain}).get(), r);
    ASSERT_TRUE(ours);
    GEOSGeometry* mine = EvenOdd(PartsOf(*ours));
    GEOSGeometry* theirs = Keep(GEOSBuffer_r(context, AsLine(chain), r, 9));
    const double expected = Area(theirs);
    EXPECT_NEAR(Area(mine), expected, 1e-3 * expected) << "distance " << r;
    EXPECT_LE(Area(Keep(GEOSSymDifference_r(context, mine, theirs))), 2e-3 * expected)
        << "distance " << r;
  }
  EXPECT_GE(drawn, 30);
}

TEST_F(RepairOracle, SelfCrossingLinesCoverWhatGeosCovers) {
  // Lines whose outline crosses itself: zigzags tighter than the distance, spirals, coils that
  // run round several times and random walks. The region must agree with GEOS's, and where the
  // figure leaves clear holes (a coil's middle, a curl's loop) so must the count of outer rings
  // and holes.
  for (int sample = 0; sample < 80; ++sample) {
    SCOPED_TRACE(testing::Message() << "sample " << sample);
    Ring chain;
    double r = 1;
    bool clearHoles = false;
    switch (sample % 5) {
      case 0: {  // a zigzag whose teeth are lower than the distance
        const double amplitude = Uniform(0.2, 3);
        const double step = Uniform(0.1, 2);
        for (int k = 0; k < Integer(3, 400); ++k) chain.push_back({k * step, (k % 2) * amplitude});
        r = Uniform(amplitude, 4 * amplitude);
        break;
      }
      case 1: {  // a spiral whose turns may lie closer than twice the distance
        const double spacing = Uniform(1, 10);
        const int count = Integer(20, 600);
        for (int k = 0; k < count; ++k) {
          const double angle = k * 0.15;
          const double radius = spacing * angle / (2 * std::numbers::pi);
          chain.push_back({radius * std::cos(angle), radius * std::sin(angle)});
        }
        r = Uniform(0.1, spacing);
        break;
      }
      case 2: {  // a coil round a circle several times, its turns crossing each other
        const double radius = Uniform(20, 60);
        const int turns = Integer(2, 5);
        const int perTurn = Integer(12, 90);
        for (int k = 0; k <= turns * perTurn; ++k) {
          const double angle = 2 * std::numbers::pi * k / perTurn;
          const double rk = radius + 0.4 * std::sin(1.37 * angle);
          chain.push_back({rk * std::cos(angle), rk * std::sin(angle)});
        }
        r = Uniform(0.5, 4);
        clearHoles = true;
        break;
      }
      case 3: {  // a curl: out, round a loop and on across its own start
        const double size = Uniform(10, 40);
        chain = {{0, 0}, {2 * size, 0}, {2 * size, size}, {size, size}, {size, -size}};
        r = Uniform(0.5, size / 4);
        clearHoles = true;
        break;
      }
      default: {  // a random walk of many short steps
        chain = {{0, 0}};
        for (int k = 0; k < Integer(20, 300); ++k)
          chain.push_back({chain.back().X + Uniform(-5, 5), chain.back().Y + Uniform(-5, 5)});
        r = Uniform(0.2, 6);
        break;
      }
    }
    TGIS_Topology engine;
    auto ours = engine.MakeBuffer(Line({chain}).get(), r);
    ASSERT_TRUE(ours);
    GEOSGeometry* theirs = Keep(GEOSBuffer_r(context, AsLine(chain), r, 9));
    const double expected = Area(theirs);
    EXPECT_NEAR(Area(EvenOdd(PartsOf(*ours))), expected, 1e-3 * expected) << "distance " << r;
    // Outlines made mostly of arcs part from GEOS's by how each places its arc points; with 90
    // points a quarter that is a hundredth as much, and the regions themselves must agree.
    auto fine = engine.MakeBuffer(Line({chain}).get(), r, 90);
    ASSERT_TRUE(fine);
    GEOSGeometry* mine = EvenOdd(PartsOf(*fine));
    GEOSGeometry* fineTheirs = Keep(GEOSBuffer_r(context, AsLine(chain), r, 90));
    EXPECT_LE(Area(Keep(GEOSSymDifference_r(context, mine, fineTheirs))), 2e-4 * Area(fineTheirs))
        << "distance " << r;
    if (!clearHoles) continue;
    int outer = 0;
    int holes = 0;
    for (const Ring& ring : PartsOf(*ours)) (SignedArea(ring) < 0 ? outer : holes) += 1;
    int theirOuter = GEOSGetNumGeometries_r(context, theirs);
    int theirHoles = 0;
    for (int k = 0; k < theirOuter; ++k)
      theirHoles += GEOSGetNumInteriorRings_r(context, GEOSGetGeometryN_r(context, theirs, k));
    EXPECT_EQ(outer, theirOuter) << "distance " << r;
    EXPECT_EQ(holes, theirHoles) << "distance " << r;
  }
}

// Where every segment runs at a whole number of template steps (10 degrees with 9 points a
// quarter), the template's arc points are the very points GEOS places round each join and cap:
// the buffers must then agree to rounding, however the line crosses itself. Elsewhere the two
// place their arc points differently (ours on the template, GEOS's from each join's normals),
// which the looser bounds above allow for.
TEST_F(RepairOracle, LinesAlongTemplateDirectionsBufferExactlyAsGeosDoes) {
  for (int sample = 0; sample < 40; ++sample) {
    SCOPED_TRACE(testing::Message() << "sample " << sample);
    Ring chain{{0, 0}};
    for (int k = 0; k < Integer(1, 40); ++k) {
      const double angle = Integer(0, 35) * std::numbers::pi / 18;
      const double length = Uniform(1, 40);
      chain.push_back({chain.back().X + length * std::cos(angle),
                       chain.back().Y + length * std::sin(angle)});
    }
    const double r = Uniform(0.5, 8);
    TGIS_Topology engine;
    auto ours = engine.MakeBuffer(Line({chain}).get(), r);
    ASSERT_TRUE(ours);
    GEOSGeometry* mine = EvenOdd(PartsOf(*ours));
    GEOSGeometry* theirs = Keep(GEOSBuffer_r(context, AsLine(chain), r, 9));
    const double expected = Area(theirs);
    EXPECT_NEAR(Area(mine), expected, 1e-9 * expected) << "distance " << r;
    EXPECT_LE(Area(Keep(GEOSSymDifference_r(context, mine, theirs))), 1e-9 * expected)
        << "distance " << r;
  }
}

TEST_F(RepairOracle, HullsHaveGeosCorners) {
  for (int sample = 0; sample < 200; ++sample) {
    SCOPED_TRACE(testing::Message() << "sample " << sample);
    Ring points;
    const bool grid = sample % 2 == 0;  // on a coarse grid collinear points are the rule
    for (int k = 0; k < Integer(3, 40); ++k)
      points.push_back(
          grid ? TGIS_Point{static_cast<double>(Integer(0, 6)), static_cast<double>(Integer(0, 6))}
               : TGIS_Point{Uniform(-50, 50), Uniform(-50, 50)});
    std::vector<GEOSGeometry*> geos;
    for (const TGIS_Point& p : points)
      geos.push_back(GEOSGeom_createPointFromXY_r(context, p.X, p.Y));
    GEOSGeometry* multi = Keep(GEOSGeom_createCollection_r(context, GEOS_MULTIPOINT, geos.data(),
                                                           static_cast<unsigned>(geos.size())));
    GEOSGeometry* theirs = Keep(GEOSConvexHull_r(context, multi));
    if (GEOSGeomTypeId_r(context, theirs) != GEOS_POLYGON) continue;  // all on one line
    const GEOSCoordSequence* seq =
        GEOSGeom_getCoordSeq_r(context, GEOSGetExteriorRing_r(context, theirs));
    unsigned size = 0;
    GEOSCoordSeq_getSize_r(context, seq, &size);
    std::set<std::pair<double, double>> expected;
    for (unsigned i = 0; i + 1 < size; ++i) {
      double x = 0;
      double y = 0;
      GEOSCoordSeq_getXY_r(context, seq, i, &x, &y);
      expected.insert({x, y});
    }
    TGIS_Topology engine;
    auto shape = MultiPoint(points);
    auto hull = engine.ConvexHull(shape.get());
    ASSERT_TRUE(hull);
    std::set<std::pair<double, double>> mine;
    const std::vector<Ring> rings = PartsOf(*hull);
    for (const TGIS_Point& p : rings[0]) mine.insert({p.X, p.Y});
    EXPECT_EQ(mine, expected);
  }
}

#endif

}  // namespace
