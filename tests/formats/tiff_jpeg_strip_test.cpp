// JPEG-compressed tiles and strips with shared tables, decoded through the engine's JPEG decoder,
// stay within a few levels of GDAL's decoding of the same file.

#include <gtest/gtest.h>

#include <cstdlib>

#include "formats/raster/tiff/tiff_decoder.h"
#include "foundation/stream.h"
#include "tests/formats/tiff_test_support.h"

namespace {

using tiff_test::TiffPage;

std::vector<uint8_t> SmoothPicture(uint32_t width, uint32_t height) {
  std::vector<uint8_t> p(static_cast<size_t>(width) * height * 3);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* px = &p[(static_cast<size_t>(y) * width + x) * 3];
      px[0] = static_cast<uint8_t>(x * 2);
      px[1] = static_cast<uint8_t>(y * 2);
      px[2] = static_cast<uint8_t>((x + y) / 2);
    }
  return p;
}

class JpegStripTest : public ::testing::TestWithParam<const char*> {};

TEST_P(JpegStripTest, RowsStayWithinFourLevelsOfGdal) {
  if (!tiff_test::HaveTool("tiffcp") || !tiff_test::HaveTool("gdal_translate"))
    GTEST_SKIP() << "tiffcp or gdal_translate is missing";
  const uint32_t width = 128, height = 128;
  const std::string dir = tiff_test::ScratchDir(std::string("jpeg_") + (GetParam()[4] == 't' ? "tiled" : "strips"));
  tiff_test::WriteFile(dir + "/raw.tif",
                       tiff_test::MakeRawTiff(width, height, 3, 8, SmoothPicture(width, height)));
  ASSERT_TRUE(tiff_test::Run(std::string("tiffcp ") + GetParam() + " " + dir + "/raw.tif " + dir +
                             "/packed.tif"));
  ASSERT_TRUE(tiff_test::Run("gdal_translate -q -of ENVI -co INTERLEAVE=BIP " + dir +
                             "/packed.tif " + dir + "/gdal.raw"));
  const std::vector<uint8_t> gdal = tiff_test::ReadFile(dir + "/gdal.raw");
  ASSERT_EQ(gdal.size(), static_cast<size_t>(width) * height * 3);

  TGIS_MemoryStream stream(tiff_test::ReadFile(dir + "/packed.tif"));
  const TiffPage page = tiff_test::ParseTiff(stream.Bytes());
  ASSERT_FALSE(page.jpegTables.empty());
  const uint32_t tileW = page.tileWidth ? page.tileWidth : width;
  const uint32_t tileL = page.tileWidth ? page.tileLength : page.rowsPerStrip;
  const uint32_t across = width / tileW;
  std::vector<std::unique_ptr<TGIS_FileTIFFDecoder>> columns;
  for (uint32_t i = 0; i < across; ++i) {
    auto d = std::make_unique<TGIS_FileTIFFDecoder>();
    d->tds.Compression = gisCompressionTypeJPEG;
    d->tds.RowPixels = tileW;
    d->tds.RowBytes = tileW * 3;
    d->tds.StripList = &page.strips;
    d->tds.RowsPerStrip = tileL;
    d->tds.jpegTables = page.jpegTables;
    d->tds.TiffStream = &stream;
    d->SetUp();
    columns.push_back(std::move(d));
  }
  int worst = 0;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t tx = 0; tx < across; ++tx) {
      TGIS_FileTIFFDecoder& d = *columns[tx];
      d.JpegScale(1);
      if (page.tileWidth)
        d.JpegDecodeLine(static_cast<int32_t>(y % tileL),
                         static_cast<int32_t>((y / tileL) * across + tx));
      else
        d.JpegDecodeLine(static_cast<int32_t>(y), -1);
      for (uint32_t x = 0; x < tileW; ++x)
        for (int c = 0; c < 3; ++c) {
          const int ours = d.tds.LineBuffer[x * 3 + (2 - c)];  // blue, green, red
          const int theirs = gdal[(static_cast<size_t>(y) * width + tx * tileW + x) * 3 + c];
          worst = std::max(worst, std::abs(ours - theirs));
        }
    }
  EXPECT_LE(worst, 4);
}

TEST(JpegStripDamageTest, CutOrMissingTilesGiveRows) {
  if (!tiff_test::HaveTool("tiffcp")) GTEST_SKIP() << "tiffcp is missing";
  const std::string dir = tiff_test::ScratchDir("jpeg_damage");
  tiff_test::WriteFile(dir + "/raw.tif", tiff_test::MakeRawTiff(64, 64, 3, 8, SmoothPicture(64, 64)));
  ASSERT_TRUE(tiff_test::Run("tiffcp -c jpeg -t -w 64 -l 64 " + dir + "/raw.tif " + dir +
                             "/packed.tif"));
  TGIS_MemoryStream stream(tiff_test::ReadFile(dir + "/packed.tif"));
  const TiffPage page = tiff_test::ParseTiff(stream.Bytes());
  ASSERT_EQ(page.strips.size(), 1u);
  for (const int64_t count : {int64_t{0}, int64_t{1}, int64_t{3}, page.strips[0].StripByteCounts / 2,
                              int64_t{1} << 40}) {
    std::vector<TGIS_FileTIFF_StripInfo64> strips = {{page.strips[0].StripOffsets, count}};
    TGIS_FileTIFFDecoder d;
    d.tds.Compression = gisCompressionTypeJPEG;
    d.tds.RowPixels = 64;
    d.tds.RowBytes = 192;
    d.tds.StripList = &strips;
    d.tds.RowsPerStrip = 64;
    d.tds.jpegTables = page.jpegTables;
    d.tds.TiffStream = &stream;
    d.SetUp();
    for (int32_t r : {0, 63, 10, 1}) EXPECT_EQ(d.JpegDecodeLine(r, 0), 1) << count;
    EXPECT_EQ(d.JpegDecodeLine(0, 5), 1) << "a tile past the list";
  }
}

INSTANTIATE_TEST_SUITE_P(Tiffcp, JpegStripTest,
                         ::testing::Values("-c jpeg -t -w 64 -l 64", "-c jpeg -r 16"));

}  // namespace
