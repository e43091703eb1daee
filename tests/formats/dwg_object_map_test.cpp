#include "formats/vector/dwg/dwg_object_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint32_t> Walk(std::vector<std::uint8_t> _map, std::uint32_t _objectBytes) {
  const auto end = _map.size();
  TDWG_Bits bits(std::move(_map), 1015);
  return DwgWalkObjectMap(bits, end, _objectBytes);
}

TEST(DwgObjectMap, OffsetsAccumulateWithinASectionAndRestartInTheNext) {
  const std::vector<std::uint8_t> map = {
      0x00, 0x08,              // section of 8 bytes
      0x01, 0x10,              // handle +1, location 16
      0x01, 0x20,              // location 48
      0x01, 0x48,              // location 48 - 8 = 40 (0x48: negative 8)
      0xAA, 0xBB,              // CRC
      0x00, 0x04, 0x01, 0x05,  // next section: location 5
      0xCC, 0xDD,              // CRC
      0x00, 0x02, 0xEE, 0xFF,  // a section holding only its size ends the map
      0x00, 0x04, 0x01, 0x07,  // never read
  };
  EXPECT_EQ(Walk(map, 100), (std::vector<std::uint32_t>{16, 48, 40, 5}));
}

TEST(DwgObjectMap, ASizeTwoFirstSectionHasNoObjects) {
  EXPECT_TRUE(Walk({0x00, 0x02, 0x00, 0x00, 0x00, 0x04, 0x01, 0x05, 0, 0}, 100).empty());
}

TEST(DwgObjectMap, LocationsOutsideTheObjectDataAreDropped) {
  const std::vector<std::uint8_t> map = {0x00, 0x08, 0x01, 0x10, 0x01, 0x7F, 0x01, 0x50, 0, 0};
  // 16 is inside, 16 + 63 = 79 is past 50 bytes, 79 - 16 = 63 also past.
  EXPECT_EQ(Walk(map, 50), (std::vector<std::uint32_t>{16}));
  // A negative location never is an object.
  EXPECT_TRUE(Walk({0x00, 0x04, 0x01, 0x41, 0, 0}, 50).empty());
}

TEST(DwgObjectMap, ASectionLongerThanTheDataEndsWhereTheDataEnds) {
  EXPECT_EQ(Walk({0xFF, 0xFF, 0x01, 0x03, 0x01}, 100), (std::vector<std::uint32_t>{3}));
}

}  // namespace
