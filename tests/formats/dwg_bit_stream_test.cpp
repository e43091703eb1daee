#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "formats/vector/dwg/dwg_bits.h"
#include "formats/vector/dwg/dwg_handle_refs.h"

namespace {

// A buffer from a string of 0 and 1 (other characters are ignored), padded with zero bits to whole
// bytes.
TDWG_Bits FromBitText(const std::string& _text, std::uint32_t _version = kDwg2000) {
  std::vector<std::uint8_t> bytes;
  int n = 0;
  for (const char c : _text) {
    if (c != '0' && c != '1') continue;
    if (n % 8 == 0) bytes.push_back(0);
    if (c == '1') bytes.back() |= static_cast<std::uint8_t>(0x80 >> (n % 8));
    ++n;
  }
  return TDWG_Bits(bytes, _version);
}

TDWG_Bits FromBytes(std::vector<std::uint8_t> _bytes, std::uint32_t _version = kDwg2000) {
  return TDWG_Bits(std::move(_bytes), _version);
}

TEST(DwgBitStream, BitCodedNumbersFollowTheirPrefix) {
  struct Case {
    const char* bits;
    std::uint32_t bs, bl;
  };
  const Case cases[] = {
      {"00 00000001 00000001 00000010 00000011", 257, 0x03020101},  // raw, low byte first
      {"01 11111111", 255, 255},                                    // RC, unsigned
      {"10", 0, 0},
      {"11", 256, 256},
  };
  for (const Case& c : cases) {
    TDWG_Bits bs = FromBitText(c.bits);
    EXPECT_EQ(bs.ReadBS(), c.bs) << c.bits;
    TDWG_Bits bl = FromBitText(c.bits);
    EXPECT_EQ(bl.ReadBL(), c.bl) << c.bits;
  }

  TDWG_Bits bd = FromBitText("01 10 11");
  EXPECT_EQ(bd.ReadBD(), 1.0);
  EXPECT_EQ(bd.ReadBD(), 0.0);
  EXPECT_TRUE(std::isnan(bd.ReadBD()));

  TDWG_Bits rd = FromBytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F});
  EXPECT_EQ(rd.ReadRD(), 1.5);
}

TEST(DwgBitStream, DefaultedDoubleReplacesLowBytesOfTheDefault) {
  const double deflt = 1.0;  // 00 00 00 00 00 00 F0 3F
  TDWG_Bits keep = FromBitText("00");
  EXPECT_EQ(keep.ReadDD(deflt), 1.0);

  // Prefix 1: bytes 0-3 become 01 02 03 04.
  TDWG_Bits low = FromBitText("01 00000001 00000010 00000011 00000100");
  const double lowValue = low.ReadDD(deflt);
  std::uint64_t image;
  std::memcpy(&image, &lowValue, 8);
  EXPECT_EQ(image, 0x3FF0000004030201ull);

  // Prefix 2: bytes 4 and 5 first (AA BB), then bytes 0-3.
  TDWG_Bits mid = FromBitText("10 10101010 10111011 00000001 00000010 00000011 00000100");
  const double midValue = mid.ReadDD(deflt);
  std::memcpy(&image, &midValue, 8);
  EXPECT_EQ(image, 0x3FF0BBAA04030201ull);

  TDWG_Bits full = FromBitText(
      "11 00000000 00000000 00000000 00000000 00000000 00000000 "
      "11111000 00111111");
  EXPECT_EQ(full.ReadDD(deflt), 1.5);
}

TEST(DwgBitStream, ModularNumbers) {
  TDWG_Bits a = FromBytes({0x82, 0x01});
  EXPECT_EQ(a.ReadMC(), 130);
  TDWG_Bits b = FromBytes({0x41});
  EXPECT_EQ(b.ReadMC(), -1);
  TDWG_Bits c = FromBytes({0x80, 0x80, 0x80, 0x80, 0x05});
  EXPECT_EQ(c.ReadMC(), 0);
  EXPECT_EQ(c.offset, 4u);  // the four continuation bytes stay consumed

  TDWG_Bits ms = FromBytes({0x01, 0x80, 0x01, 0x00});
  EXPECT_EQ(ms.ReadMS(), 32769u);
  TDWG_Bits longMs = FromBytes({0x00, 0x80, 0x00, 0x80, 0x00});
  EXPECT_EQ(longMs.ReadMS(), 0u);
}

TEST(DwgBitStream, Handles) {
  TDWG_Bits h = FromBytes({0x51, 0x1F});
  const TDWG_Handle one = h.ReadH();
  EXPECT_EQ(one.code, 5);
  EXPECT_EQ(one.count, 1);
  EXPECT_EQ(one.value, 31u);

  TDWG_Bits longH = FromBytes({0x05, 1, 2, 3, 4, 5, 0x77});
  const TDWG_Handle five = longH.ReadH();
  EXPECT_EQ(five.count, 5);
  EXPECT_EQ(five.value, 0u);
  EXPECT_EQ(longH.ReadRC(), 0x77);
}

TEST(DwgBitStream, HandleReferencesAreMadeAbsoluteAgainstTheirOwner) {
  struct Case {
    std::uint8_t code;
    std::uint32_t value, owner, absolute;
  };
  const Case cases[] = {
      {6, 99, 0x20, 0x21},
      {8, 0, 0x20, 0x1F},
      {10, 5, 0x20, 0x25},
      {12, 3, 0x20, 0x1D},
      {8, 0, 0, 0},
      {12, 0x21, 0x20, 0},
      {4, 0x1234, 0x20, 0x1234},
      {10, 0x7FFFFFF0, 0x20, 0},
  };
  for (const Case& c : cases) {
    TDWG_Handle ref;
    ref.code = c.code;
    ref.value = c.value;
    EXPECT_EQ(DwgAbsoluteHandle(ref, c.owner), c.absolute) << int(c.code) << " " << c.value;
  }

  // Without an owner (header variables) every code keeps its value.
  TDWG_HandleRefList refs;
  TDWG_Bits bits = FromBytes({0x61, 0x05, 0xC1, 0x03});
  EXPECT_EQ(refs.ReadHandleRef(bits, nullptr)->absoluteRef, 5u);
  TDWG_Handle owner;
  owner.value = 0x20;
  EXPECT_EQ(refs.ReadHandleRef(bits, &owner)->absoluteRef, 0x1Du);
  EXPECT_EQ(refs.Items().size(), 2u);
}

TEST(DwgBitStream, TextsStopAtZeroAndAreTrimmed) {
  // BS prefix 1 (one byte length 4), then the bytes.
  TDWG_Bits ab = FromBitText("01 00000100 01000001 01000010 00000000 01000011");
  EXPECT_EQ(ab.ReadTV(), "AB");
  TDWG_Bits spaced = FromBitText("01 00000100 00100000 00100000 01000001 00100000");
  EXPECT_EQ(spaced.ReadTV(), "A");
  // 0xE9 is e acute in the system code page 1252.
  TDWG_Bits accent = FromBitText("01 00000001 11101001");
  EXPECT_EQ(accent.ReadTV(), "\xC3\xA9");
}

TEST(DwgBitStream, ColoursByRelease) {
  // BS prefix 1 index 5.
  TDWG_Bits r2000 = FromBitText("01 00000101", kDwg2000);
  const TDWG_Color c2000 = r2000.ReadCMC();
  EXPECT_EQ(c2000.index(), 5);
  EXPECT_EQ(c2000.m(), 0xC3);

  // 2004: BS 0, BL prefix 0 = C2 01 02 03 (little-endian), flags 3, then two texts "X" and "Y",
  // then a marker byte.
  TDWG_Bits r2004 = FromBitText(
      "10 00 00000011 00000010 00000001 11000010 00000011"
      " 01 00000001 01011000 01 00000001 01011001 10101010",
      kDwg2004);
  const TDWG_Color c2004 = r2004.ReadCMC();
  EXPECT_EQ(c2004.m(), 0xC2);
  EXPECT_EQ(c2004.r(), 3);
  EXPECT_EQ(c2004.b(), 1);
  EXPECT_EQ(r2004.ReadRC(), 0xAA);  // both texts were consumed
}

TEST(DwgBitStream, ThicknessAndExtrusionShortFormsFrom2000) {
  TDWG_Bits r2000 = FromBitText("1 1", kDwg2000);
  EXPECT_EQ(r2000.ReadBT(), 0.0);
  const TDWG_3D e = r2000.ReadBE();
  EXPECT_EQ(e.z, 1.0);
  TDWG_Bits r14 = FromBitText("01 10 10 01", kDwgR14);
  EXPECT_EQ(r14.ReadBT(), 1.0);
  const TDWG_3D e14 = r14.ReadBE();
  EXPECT_EQ(e14.x, 0.0);
  EXPECT_EQ(e14.z, 1.0);
}

TEST(DwgBitStream, ReadingAtTheEndStaysOnTheLastBitAndIsRecorded) {
  TDWG_Bits bits = FromBytes({0x00, 0xB5});  // 1011 0101
  bits.SkipBits(11);                         // last byte, bit 3
  EXPECT_EQ(bits.RemainingBits(), 5u);
  EXPECT_FALSE(bits.PastEnd());
  EXPECT_EQ(bits.ReadRC(), 0xA8);  // 10101 then three zero bits
  EXPECT_TRUE(bits.PastEnd());
  EXPECT_EQ(bits.offset, 1u);
  EXPECT_EQ(bits.bits, 7);
  EXPECT_EQ(bits.RemainingBits(), 0u);

  // Consuming exactly the last bit is no overrun; the next read is.
  TDWG_Bits exact = FromBytes({0xFF});
  EXPECT_EQ(exact.ReadRC(), 0xFF);
  EXPECT_FALSE(exact.PastEnd());
  EXPECT_EQ(exact.RemainingBits(), 0u);
  exact.ReadB();
  EXPECT_TRUE(exact.PastEnd());

  // A position beyond the data reads zeros without moving.
  TDWG_Bits beyond = FromBytes({0xFF, 0xFF});
  beyond.SetPosition(100);
  EXPECT_EQ(beyond.ReadRL(), 0u);
  EXPECT_TRUE(beyond.PastEnd());

  // Stepping back goes exactly that many bits.
  TDWG_Bits back = FromBytes({0x12, 0x34, 0x56, 0x78, 0x9A});
  back.SkipBits(35);
  back.SkipBits(-33);
  EXPECT_EQ(back.BitPosition(), 2u);
}

TEST(DwgBitStream, ExtendedDataSkippingStopsAtAnEmptyBlockOrTheEnd) {
  // BS 2, handle 0x00, two bytes; BS 0 ends; then marker 0xAA.
  TDWG_Bits eed = FromBitText("01 00000010 00000000 11111111 11111111 10 10101010");
  eed.SkipEED();
  EXPECT_EQ(eed.ReadRC(), 0xAA);

  // A damaged tail whose blocks never end: the skipping stops at the end of the data.
  TDWG_Bits endless = FromBitText("01 00000011 00000000");
  endless.SkipEED();
  EXPECT_TRUE(endless.PastEnd());
}

}  // namespace
