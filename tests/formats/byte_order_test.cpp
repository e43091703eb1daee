/*
 * Pins two 32-bit swaps at compile time and at run time: one reverses all four bytes, the other
 * only those within each 16-bit half.
 */
#include "formats/raster/byte_order.h"

#include <gtest/gtest.h>

TEST(ByteOrder, SwapsAllFourBytesOrTheBytesOfEachHalf) {
  // Bytes 11 22 33 44, lowest first.
  static_assert(GisSwapBytes32(0x44332211u) == 0x11223344u);
  static_assert(GisSwapWordBytes(0x44332211u) == 0x33441122u);
  EXPECT_EQ(GisSwapBytes32(0x04030201u), 0x01020304u);
  EXPECT_EQ(GisSwapWordBytes(0x04030201u), 0x03040102u);
  EXPECT_EQ(GisSwapBytes32(GisSwapBytes32(0xDEADBEEFu)), 0xDEADBEEFu);
}
