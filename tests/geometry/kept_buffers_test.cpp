// The large working arrays each thread keeps between runs: handed out again for requests they
// hold, bounded, kept by the thread that frees them, and poisoned while kept.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "geometry/kept_blocks.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

using geometry::KeptBuffers;
using geometry::KeptVector;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Runs `_body` on a thread of its own, whose kept lists start empty whatever ran before.
template <typename Body>
void OnFreshThread(Body _body) {
  std::thread thread(_body);
  thread.join();
}

TEST(KeptBuffers, AFreedArrayServesTheNextRequestItHoldsWithoutWastingHalf) {
  OnFreshThread([] {
    EXPECT_EQ(KeptBuffers::KeptBytes(), 0u);
    const std::uint64_t* first = nullptr;
    {
      KeptVector<std::uint64_t> array(100000, 7);
      first = array.data();
    }
    const std::size_t kept = KeptBuffers::KeptBytes();
    EXPECT_GE(kept, 100000 * sizeof(std::uint64_t));
    struct Case {
      const char* name;
      std::size_t count;
      bool same;
    };
    const Case cases[] = {
        {"the same size", 100000, true},
        {"a little less", 99000, true},
        {"a little more than half", 51000, true},
        {"less than half", 49000, false},
        {"more", 100000 + 1024, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      KeptVector<std::uint64_t> array(c.count);
      EXPECT_EQ(array.data() == first, c.same);
      // A block handed out again holds what its new array was made with, not what it held.
      EXPECT_EQ(array.front(), 0u);
      EXPECT_EQ(array.back(), 0u);
    }
    // The larger one made last is kept as well; small arrays come from the heap as they are.
    const std::size_t both = KeptBuffers::KeptBytes();
    EXPECT_GT(both, kept);
    { KeptVector<std::uint64_t> small(KeptBuffers::kSmallest / sizeof(std::uint64_t) - 1); }
    EXPECT_EQ(KeptBuffers::KeptBytes(), both);
  });
}

TEST(KeptBuffers, AThreadKeepsAtMostTheBoundAndTheBlocksGivenLast) {
  OnFreshThread([] {
    // Room reserved, not filled: the test touches no more memory than it must.
    const auto reserved = [](std::size_t _count) {
      KeptVector<char> array;
      array.reserve(_count);
      return array;
    };
    const std::size_t count = 20 * kMiB;
    std::vector<KeptVector<char>> arrays;
    for (int k = 0; k < 5; ++k) arrays.push_back(reserved(count));
    const char* last = arrays.back().data();
    arrays.clear();  // the first freed first
    EXPECT_LE(KeptBuffers::KeptBytes(), KeptBuffers::kMostKept);
    EXPECT_GE(KeptBuffers::KeptBytes(), 3 * count);
    EXPECT_EQ(reserved(count).data(), last);
    // A block larger than the bound is never kept.
    static_cast<void>(reserved(KeptBuffers::kMostKept + 1));
    EXPECT_LE(KeptBuffers::KeptBytes(), KeptBuffers::kMostKept);
  });
}

TEST(KeptBuffers, AnArrayFreedOnAnotherThreadIsKeptThere) {
  OnFreshThread([] {
    auto array = std::make_unique<KeptVector<double>>(50000);
    const double* block = array->data();
    OnFreshThread([&] {
      array.reset();
      EXPECT_GE(KeptBuffers::KeptBytes(), 50000 * sizeof(double));
      const KeptVector<double> again(50000);
      EXPECT_EQ(again.data(), block);
    });
    // What the other thread kept went back to the heap when it ended (a leak check would
    // see it otherwise); this one kept nothing.
    EXPECT_EQ(KeptBuffers::KeptBytes(), 0u);
  });
}

#if defined(__SANITIZE_ADDRESS__)
TEST(KeptBuffers, KeptMemoryAndTheUnusedTailOfABlockArePoisoned) {
  OnFreshThread([] {
    const char* block = nullptr;
    {
      KeptVector<char> array(200000);
      block = array.data();
      EXPECT_FALSE(__asan_address_is_poisoned(block + 199999));
    }
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    const KeptVector<char> smaller(150000);
    ASSERT_EQ(smaller.data(), block);
    EXPECT_FALSE(__asan_address_is_poisoned(block + 149999));
    EXPECT_TRUE(__asan_address_is_poisoned(block + 150000));
  });
}
#endif

}  // namespace
