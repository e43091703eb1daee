// The stable sort of short lists (rings by area, descriptors by angle): the order the library's
// stable sort gives, ties kept in their order, on both sides of the length where it hands over.

#include "geometry/short_stable_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "tests/support/sweep_seed.h"

namespace {

TEST(StableSortShort, OrdersAsTheLibrarysStableSortAtEveryLength) {
  using Entry = std::pair<int, int>;  // key, first position
  const auto byKey = [](const Entry& _a, const Entry& _b) { return _a.first < _b.first; };
  std::mt19937_64 random(SweepSeed());
  for (int length = 0; length <= 40; ++length)
    for (const int keys : {1, 3, 1000}) {
      std::vector<Entry> entries;
      for (int i = 0; i < length; ++i)
        entries.emplace_back(static_cast<int>(random() % static_cast<unsigned>(keys)), i);
      std::vector<Entry> expected = entries;
      std::stable_sort(expected.begin(), expected.end(), byKey);
      geometry::StableSortShort(entries.begin(), entries.end(), byKey);
      ASSERT_EQ(entries, expected) << "length " << length << ", keys " << keys;
    }
}

}  // namespace
