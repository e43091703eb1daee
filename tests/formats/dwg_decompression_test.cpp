#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "formats/vector/dwg/dwg_decompress.h"

namespace {

std::vector<std::uint8_t> Decompress(std::vector<std::uint8_t> _input, std::size_t _outSize,
                                     bool* _complete = nullptr) {
  const auto size = static_cast<std::uint32_t>(_input.size());
  TDWG_Bits in(std::move(_input), 1018);
  std::vector<std::uint8_t> out(_outSize, 0);
  const bool complete = DwgDecompress2004(in, out, 0, size);
  if (_complete) *_complete = complete;
  return out;
}

TEST(DwgDecompression, LiteralsThenABackReference) {
  bool complete = false;
  EXPECT_EQ(Decompress({0x01, 0x61, 0x62, 0x63, 0x64, 0x22, 0x0C, 0x00, 0x11}, 8, &complete),
            (std::vector<std::uint8_t>{0x61, 0x62, 0x63, 0x64, 0x61, 0x62, 0x63, 0x64}));
  EXPECT_TRUE(complete);
}

TEST(DwgDecompression, TheEndOpcodeStopsBeforeTheAnnouncedSize) {
  // Four literals, the end, then bytes that would be literals were they read.
  EXPECT_EQ(Decompress({0x01, 1, 2, 3, 4, 0x11, 0x01, 9, 9, 9, 9}, 6),
            (std::vector<std::uint8_t>{1, 2, 3, 4, 0, 0}));
}

TEST(DwgDecompression, OffsetZeroRepeatsTheLastByte) {
  // Opcode 0x22 copies 4 bytes; offset bytes 00 00 mean offset 0 and no literals.
  EXPECT_EQ(Decompress({0x01, 1, 2, 3, 7, 0x22, 0x00, 0x00, 0x11}, 8),
            (std::vector<std::uint8_t>{1, 2, 3, 7, 7, 7, 7, 7}));
}

TEST(DwgDecompression, ShortCopyOpcodeCarriesItsLiteralCount) {
  // 0x41 copies (0x41 >> 4) - 1 = 3 bytes; with the next byte 0 the offset is 0, so the last
  // byte repeats; the opcode's two low bits bring one literal.
  EXPECT_EQ(Decompress({0x01, 1, 2, 3, 4, 0x41, 0x00, 0x09, 0x11}, 8),
            (std::vector<std::uint8_t>{1, 2, 3, 4, 4, 4, 4, 9}));
}

TEST(DwgDecompression, LongLiteralRunsCountZeroBytes) {
  // 0x00 then 0x01: 0x0F + 1 + 3 = 19 literals.
  std::vector<std::uint8_t> input = {0x00, 0x01};
  for (int i = 0; i < 19; ++i) input.push_back(static_cast<std::uint8_t>(i + 1));
  input.push_back(0x11);
  const std::vector<std::uint8_t> out = Decompress(input, 19);
  EXPECT_EQ(out.front(), 1);
  EXPECT_EQ(out.back(), 19);
}

TEST(DwgDecompression, DamagedPagesStopWithoutLeavingTheBuffer) {
  bool complete = true;
  // A copy from before the start of the buffer: the literals stay, the rest is zero.
  EXPECT_EQ(Decompress({0x01, 1, 2, 3, 4, 0x22, 0xFC, 0x00, 0x11}, 8, &complete),
            (std::vector<std::uint8_t>{1, 2, 3, 4, 0, 0, 0, 0}));
  EXPECT_FALSE(complete);
  // A copy longer than the room left.
  Decompress({0x01, 1, 2, 3, 4, 0x3F, 0x00, 0x00, 0x11}, 8, &complete);
  EXPECT_FALSE(complete);
  // More literals than the buffer holds.
  EXPECT_EQ(Decompress({0x05, 1, 2, 3, 4, 5, 6, 7, 8, 0x11}, 4, &complete),
            (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_FALSE(complete);
  // Input that ends inside a run of zero length bytes.
  Decompress({0x01, 1, 2, 3, 4, 0x20, 0x00, 0x00}, 64, &complete);
  EXPECT_FALSE(complete);
}

}  // namespace
