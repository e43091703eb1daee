#include "foundation/bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/pixel_capabilities.h"

namespace {

// Two bytes of padding, then little-endian fields: word 0x1234, int32 -2, uint32 0xDEADBEEF,
// double 1.5, single -0.25.
std::vector<uint8_t> Sample() {
  return {0xAA, 0xBB,                                      // padding before the view
          0x34, 0x12,                                      // word
          0xFE, 0xFF, 0xFF, 0xFF,                          // int32 -2
          0xEF, 0xBE, 0xAD, 0xDE,                          // uint32
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,  // double 1.5
          0x00, 0x00, 0x80, 0xBE};                         // single -0.25
}

TEST(Bytes, ReadsLittleEndianValuesRelativeToTheViewStart) {
  std::vector<uint8_t> mem = Sample();
  const TGIS_Bytes view(mem.data(), 2, static_cast<int32_t>(mem.size()));
  EXPECT_EQ(view.ReadByte(0), 0x34);
  EXPECT_EQ(view.ReadWord(0), 0x1234);
  EXPECT_EQ(view.ReadInt32(2), -2);
  EXPECT_EQ(view.ReadUInt32(6), 0xDEADBEEFu);
  EXPECT_EQ(view.ReadDouble(10), 1.5);
  EXPECT_EQ(view.ReadSingle(18), -0.25f);
  EXPECT_EQ(view.ReadInt32(1), static_cast<int32_t>(0xFFFFFE12));  // unaligned read
}

TEST(Bytes, WritesRoundTripInLittleEndian) {
  std::vector<uint8_t> mem(16, 0);
  TGIS_Bytes view(mem.data(), 4, 16);
  view.WriteInt32(0, -123456);
  view.WriteDouble(4, -2.75);
  EXPECT_EQ(mem[4], 0xC0);  // -123456 = 0xFFFE1DC0, low byte first
  EXPECT_EQ(mem[7], 0xFF);
  EXPECT_EQ(view.ReadInt32(0), -123456);
  EXPECT_EQ(view.ReadDouble(4), -2.75);
}

TEST(Bytes, CopyToNeverReadsPastTheView) {
  struct Case {
    int32_t pos, size, srcOffset, count, dstOffset;
    std::vector<uint8_t> expected;  // destination of 8 bytes prefilled with 0xEE
  };
  const uint8_t E = 0xEE;
  const std::vector<Case> cases = {
      {0, 4, 0, 3, 0, {1, 2, 3, E, E, E, E, E}},    // fewer than the view holds
      {0, 4, 0, 100, 0, {1, 2, 3, 4, E, E, E, E}},  // count larger than the view
      {2, 6, 0, 100, 1, {E, 3, 4, 5, 6, E, E, E}},  // view starting inside the block
      {2, 6, 3, 100, 0, {6, E, E, E, E, E, E, E}},  // source offset shortens what is left
      {2, 6, 4, 100, 0, {E, E, E, E, E, E, E, E}},  // nothing left at the source offset
      {3, 3, 0, 5, 0, {E, E, E, E, E, E, E, E}},    // view of length 0
      {0, 4, 0, 0, 0, {E, E, E, E, E, E, E, E}},    // count 0
      {0, 4, 0, -1, 0, {E, E, E, E, E, E, E, E}},   // negative count
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 8> src = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> dst(8, E);
    TGIS_Bytes(src.data(), c.pos, c.size).CopyTo(dst.data(), c.dstOffset, c.srcOffset, c.count);
    EXPECT_EQ(dst, c.expected) << "pos " << c.pos << " size " << c.size << " src " << c.srcOffset
                               << " count " << c.count;
  }
}

TEST(PixelCapabilities, CopyHoldsTheSameValuesIndependently) {
  const TGIS_PixelCapabilities caps(pf8bit, true, 7, gisCompressionTypeLZW);
  const auto copy = caps.CreateCopy();
  ASSERT_NE(copy.get(), &caps);
  EXPECT_EQ(copy->PixelFormat(), pf8bit);
  EXPECT_TRUE(copy->GrayScale());
  EXPECT_EQ(copy->Subformat(), 7);
  EXPECT_EQ(copy->Compression(), gisCompressionTypeLZW);
}

}  // namespace
