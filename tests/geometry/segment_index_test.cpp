#include "geometry/segment_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/sweep_seed.h"

namespace {

using geometry::IndexedSegment;
using geometry::SegmentIndex;
using Segments = geometry::KeptVector<IndexedSegment>;
using Pairs = std::set<std::pair<std::size_t, std::size_t>>;

bool BoxesMeet(const IndexedSegment& _s, const IndexedSegment& _t, double _reach) {
  return std::min(_s.A.X, _s.B.X) - _reach <= std::max(_t.A.X, _t.B.X) &&
         std::min(_t.A.X, _t.B.X) <= std::max(_s.A.X, _s.B.X) + _reach &&
         std::min(_s.A.Y, _s.B.Y) - _reach <= std::max(_t.A.Y, _t.B.Y) &&
         std::min(_t.A.Y, _t.B.Y) <= std::max(_s.A.Y, _s.B.Y) + _reach;
}

// Chains of random walks (joined segments, turning now and then), with level, upright and
// zero-length steps, repeated segments and far outliers among them.
Segments RandomChains(std::mt19937_64& _random, int _count) {
  std::uniform_real_distribution<double> place(-100, 100), step(-3, 3), pick(0, 1);
  Segments out;
  TGIS_Point at{place(_random), place(_random)};
  for (int k = 0; k < _count; ++k) {
    const double kind = pick(_random);
    TGIS_Point to{at.X + step(_random), at.Y + step(_random)};
    if (kind < 0.05)
      to = at;
    else if (kind < 0.1)
      to.Y = at.Y;
    else if (kind < 0.15)
      to.X = at.X;
    else if (kind < 0.18)
      to = {to.X * 1e6, to.Y};
    if (kind > 0.97 && !out.empty()) {
      out.push_back(out.back());
    } else {
      out.push_back({at, to});
    }
    // A new chain now and then.
    at = pick(_random) < 0.05 ? TGIS_Point{place(_random), place(_random)} : out.back().B;
  }
  return out;
}

TEST(SegmentIndex, FindsEveryPairOfNearBoxesOnce) {
  const unsigned first = SweepSeed();
  for (const unsigned seed : {first, first + 1, first + 2, first + 3}) {
    std::mt19937_64 random(seed);
    const Segments segments = RandomChains(random, 700);
    for (const double reach : {0.0, 0.5}) {
      for (const std::size_t split : {std::size_t{0}, std::size_t{333}}) {
        Pairs expected;
        for (std::size_t s = 0; s < segments.size(); ++s)
          for (std::size_t t = s + 1; t < segments.size(); ++t)
            if ((split == 0 || (s < split && t >= split)) &&
                BoxesMeet(segments[s], segments[t], reach))
              expected.insert({s, t});
        // Runs of the usual length, and the short runs of segments cut into pieces.
        for (const std::uint32_t runLength : {SegmentIndex::kRunLength, 1U, 2U}) {
          const SegmentIndex index(segments, {split}, runLength);
          Pairs found;
          std::size_t visits = 0;
          EXPECT_TRUE(index.ForEachPair(
              reach,
              [&](std::size_t _s, std::size_t _t) {
                ++visits;
                found.insert({_s, _t});
                return true;
              },
              split));
          EXPECT_EQ(found, expected) << "seed " << seed << " reach " << reach << " split " << split
                                     << " run length " << runLength;
          EXPECT_EQ(visits, found.size()) << "a pair met twice";
        }
      }
    }
  }
}

// The pairs an index must give, by comparing every two segments.
Pairs AllNearPairs(const Segments& _segments, double _reach, std::size_t _split) {
  Pairs expected;
  for (std::size_t s = 0; s < _segments.size(); ++s)
    for (std::size_t t = s + 1; t < _segments.size(); ++t)
      if ((_split == 0 || (s < _split && t >= _split)) &&
          BoxesMeet(_segments[s], _segments[t], _reach))
        expected.insert({s, t});
  return expected;
}

// Sets that give the tree several levels, crowded and overlapping nodes and long runs.
Segments HostileSet(int _kind, std::mt19937_64& _random) {
  std::uniform_real_distribution<double> place(0, 100), pick(0, 1);
  Segments out;
  switch (_kind) {
    case 0:  // one long random walk: hundreds of runs, a tree of three levels
      return RandomChains(_random, 3000);
    case 1:  // a comb: long level teeth all reaching across each other, joined by short steps
      for (int k = 0; k < 800; ++k) {
        const double y = k * 0.1;
        out.push_back({{0, y}, {100, y}});
        out.push_back({{100, y}, {100, y + 0.05}});
        out.push_back({{100, y + 0.05}, {0, y + 0.05}});
        out.push_back({{0, y + 0.05}, {0, y + 0.1}});
      }
      return out;
    case 2:  // a spiky star: runs of one segment, boxes overlapping their many neighbours
      for (int k = 0; k < 2000; ++k) {
        const double angle = k * 2 * 3.14159265358979 / 2000;
        const double r = k % 2 ? 80 + 20 * pick(_random) : 60 + 20 * pick(_random);
        out.push_back({{r * std::cos(angle), r * std::sin(angle)}, {}});
      }
      for (std::size_t k = 0; k < out.size(); ++k) out[k].B = out[(k + 1) % out.size()].A;
      return out;
    case 3:  // many copies of a few segments, and segments of no length
      for (int k = 0; k < 2000; ++k) {
        const TGIS_Point a{std::floor(place(_random) / 25), std::floor(place(_random) / 25)};
        out.push_back({a, k % 3 ? TGIS_Point{a.X + 1, a.Y} : a});
      }
      return out;
    default:  // a grid of level and upright lines cut into unit steps
      for (int line = 0; line < 40; ++line)
        for (int step = 0; step < 40; ++step) {
          out.push_back({{step * 1.0, line * 1.0}, {step + 1.0, line * 1.0}});
          out.push_back({{line * 1.0, step * 1.0}, {line * 1.0, step + 1.0}});
        }
      return out;
  }
}

TEST(SegmentIndex, PairsOfLargeAndHostileSetsMatchEveryPairCompared) {
  const struct {
    int Kind;
    double Reach;
    double SplitShare;  // of the segments below the split; 0 for none
    bool Broken;        // whether the runs are broken at the split
  } cases[] = {
      {0, 0, 0, false},    {0, 0.5, 0.5, true}, {0, 0.5, 0.37, false}, {1, 0, 0, false},
      {1, 0.5, 0.5, true}, {2, 0, 0, false},    {2, 1, 0.25, false},   {3, 0, 0, false},
      {3, 0.5, 0.5, true}, {4, 0, 0, false},    {4, 0.5, 0.3, false},
  };
  const unsigned seed = SweepSeed();
  for (const auto& c : cases) {
    std::mt19937_64 random(seed + static_cast<unsigned>(c.Kind));
    const Segments segments = HostileSet(c.Kind, random);
    const std::size_t split =
        c.SplitShare > 0
            ? std::max<std::size_t>(1, static_cast<std::size_t>(segments.size() * c.SplitShare))
            : 0;
    const SegmentIndex index(
        segments, c.Broken ? std::vector<std::size_t>{split} : std::vector<std::size_t>{});
    const Pairs expected = AllNearPairs(segments, c.Reach, split);
    Pairs found;
    std::size_t visits = 0;
    bool ordered = true;
    EXPECT_TRUE(index.ForEachPair(
        c.Reach,
        [&](std::size_t _s, std::size_t _t) {
          ++visits;
          ordered = ordered && _s < _t;
          found.insert({_s, _t});
          return true;
        },
        split));
    const std::string what = "kind " + std::to_string(c.Kind) + " reach " +
                             std::to_string(c.Reach) + " split " + std::to_string(split);
    EXPECT_TRUE(ordered) << what;
    EXPECT_EQ(visits, found.size()) << what << ": a pair met twice";
    EXPECT_EQ(found.size(), expected.size()) << what;
    EXPECT_TRUE(found == expected) << what;

    // Stopping at any visit, also deep inside the tree, ends the search there.
    ASSERT_GT(expected.size(), 10U) << what;
    for (const std::size_t stop : {std::size_t{1}, expected.size() / 3, expected.size()}) {
      std::size_t seen = 0;
      const bool went = index.ForEachPair(
          c.Reach, [&](std::size_t, std::size_t) { return ++seen < stop; }, split);
      EXPECT_FALSE(went) << what << " stop " << stop;
      EXPECT_EQ(seen, stop) << what;
    }
  }
}

TEST(SegmentIndex, BoxSearchAndEarlyEnd) {
  std::mt19937_64 random(SweepSeed());
  const Segments segments = RandomChains(random, 500);
  const SegmentIndex index(segments);
  // A box of 40 x 25 about a drawn corner, so that it never comes out empty.
  const TGIS_Point c = segments[segments.size() / 2].A;
  const IndexedSegment box{{c.X - 20, c.Y - 12.5}, {c.X + 20, c.Y + 12.5}};
  std::set<std::size_t> found;
  EXPECT_TRUE(index.ForEachInBox(box.A.X, box.A.Y, box.B.X, box.B.Y, [&](std::size_t _s) {
    found.insert(_s);
    return true;
  }));
  std::set<std::size_t> expected;
  for (std::size_t s = 0; s < segments.size(); ++s)
    if (BoxesMeet(segments[s], box, 0)) expected.insert(s);
  EXPECT_EQ(found, expected);
  ASSERT_FALSE(expected.empty());

  int visits = 0;
  EXPECT_FALSE(index.ForEachPair(0, [&](std::size_t, std::size_t) { return ++visits < 3; }));
  EXPECT_EQ(visits, 3);
  EXPECT_TRUE(SegmentIndex({}).ForEachPair(1, [](std::size_t, std::size_t) { return false; }));
}

// Searches along slanted, level and upright segments of chains: every segment whose box meets
// the box and that does not lie wholly beyond the distance on one side of the line is found, and
// none lying clearly beyond it.
void ExpectLineSearchFindsWhatComesNearTheLine(std::uint64_t _seed) {
  std::mt19937_64 random(_seed);
  const Segments segments = RandomChains(random, 3000);
  const SegmentIndex index(segments);
  std::uniform_real_distribution<double> place(-100, 100), size(0, 60), pick(0, 1);
  int leftOut = 0;
  for (int ask = 0; ask < 300; ++ask) {
    const TGIS_Point a{place(random), place(random)};
    const double kind = pick(random);
    TGIS_Point b{a.X + size(random), a.Y + (pick(random) < 0.5 ? 1 : -1) * size(random)};
    if (kind < 0.15)
      b.Y = a.Y;
    else if (kind < 0.3)
      b.X = a.X;
    if (a.X == b.X && a.Y == b.Y) continue;
    const double apart = pick(random) * 4;
    const IndexedSegment box{{std::min(a.X, b.X) - 1, std::min(a.Y, b.Y) - 1},
                             {std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1}};
    std::set<std::size_t> found;
    index.ForEachNearLine(box.A.X, box.A.Y, box.B.X, box.B.Y, a, b, apart, [&](std::size_t _s) {
      found.insert(_s);
      return true;
    });
    const double length = std::hypot(b.X - a.X, b.Y - a.Y);
    const auto side = [&](const TGIS_Point& _p) {
      return ((b.X - a.X) * (_p.Y - a.Y) - (b.Y - a.Y) * (_p.X - a.X)) / length;
    };
    for (std::size_t s = 0; s < segments.size(); ++s) {
      if (!BoxesMeet(segments[s], box, 0)) {
        EXPECT_FALSE(found.count(s)) << ask << " " << s;
        continue;
      }
      const double sa = side(segments[s].A);
      const double sb = side(segments[s].B);
      const double near = std::max(std::min(sa, sb), -std::max(sa, sb));
      if (near <= apart * (1 - 1e-9)) {
        EXPECT_TRUE(found.count(s)) << ask << " " << s;
      }
      if (near > apart * (1 + 1e-9) + 1e-9) {
        EXPECT_FALSE(found.count(s)) << ask << " " << s;
        ++leftOut;
      }
    }
  }
  EXPECT_GT(leftOut, 1000);
}

TEST(SegmentIndex, LineSearchFindsWhatComesNearTheLineAndLeavesOutWhatLiesBeside) {
  ExpectLineSearchFindsWhatComesNearTheLine(SweepSeed());
}

// Chains with vertices far out give runs and nodes boxes of huge reach; their middle less their
// reach once rounded past segments near the line, which the search then left out.
TEST(SegmentIndex, LineSearchKeepsNearSegmentsInBoxesOfHugeReach) {
  ExpectLineSearchFindsWhatComesNearTheLine(1897922884);
}

TEST(SegmentIndex, CoordinatesThatAreNoNumbersMeetNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  Segments segments;
  for (int k = 0; k < 200; ++k) {
    const double at = k % 3 == 0 ? nan : k % 3 == 1 ? inf : k;
    segments.push_back({{at, 0}, {-at, 1}});
  }
  segments.push_back({{0, 0}, {1, 1}});
  segments.push_back({{0, 1}, {1, 0}});
  const SegmentIndex index(segments);
  Pairs found;
  index.ForEachPair(0, [&](std::size_t _s, std::size_t _t) {
    found.insert({_s, _t});
    return true;
  });
  EXPECT_EQ(found.count({200, 201}), 1U);
  for (const auto& [s, t] : found)
    EXPECT_FALSE(std::isnan(segments[s].A.X) || std::isnan(segments[t].A.X));
}

}  // namespace

namespace {

// Clear crossings across a split (or among all segments) are counted up to one past the most
// asked for: a grid of level segments below the split and upright ones from it on, with one
// more upright segment lying apart and a level one lying along a level one below the split (no
// crossing) and crossing uprights on its own side (not counted across the split).
TEST(SegmentIndex, ClearCrossingsAreCountedUpToTheMost) {
  Segments segments;
  for (int k = 0; k < 10; ++k) segments.push_back({{0, k + 0.5}, {10, k + 0.5}});
  const std::size_t split = segments.size();
  for (int k = 0; k < 10; ++k) segments.push_back({{k + 0.5, 0}, {k + 0.5, 10}});
  segments.push_back({{20, 0}, {20, 3.5}});
  segments.push_back({{2, 0.5}, {8, 0.5}});
  const SegmentIndex index(segments);
  EXPECT_EQ(geometry::CountClearCrossings(index, 1e-6, split, 1000), 100u);
  EXPECT_EQ(geometry::CountClearCrossings(index, 1e-6, split, 40), 41u);
  // Crossings within the margin of an end are no clear ones.
  EXPECT_EQ(geometry::CountClearCrossings(index, 0.6, split, 1000), 64u);
  // Without a split every two segments count: the level segment along the first one crosses
  // six uprights.
  EXPECT_EQ(geometry::CountClearCrossings(index, 1e-6, 0, 1000), 106u);
}

}  // namespace

namespace {

// Few segments are read pair by pair instead of through the index: both ways agree on random
// short rings on a small grid (corners repeated, edges along each other, rings crossing
// themselves, crossings near other segments), at margins from none to a cell.
TEST(SegmentIndex, FewSegmentsFindTheClearCrossingsTheIndexFinds) {
  std::mt19937_64 random(SweepSeed());
  std::uniform_int_distribution<int> cell(0, 6), corners(3, 30);
  const double margins[] = {1e-9, 0.1, 0.5, 1.0};
  int crossing = 0;
  for (int k = 0; k < 2000; ++k) {
    Segments segments;
    const int count = corners(random);
    TGIS_Point first{double(cell(random)), double(cell(random))};
    TGIS_Point last = first;
    for (int c = 1; c < count; ++c) {
      const TGIS_Point next{double(cell(random)), double(cell(random))};
      segments.push_back({last, next});
      last = next;
    }
    segments.push_back({last, first});
    for (const double margin : margins) {
      const bool indexed = geometry::FindClearCrossing(SegmentIndex(segments), margin).has_value();
      EXPECT_EQ(geometry::HasClearCrossing(segments, margin), indexed) << k << " " << margin;
      crossing += indexed ? 1 : 0;
    }
  }
  EXPECT_GT(crossing, 100);
}

}  // namespace
