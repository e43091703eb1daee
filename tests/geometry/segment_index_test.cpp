#include "geometry/segment_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using geometry::IndexedSegment;
using geometry::SegmentIndex;
using Pairs = std::set<std::pair<std::size_t, std::size_t>>;

bool BoxesMeet(const IndexedSegment& _s, const IndexedSegment& _t, double _reach) {
  return std::min(_s.A.X, _s.B.X) - _reach <= std::max(_t.A.X, _t.B.X) &&
         std::min(_t.A.X, _t.B.X) <= std::max(_s.A.X, _s.B.X) + _reach &&
         std::min(_s.A.Y, _s.B.Y) - _reach <= std::max(_t.A.Y, _t.B.Y) &&
         std::min(_t.A.Y, _t.B.Y) <= std::max(_s.A.Y, _s.B.Y) + _reach;
}

// Chains of random walks (joined segments, turning now and then), with level, upright and
// zero-length steps, repeated segments and far outliers among them.
std::vector<IndexedSegment> RandomChains(std::mt19937_64& _random, int _count) {
  std::uniform_real_distribution<double> place(-100, 100), step(-3, 3), pick(0, 1);
  std::vector<IndexedSegment> out;
  TGIS_Point at{place(_random), place(_random)};
  for (int k = 0; k < _count; ++k) {
    const double kind = pick(_random);
    TGIS_Point to{at.X + step(_random), at.Y + step(_random)};
    if (kind < 0.05) to = at;
    else if (kind < 0.1) to.Y = at.Y;
    else if (kind < 0.15) to.X = at.X;
    else if (kind < 0.18) to = {to.X * 1e6, to.Y};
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
  for (const unsigned seed : {1U, 2U, 3U, 4U}) {
    std::mt19937_64 random(seed);
    const std::vector<IndexedSegment> segments = RandomChains(random, 700);
    for (const double reach : {0.0, 0.5}) {
      for (const std::size_t split : {std::size_t{0}, std::size_t{333}}) {
        Pairs expected;
        for (std::size_t s = 0; s < segments.size(); ++s)
          for (std::size_t t = s + 1; t < segments.size(); ++t)
            if ((split == 0 || (s < split && t >= split)) &&
                BoxesMeet(segments[s], segments[t], reach))
              expected.insert({s, t});
        const SegmentIndex index(segments, {split});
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
        EXPECT_EQ(found, expected) << "seed " << seed << " reach " << reach << " split " << split;
        EXPECT_EQ(visits, found.size()) << "a pair met twice";
      }
    }
  }
}

TEST(SegmentIndex, BoxSearchAndEarlyEnd) {
  std::mt19937_64 random(9);
  const std::vector<IndexedSegment> segments = RandomChains(random, 500);
  const SegmentIndex index(segments);
  std::set<std::size_t> found;
  EXPECT_TRUE(index.ForEachInBox(-10, -20, 30, 5, [&](std::size_t _s) {
    found.insert(_s);
    return true;
  }));
  std::set<std::size_t> expected;
  const IndexedSegment box{{-10, -20}, {30, 5}};
  for (std::size_t s = 0; s < segments.size(); ++s)
    if (BoxesMeet(segments[s], box, 0)) expected.insert(s);
  EXPECT_EQ(found, expected);
  ASSERT_FALSE(expected.empty());

  int visits = 0;
  EXPECT_FALSE(index.ForEachPair(0, [&](std::size_t, std::size_t) { return ++visits < 3; }));
  EXPECT_EQ(visits, 3);
  EXPECT_TRUE(SegmentIndex({}).ForEachPair(1, [](std::size_t, std::size_t) { return false; }));
}

}  // namespace
