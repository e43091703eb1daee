// Directory entries read field by field as stored, with the count of bytes the stream gave.

#include <gtest/gtest.h>

#include "formats/raster/tiff/tiff_tag_readers.h"
#include "foundation/stream.h"

namespace {

TEST(TiffTagReadersTest, ClassicAndBigEntries) {
  TGIS_MemoryStream classic({0x00, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x80, 0x02, 0, 0});
  TGIS_FileTIFF_Tag tag;
  EXPECT_EQ(ReadTag(classic, tag), 12);
  EXPECT_EQ(tag.Tag, 256);
  EXPECT_EQ(tag.VarType, 3);
  EXPECT_EQ(tag.Count, 1u);
  EXPECT_EQ(tag.Value, 640u);

  std::vector<uint8_t> big = {0x11, 0x01, 0x10, 0x00};
  for (int i = 0; i < 8; ++i) big.push_back(i == 0 ? 2 : 0);
  for (int i = 0; i < 8; ++i) big.push_back(i == 4 ? 1 : 0);  // 2^32: past 4 GiB
  TGIS_MemoryStream bigStream(big);
  TGIS_FileTIFF_Tag64 tag64;
  EXPECT_EQ(ReadTag64(bigStream, tag64), 20);
  EXPECT_EQ(tag64.Tag, 273);
  EXPECT_EQ(tag64.VarType, 16);
  EXPECT_EQ(tag64.Count, 2);
  EXPECT_EQ(tag64.Value, int64_t{1} << 32);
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
