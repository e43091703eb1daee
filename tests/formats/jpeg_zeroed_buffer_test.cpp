#include "formats/raster/jpeg/jpeg_zeroed_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

// Small buffers come from calloc, large ones from mappings of whole huge pages: either kind starts
// zero over its whole length, takes writes to its last value and starts zero again when reused.
TEST(JpegZeroedBuffer, EveryValueStartsZeroInSmallAndLargeBuffers) {
  for (const size_t count : {size_t{1}, size_t{1000}, (size_t{5} << 20) / 2 + 3}) {
    JpegZeroedBuffer<int16_t> buffer;
    EXPECT_TRUE(buffer.empty());
    for (int32_t use = 0; use < 2; ++use) {
      buffer.Assign(count);
      ASSERT_FALSE(buffer.empty());
      int16_t* values = buffer.data();
      EXPECT_TRUE(std::all_of(values, values + count, [](int16_t v) { return v == 0; })) << count;
      std::fill(values, values + count, int16_t{-1});
    }
    buffer.Release();
    EXPECT_TRUE(buffer.empty());
  }
}

// Two large buffers released together are both kept for reuse; whichever sizes ask for them
// next, each starts zero.
TEST(JpegZeroedBuffer, TwoLargeBuffersReusedInEitherOrderStartZero) {
  const size_t small = (size_t{9} << 20) / 2, large = size_t{7} << 20;
  for (int32_t round = 0; round < 3; ++round) {
    JpegZeroedBuffer<int16_t> first, second;
    first.Assign(round % 2 == 0 ? small : large);
    second.Assign(round % 2 == 0 ? large : small);
    for (auto* buffer : {&first, &second}) {
      const size_t count = buffer == &first ? (round % 2 == 0 ? small : large)
                                            : (round % 2 == 0 ? large : small);
      int16_t* values = buffer->data();
      EXPECT_TRUE(std::all_of(values, values + count, [](int16_t v) { return v == 0; }))
          << round << " " << count;
      std::fill(values, values + count, int16_t{-1});
    }
  }
}

TEST(JpegZeroedBuffer, ACountWhoseByteSizeWouldWrapIsRefused) {
  JpegZeroedBuffer<int32_t> buffer;
  EXPECT_THROW(buffer.Assign(SIZE_MAX / 2), std::bad_alloc);
  EXPECT_TRUE(buffer.empty());
}

}  // namespace
