// JPEG-compressed tiles and strips with shared tables, decoded through the engine's JPEG decoder,
// give GDAL's decoding of the same file sample for sample.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "formats/raster/tiff/layer_tiff.h"
#include "formats/raster/tiff/tiff_decoder.h"
#include "foundation/stream.h"
#include "tests/formats/tiff_test_support.h"

namespace {

using tiff_test::TiffPage;

// Red and green climb by 2 a pixel and wrap at 256: column 127 gives 254 and column 128 gives 0. A
// picture of 128 by 128 is therefore smooth throughout, while a larger one has one sharp edge in
// red or green. Blue takes the halved sum, which stays below 256 at the sizes used here.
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

// The parameter is the option string handed to tiffcp, so each test body runs once on tiles and
// once on strips.
class JpegStripTest : public ::testing::TestWithParam<const char*> {};

// Both sides start from the same packed file, so the loss of JPEG coding cancels out and only
// differences between the two decoders remain.
TEST_P(JpegStripTest, RowsAsGdalDecodesThem) {
  if (!tiff_test::HaveTool("tiffcp") || !tiff_test::HaveTool("gdal_translate"))
    GTEST_SKIP() << "tiffcp or gdal_translate is missing";
  const uint32_t width = 128, height = 128;
  const std::string dir = tiff_test::ScratchDir(std::string("jpeg_") + (GetParam()[4] == 't' ? "tiled" : "strips"));
  tiff_test::WriteFile(dir + "/raw.tif",
                       tiff_test::MakeRawTiff(width, height, 3, 8, SmoothPicture(width, height)));
  ASSERT_TRUE(tiff_test::Run(std::string("tiffcp ") + GetParam() + " " + dir + "/raw.tif " + dir +
                             "/packed.tif"));
  // BIP keeps the three samples of a pixel together, which gives a headerless file of width *
  // height * 3 bytes that can be indexed directly.
  ASSERT_TRUE(tiff_test::Run("gdal_translate -q -of ENVI -co INTERLEAVE=BIP " + dir +
                             "/packed.tif " + dir + "/gdal.raw"));
  const std::vector<uint8_t> gdal = tiff_test::ReadFile(dir + "/gdal.raw");
  ASSERT_EQ(gdal.size(), static_cast<size_t>(width) * height * 3);

  TGIS_MemoryStream stream(tiff_test::ReadFile(dir + "/packed.tif"));
  const TiffPage page = tiff_test::ParseTiff(stream.Bytes());
  // Without tables in the directory the shared-table path would not be exercised, and the test
  // would pass without proving it.
  ASSERT_FALSE(page.jpegTables.empty());
  // A tile width of zero marks a stripped page. A strip is then handled as a tile of the full
  // picture width, so there is a single column.
  const uint32_t tileW = page.tileWidth ? page.tileWidth : width;
  const uint32_t tileL = page.tileWidth ? page.tileLength : page.rowsPerStrip;
  const uint32_t across = width / tileW;
  // One decoder serves each tile column. Going across a picture row moves from decoder to decoder,
  // while each of them meets its own rows from top to bottom.
  std::vector<std::unique_ptr<TGIS_FileTIFFDecoder>> columns;
  for (uint32_t i = 0; i < across; ++i) {
    auto d = std::make_unique<TGIS_FileTIFFDecoder>();
    d->tds.Compression = gisCompressionTypeJPEG;
    d->tds.RowPixels = tileW;
    d->tds.RowBytes = tileW * 3;
    // The decoder gets pointers to the strip list and the stream, so both are declared before the
    // decoders and outlive them.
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
      // For tiles the call takes the row inside the tile and the tile's index in the list. With 64
      // by 64 tiles, picture row 70 in column 1 becomes row 6 of tile 1 * 2 + 1 = 3. For strips it
      // takes the picture row itself, with -1 in place of an index.
      if (page.tileWidth)
        d.JpegDecodeLine(static_cast<int32_t>(y % tileL),
                         static_cast<int32_t>((y / tileL) * across + tx));
      else
        d.JpegDecodeLine(static_cast<int32_t>(y), -1);
      for (uint32_t x = 0; x < tileW; ++x)
        for (int c = 0; c < 3; ++c) {
          // The line buffer holds blue first and GDAL's file red first, so c = 0 compares our byte
          // 2 with their byte 0.
          const int ours = d.tds.LineBuffer[x * 3 + (2 - c)];  // blue, green, red
          const int theirs = gdal[(static_cast<size_t>(y) * width + tx * tileW + x) * 3 + c];
          worst = std::max(worst, std::abs(ours - theirs));
        }
    }
  // No tolerance: a difference of one level in a single sample fails the test.
  EXPECT_EQ(worst, 0);
}

// The layer's rows, drawn reduced or not.
class TiffRows : public TGIS_LayerTIFF {
 public:
  using TGIS_LayerTIFF::ReadLine;
};

// Drawn at a fraction of its size, a JPEG-compressed page is decoded reduced from the first
// drawing on, by every tile column: each reduced pixel stays close to the mean of the full-size
// pixels of its square, as a reduced JPEG picture does.
TEST_P(JpegStripTest, ReducedRowsFollowTheMeansOfTheirFullSizeSquares) {
  if (!tiff_test::HaveTool("tiffcp")) GTEST_SKIP() << "tiffcp is missing";
  // Neither side is a multiple of 64, so the tiled page has four columns and three rows of tiles.
  // The last column holds only 8 picture columns and the last row only 16 picture rows.
  const int32_t width = 200, height = 144;
  const std::string dir = tiff_test::ScratchDir(
      std::string("jpeg_reduced_") + (GetParam()[4] == 't' ? "tiled" : "strips"));
  tiff_test::WriteFile(dir + "/raw.tif", tiff_test::MakeRawTiff(width, height, 3, 8,
                                                                SmoothPicture(width, height)));
  ASSERT_TRUE(tiff_test::Run(std::string("tiffcp ") + GetParam() + " " + dir + "/raw.tif " + dir +
                             "/packed.tif"));
  TiffRows full;
  full.SetPath(dir + "/packed.tif");
  full.Open();
  ASSERT_DOUBLE_EQ(full.SetFileScale(width, width), 1);
  // The full-size rows are kept as the reference from which the mean of each square is taken
  // below.
  std::vector<std::vector<uint8_t>> rows(height, std::vector<uint8_t>(3 * width));
  for (int32_t y = 0; y < height; ++y)
    ASSERT_EQ(full.ReadLine(rows[y].data(), y, 0, 3 * width), 3 * width) << y;

  for (const int32_t scale : {2, 4, 8}) {
    // A fresh layer: nothing was decoded before the drawing scale is chosen.
    TiffRows layer;
    layer.SetPath(dir + "/packed.tif");
    layer.Open();
    // The requested size lies a little below the expected reduction. For scale 2 it is 80 of 200,
    // a ratio of 0.4, and the layer must answer 0.5: the coarsest of these steps that still has
    // enough pixels.
    ASSERT_DOUBLE_EQ(layer.SetFileScale(0.8 * width / scale, width), 1.0 / scale);
    // Rounding up would keep a partial square at the edge. Here 200 and 144 both divide by 8, so
    // scale 8 gives exactly 25 by 18 pixels.
    const int32_t across = (width + scale - 1) / scale, down = (height + scale - 1) / scale;
    std::vector<uint8_t> row(3 * across);
    double squares = 0;
    for (int32_t y = 0; y < down; ++y) {
      ASSERT_EQ(layer.ReadLine(row.data(), y, 0, 3 * across), 3 * across) << scale << ": " << y;
      for (int32_t x = 0; x < across; ++x) {
        for (int32_t c = 0; c < 3; ++c) {
          double mean = 0;
          int32_t count = 0;
          for (int32_t fy = y * scale; fy < std::min((y + 1) * scale, height); ++fy)
            for (int32_t fx = x * scale; fx < std::min((x + 1) * scale, width); ++fx, ++count)
              mean += rows[fy][3 * fx + c];
          // Both rows come from ReadLine, so the samples share one order and need no swap here.
          const double d = row[3 * x + c] - mean / count;
          squares += d * d;
        }
      }
    }
    // The limit applies to the root mean square over the whole picture, so single pixels beside
    // the wrap of the gradients may differ by more than 4 levels.
    EXPECT_LT(std::sqrt(squares / (3.0 * across * down)), 4.0) << "scale " << scale;
  }
}

// The tile's offset stays right and only its byte count is changed, so the decoder meets a stream
// that stops early or a length the file cannot supply. A row must still be reported each time; its
// pixels are not checked.
TEST(JpegStripDamageTest, CutOrMissingTilesGiveRows) {
  if (!tiff_test::HaveTool("tiffcp")) GTEST_SKIP() << "tiffcp is missing";
  const std::string dir = tiff_test::ScratchDir("jpeg_damage");
  tiff_test::WriteFile(dir + "/raw.tif", tiff_test::MakeRawTiff(64, 64, 3, 8, SmoothPicture(64, 64)));
  ASSERT_TRUE(tiff_test::Run("tiffcp -c jpeg -t -w 64 -l 64 " + dir + "/raw.tif " + dir +
                             "/packed.tif"));
  TGIS_MemoryStream stream(tiff_test::ReadFile(dir + "/packed.tif"));
  const TiffPage page = tiff_test::ParseTiff(stream.Bytes());
  ASSERT_EQ(page.strips.size(), 1u);
  // Nothing, one byte, three bytes, half the tile, and 2^40 bytes, far more than the file holds.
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
    // Rows are asked for out of order, so going back after the last row of a damaged tile is
    // covered too.
    for (int32_t r : {0, 63, 10, 1}) EXPECT_EQ(d.JpegDecodeLine(r, 0), 1) << count;
    // The list has one entry, so index 5 points past its end and must still yield a row.
    EXPECT_EQ(d.JpegDecodeLine(0, 5), 1) << "a tile past the list";
  }
}

INSTANTIATE_TEST_SUITE_P(Tiffcp, JpegStripTest,
                         ::testing::Values("-c jpeg -t -w 64 -l 64", "-c jpeg -r 16"));

}  // namespace
