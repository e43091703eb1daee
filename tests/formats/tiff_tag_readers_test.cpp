// Directory entries read field by field as stored, with the count of bytes the stream gave.

#include <gtest/gtest.h>

#include "formats/raster/tiff/tiff_tag_readers.h"
#include "foundation/stream.h"

namespace {

TEST(TiffTagReadersTest, ClassicAndBigEntries) {
  TGIS_MemoryStream classic({0x00, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x80, 0x02, 0, 0});
  TGIS_FileTIFF_Tag tag;
  EXPECT_EQ(ReadTag(classic, tag), 12);
  const uint16_t number = tag.Tag, type = tag.VarType;
  EXPECT_EQ(number, 256);
  EXPECT_EQ(type, 3);
  const uint32_t count32 = tag.Count, value32 = tag.Value;
  EXPECT_EQ(count32, 1u);
  EXPECT_EQ(value32, 640u);

  std::vector<uint8_t> big = {0x11, 0x01, 0x10, 0x00};
  for (int i = 0; i < 8; ++i) big.push_back(i == 0 ? 2 : 0);
  for (int i = 0; i < 8; ++i) big.push_back(i == 4 ? 1 : 0);  // 2^32: past 4 GiB
  TGIS_MemoryStream bigStream(big);
  TGIS_FileTIFF_Tag64 tag64;
  EXPECT_EQ(ReadTag64(bigStream, tag64), 20);
  const uint16_t number64 = tag64.Tag, type64 = tag64.VarType;
  EXPECT_EQ(number64, 273);
  EXPECT_EQ(type64, 16);
  // Copies: the packed record's wide fields are not aligned for a reference.
  const int64_t count = tag64.Count, value = tag64.Value;
  EXPECT_EQ(count, 2);
  EXPECT_EQ(value, int64_t{1} << 32);
}

TEST(TiffTagReadersTest, ShortStreamReportsTheBytesItGave) {
  TGIS_MemoryStream cut({0x00, 0x01, 0x03, 0x00, 0x01});
  TGIS_FileTIFF_Tag tag;
  EXPECT_EQ(ReadTag(cut, tag), 5);
  TGIS_MemoryStream empty;
  TGIS_FileTIFF_Tag64 tag64;
  EXPECT_EQ(ReadTag64(empty, tag64), 0);
}

}  // namespace
