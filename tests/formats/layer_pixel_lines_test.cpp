// Line readers of a pixel layer: palette expanders, the base readers over in-memory sources,
// alpha and value reads, the row resamplers, and the rows of ENVI pictures made by gdal.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "tests/formats/pixel_test_support.h"
#include "tests/foundation/scratch_folder.h"
#include "viewer/viewer.h"

using pixel_test::EnviLayer;
using pixel_test::MemoryLayer;

namespace {

MemoryLayer& Held(TGIS_Viewer& _viewer, std::unique_ptr<MemoryLayer> _layer) {
  return *static_cast<MemoryLayer*>(_viewer.Add(std::move(_layer)));
}

// A packed picture of one row with palette entry i = (i·10 + 5) in every channel.
std::unique_ptr<MemoryLayer> Packed(int32_t _width, int32_t _bits, std::vector<uint8_t> _row) {
  auto layer = std::make_unique<MemoryLayer>(_width, 1, _bits,
                                             std::vector<std::vector<uint8_t>>{std::move(_row)});
  for (int i = 0; i < 16; ++i) {
    const auto v = static_cast<uint8_t>(i * 10 + 5);
    layer->bitPalette[static_cast<size_t>(i)] = {v, v, v, 0};
  }
  return layer;
}

// Reads pixels `_first` .. through the layer's reader; the first byte of each pixel read.
std::vector<int> Expanded(MemoryLayer& _layer, int32_t _first, int32_t _count) {
  std::vector<uint8_t> buffer(static_cast<size_t>(_count) * 3, 0xEE);
  const int32_t read = _layer.getLineFunc(buffer.data(), 0, _first * 3, _count * 3);
  std::vector<int> firsts;
  for (int32_t k = 0; k < read / 3; ++k) firsts.push_back(buffer[static_cast<size_t>(k) * 3]);
  return firsts;
}

std::unique_ptr<MemoryLayer> Grid(TGIS_SingleArray _row) {
  auto layer = std::make_unique<MemoryLayer>(static_cast<int32_t>(_row.size()), 1, 24);
  layer->impGrid = {std::move(_row)};
  layer->FIsGridImage = true;
  layer->FIsNativeGridImage = true;
  layer->FMinZ = 0;
  layer->FMaxZ = 10;
  return layer;
}

}  // namespace

TEST(PixelLines, PaletteExpandersStartMidByteAndStopAtTheRowsEnd) {
  struct Case {
    const char* name;
    int32_t width, bits;
    std::vector<uint8_t> row;
    int32_t first, count;
    std::vector<int> expected;  // entry i shows as i·10 + 5
  };
  const Case cases[] = {
      {"1-bit from the middle of a byte", 16, 1, {0x20, 0x01}, 2, 3, {15, 5, 5}},
      {"1-bit last pixel", 16, 1, {0x20, 0x01}, 15, 1, {15}},
      {"1-bit cut at the row's end", 16, 1, {0xFF, 0xFF}, 14, 5, {15, 15}},
      {"4-bit from an odd pixel", 4, 4, {0x12, 0x34}, 1, 3, {25, 35, 45}},
      {"4-bit cut at the row's end", 4, 4, {0x12, 0x34}, 3, 4, {45}},
      {"8-bit", 3, 8, {7, 0, 9}, 0, 3, {75, 5, 95}},
      {"8-bit cut at the row's end", 3, 8, {7, 0, 9}, 1, 5, {5, 95}},
      {"8-bit past the row", 3, 8, {7, 0, 9}, 3, 2, {}},
  };
  for (const Case& c : cases) {
    TGIS_Viewer viewer;
    MemoryLayer& layer = Held(viewer, Packed(c.width, c.bits, c.row));
    EXPECT_EQ(Expanded(layer, c.first, c.count), c.expected) << c.name;
  }
}

TEST(PixelLines, ReducingAOneBitRowKeepsItsBlackPixel) {
  // Nine white pixels but the fifth, black; shown in three columns.
  TGIS_Viewer viewer;
  auto packed = Packed(9, 1, {0xF7, 0x80});
  packed->bitPalette[0] = {0, 0, 0, 0};
  packed->bitPalette[1] = {255, 255, 255, 0};
  MemoryLayer& layer = Held(viewer, std::move(packed));
  layer.PrepareBands();
  TGIS_PixelBuffer band(3, 1);
  layer.ReadBand(band, {0, 0, 8, 0}, 1, 3);
  int blacks = 0;
  for (int32_t x = 0; x < 3; ++x) blacks += band.Pixel(x, 0) == TGIS_PixelBGR{1, 1, 1};
  EXPECT_EQ(blacks, 1);
  EXPECT_EQ(band.Pixel(0, 0), (TGIS_PixelBGR{255, 255, 255}));
}

TEST(PixelLines, BandReadingTakesThePixelUnderEachCentre) {
  // Four rows of four greys (row r, column c = 10·r + c + 1) into a band of two by two.
  std::vector<std::vector<uint8_t>> rows;
  for (uint8_t r = 0; r < 4; ++r) {
    std::vector<uint8_t> row;
    for (uint8_t c = 0; c < 4; ++c) row.insert(row.end(), 3, static_cast<uint8_t>(10 * r + c + 1));
    rows.push_back(row);
  }
  TGIS_Viewer viewer;
  MemoryLayer& layer = Held(viewer, std::make_unique<MemoryLayer>(4, 4, 24, rows));
  layer.PrepareBands();
  TGIS_PixelBuffer band(2, 2);
  EXPECT_TRUE(layer.ReadBandWhenReady(band, {0, 0, 3, 3}, 2, 2));
  // Each band pixel covers two by two source pixels and takes the one under its centre (on
  // the boundary of two, the later), so that it stands where the warp looks it up.
  EXPECT_EQ(band.Pixel(0, 0).R, 12);
  EXPECT_EQ(band.Pixel(1, 0).R, 14);
  EXPECT_EQ(band.Pixel(0, 1).R, 32);
  EXPECT_EQ(band.Pixel(1, 1).R, 34);
  // Enlarging repeats each pixel evenly; a buffer smaller than asked is filled only as far as
  // it goes.
  TGIS_PixelBuffer large(8, 1);
  layer.ReadBand(large, {0, 1, 3, 1}, 1, 8);
  const uint8_t enlarged[8] = {11, 11, 12, 12, 13, 13, 14, 14};
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(large.Pixel(x, 0).R, enlarged[x]) << x;
  TGIS_PixelBuffer small(1, 1);
  layer.ReadBand(small, {0, 0, 3, 3}, 4, 4);
  EXPECT_EQ(small.Pixel(0, 0).R, 1);
}

TEST(PixelLines, InMemoryGridRowsColourValuesAndMarkNoData) {
  TGIS_Viewer viewer;
  MemoryLayer& layer = Held(viewer, Grid({0, -99999, 10}));
  layer.makeTransparent = false;
  uint8_t row[9];
  EXPECT_EQ(layer.ReadLine(row, 0, 0, 9), 9);
  EXPECT_EQ(row[3], 0);
  EXPECT_EQ(row[4], 0);
  EXPECT_EQ(row[5], 0);
  EXPECT_TRUE(layer.makeTransparent);
  EXPECT_EQ(TGIS_PixelBGR::FromRasterRGB(layer.GetColorRamp(10)),
            (TGIS_PixelBGR{row[6], row[7], row[8]}));
  EXPECT_NE(row[0], row[6]);
  // Rows and columns past the grid give nothing.
  EXPECT_EQ(layer.ReadLine(row, 1, 0, 9), 0);
  EXPECT_EQ(layer.ReadLine(row, 0, 9, 9), 0);
  EXPECT_EQ(layer.ReadLine(row, 0, 6, 9), 3);
  TGIS_SingleArray values(5);
  EXPECT_EQ(layer.ReadGridValues(values, 0, 1, 5), 2);
  EXPECT_EQ(values[0], -99999);
  EXPECT_EQ(values[1], 10);
  EXPECT_EQ(layer.ReadGridValues(values, 3, 0, 1), 0);
  TGIS_SingleArray none;
  EXPECT_EQ(layer.ReadGridValues(none, 0, 0, 1), 0);
}

TEST(PixelLines, ValuesOfColourPixelsAndOfGridsShownFromColours) {
  const std::vector<std::vector<uint8_t>> rows = {{0, 0, 0, 40, 50, 60}};
  for (const bool grid : {false, true}) {
    TGIS_Viewer viewer;
    MemoryLayer& layer = Held(viewer, std::make_unique<MemoryLayer>(2, 1, 24, rows));
    TGIS_ParamsPixel& pixel = layer.GetParams().Pixel();
    pixel.TransparentZones().Add("0,$101010");
    if (grid) pixel.SetGridBand(2);
    layer.PrepareBands();
    ASSERT_EQ(layer.IsGridImage(), grid);
    TGIS_SingleArray values(2);
    ASSERT_EQ(layer.ReadGridValues(values, 0, 0, 2), 2);
    // Black in a transparent zone is still a value of a grid, but no value of a picture.
    EXPECT_EQ(values[0], grid ? 0 : -99999) << grid;
    EXPECT_EQ(values[1], grid ? 50 : 40) << grid;
    TGIS_DoubleArray natives = {7, 7, 7};
    ASSERT_TRUE(layer.GetPixelValues({1, 0}, natives));
    EXPECT_EQ(natives[0], grid ? 50 : 40);
    EXPECT_EQ(natives[1], grid ? 7 : 0);
    TGIS_DoubleArray tooShort;
    EXPECT_FALSE(layer.GetPixelValues({1, 0}, tooShort));
    EXPECT_FALSE(layer.GetPixelValues({5, 0}, natives));
  }
}

TEST(PixelLines, ShadingNeedsAFullPaint) {
  TGIS_Viewer viewer;
  MemoryLayer& layer = Held(viewer, Grid({1, 2}));
  layer.SetShadow(true);
  EXPECT_FALSE(layer.isShadow);
  viewer.SetFullPaint(true);
  layer.SetShadow(true, 0);
  EXPECT_TRUE(layer.isShadow);
  // The slope needs two values before it; no-data restarts it. A flat stretch keeps its height's
  // own grey, so heights stay apart; a rising row is lit and a falling one darkened beside it.
  const uint32_t flat = layer.GetColorRamp(5);
  EXPECT_EQ(layer.GetColorRamp(5), flat);
  const uint32_t rising = layer.GetColorRamp(9);
  const uint32_t falling = layer.GetColorRamp(1);
  EXPECT_EQ(falling, 0x010101u);
  // No-data is not shaded: it answers its own place on the ramp, far below the lowest height
  // (black, lifted off the transparent zero).
  EXPECT_EQ(layer.GetColorRamp(-99999), 0x010101u);
  const uint32_t flatHigh = layer.GetColorRamp(9);
  EXPECT_GT(flatHigh & 0xFF, (flat & 0xFF) + 40);
  EXPECT_GT(rising & 0xFF, flatHigh & 0xFF);
  layer.GetColorRamp(-99999);
  EXPECT_EQ(layer.GetColorRamp(5), flat);
  // A no-data value among the heights is not shaded either, after a slope as on a flat: its own
  // grey, lightness 0.6 (the shaded flat grey of the same height is 0.48).
  layer.SetNoDataValue(5);
  layer.GetColorRamp(3);
  layer.GetColorRamp(8);
  EXPECT_EQ(layer.GetColorRamp(5), 0x999999u);
  EXPECT_EQ(flat, 0x7A7A7Au);
}

TEST(PixelLines, AlphaRowsAndAlphaOutsideThePlane) {
  TGIS_Viewer viewer;
  MemoryLayer& layer = Held(viewer, Grid({1, 2, 3}));
  uint8_t alpha[4] = {0, 0, 0, 0};
  layer.defaultPartialTransparent = true;
  EXPECT_EQ(layer.ReadAlphaLine(alpha, 0, 0, 3), 3);
  EXPECT_EQ(alpha[0], 255);  // no alpha plane: opaque
  layer.impAlpha = {10, 20, 30};
  layer.ReadAlphaLine(alpha, 0, 1, 3);
  EXPECT_EQ(alpha[0], 20);
  EXPECT_EQ(alpha[1], 30);
  EXPECT_EQ(alpha[2], 255);  // past the row
  layer.ReadAlphaLine(alpha, 2, 0, 1);
  EXPECT_EQ(alpha[0], 255);  // past the plane

  // From a band of the row just read.
  layer.defaultPartialTransparent = false;
  layer.isPartialTransparent = true;
  layer.GetParams().Pixel().SetAlphaBand(2);
  const uint8_t line[6] = {1, 2, 3, 4, 5, 6};
  layer.workAlpha = line;
  layer.workAlphaBytes = 6;
  layer.ReadAlphaLine(alpha, 0, 0, 3);
  EXPECT_EQ(alpha[0], 2);
  EXPECT_EQ(alpha[1], 5);
  EXPECT_EQ(alpha[2], 255);

  layer.workAlpha = nullptr;
  layer.workAlphaBytes = 0;

  // A band read enlarged or reduced: each of its pixels takes the alpha of the source pixel
  // under its centre, as its colour does.
  layer.defaultPartialTransparent = true;
  const struct {
    int32_t columns;
    std::vector<uint8_t> alphas;
  } bands[] = {{6, {10, 10, 20, 20, 30, 30}}, {3, {10, 20, 30}}, {1, {20}}, {2, {10, 30}}};
  for (const auto& band : bands) {
    TGIS_PixelBuffer buffer(band.columns, 1, true);
    layer.ReadBand(buffer, {0, 0, 2, 0}, 1, band.columns);
    EXPECT_EQ(std::vector<uint8_t>(buffer.AlphaRow(0), buffer.AlphaRow(0) + band.columns),
              band.alphas)
        << band.columns;
  }
}

TEST(PixelLines, HistogramIsCountedAndSharedTowardTheLayerWithout) {
  TGIS_Viewer viewer;
  MemoryLayer& counted = Held(
      viewer, std::make_unique<MemoryLayer>(
                  3, 1, 24, std::vector<std::vector<uint8_t>>{{9, 9, 9, 9, 9, 9, 200, 200, 200}}));
  MemoryLayer& other = Held(viewer, std::make_unique<MemoryLayer>(1, 1, 24));
  counted.GetParams().Pixel().SetHistogram(true);
  counted.PrepareBands();
  ASSERT_TRUE(counted.isBasicHistogram);
  EXPECT_EQ(counted.hisRed[9], 2);
  EXPECT_EQ(counted.hisRed[200], 1);
  EXPECT_EQ(counted.hisGray[9], 2);
  // Too few pixels to spread: the correction stays as reset.
  EXPECT_EQ(counted.corRGB[9].R, 9);
  other.ShareHistogram(counted);
  EXPECT_TRUE(other.isBasicHistogram);
  EXPECT_EQ(other.hisRed[200], 1);
}

// The rows of ENVI pictures that gdal_translate made: each kind read through the layer's reader
// equals the bytes it was made from.
TEST(PixelLines, EnviPicturesServeTheirRows) {
  if (!pixel_test::HaveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate is missing";
  ScratchFolder folder;
  const int width = 7, height = 3;
  const std::string colour = pixel_test::WriteNetpbm(folder.File("c.ppm"), width, height, true);
  const std::string grey = pixel_test::WriteNetpbm(folder.File("g.pgm"), width, height, false);
  ASSERT_TRUE(pixel_test::TranslateToEnvi(colour, folder.File("colour.raw")));
  ASSERT_TRUE(pixel_test::TranslateToEnvi(grey, folder.File("grey.raw")));
  ASSERT_TRUE(pixel_test::TranslateToEnvi(grey, folder.File("float.raw"), "-ot Float32"));
  const auto source = [](int _i) { return static_cast<uint8_t>(_i % 251); };
  const auto lifted = [](uint8_t _v) { return std::max<uint8_t>(_v, 1); };

  TGIS_Viewer viewer;
  const auto open = [&](const std::string& _name) -> EnviLayer& {
    auto layer = std::make_unique<EnviLayer>();
    layer->SetPath(folder.File(_name));
    return *static_cast<EnviLayer*>(viewer.Add(std::move(layer)));
  };
  EnviLayer& c = open("colour.raw");
  EnviLayer& g = open("grey.raw");
  EnviLayer& f = open("float.raw");
  std::vector<uint8_t> row;
  for (int y = 0; y < height; ++y) {
    ASSERT_EQ(c.ReadRGBLine(row, y, 0, width), width);
    for (int x = 0; x < width; ++x) {
      const int at = 3 * (y * width + x);
      EXPECT_EQ(row[3 * x], source(at + 2));
      EXPECT_EQ(row[3 * x + 1], source(at + 1));
      EXPECT_EQ(row[3 * x + 2], source(at));
    }
    ASSERT_EQ(g.ReadRGBLine(row, y, 2, width - 2), width - 2);
    for (int x = 2; x < width; ++x)
      EXPECT_EQ(row[3 * (x - 2) + 1], lifted(source(y * width + x))) << x;
    TGIS_SingleArray values(width);
    ASSERT_EQ(f.ReadGridLine(values, y, 0, width), width);
    for (int x = 0; x < width; ++x) EXPECT_EQ(values[x], source(y * width + x));
  }
  EXPECT_TRUE(f.IsGridImage());
  EXPECT_EQ(f.MinHeight(), 0);
  EXPECT_EQ(f.MaxHeight(), 20);
}

// A palette picture's rows equal the rows of its palette expanded by gdal_translate.
TEST(PixelLines, PaletteRowsEqualGdalsExpansion) {
  if (!pixel_test::HaveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate is missing";
  ScratchFolder folder;
  const int width = 9, height = 4;
  {
    std::ofstream(folder.File("pal.hdr"))
        << "ENVI\nsamples = " << width << "\nlines = " << height
        << "\nbands = 1\nheader offset = 0\nfile type = ENVI Classification\ndata type = 1\n"
           "interleave = bsq\nbyte order = 0\nclasses = 4\nclass lookup = {0, 0, 0, 255, 0, 0, "
           "0, 255, 0, 10, 20, 250}\n";
    std::ofstream raw(folder.File("pal.raw"), std::ios::binary);
    for (int i = 0; i < width * height; ++i) raw.put(static_cast<char>((i * 7 + i / 5) % 4));
  }
  ASSERT_TRUE(
      pixel_test::TranslateToEnvi(folder.File("pal.raw"), folder.File("rgb.raw"), "-expand rgb"));
  TGIS_Viewer viewer;
  const auto open = [&](const std::string& _name) -> EnviLayer& {
    auto layer = std::make_unique<EnviLayer>();
    layer->SetPath(folder.File(_name));
    return *static_cast<EnviLayer*>(viewer.Add(std::move(layer)));
  };
  EnviLayer& palette = open("pal.raw");
  EnviLayer& expanded = open("rgb.raw");
  ASSERT_EQ(expanded.BandsCount(), 3);
  std::vector<uint8_t> ours, theirs;
  for (int y = 0; y < height; ++y) {
    ASSERT_EQ(palette.ReadRGBLine(ours, y, 0, width), width);
    ASSERT_EQ(expanded.ReadRGBLine(theirs, y, 0, width), width);
    // Black palette entries are kept off pure black.
    for (uint8_t& v : theirs) v = std::max<uint8_t>(v, 1);
    EXPECT_EQ(ours, theirs) << "row " << y;
  }
}

TEST(PixelLines, InMemoryPicturesKeepBlackAndBringTheirAlpha) {
  TGIS_Viewer viewer;
  auto picture = std::make_unique<MemoryLayer>(2, 1, 24);
  picture->impBmp = std::make_unique<TGIS_PixelBuffer>(2, 1);
  picture->impBmp->SetPixel(1, 0, {5, 6, 7});
  picture->impAlpha = {10, 20};
  picture->defaultPartialTransparent = true;
  MemoryLayer& layer = Held(viewer, std::move(picture));
  viewer.SetCachedPaint(false);
  layer.PrepareBands();
  ASSERT_TRUE(layer.isPartialTransparent);
  TGIS_PixelBuffer band(2, 1, true);
  layer.ReadBand(band, {0, 0, 1, 0}, 1, 2);
  EXPECT_EQ(band.Pixel(0, 0), (TGIS_PixelBGR{0, 0, 0}));
  EXPECT_EQ(band.Pixel(1, 0), (TGIS_PixelBGR{5, 6, 7}));
  EXPECT_EQ(band.AlphaRow(0)[0], 10);
  EXPECT_EQ(band.AlphaRow(0)[1], 20);
  // Past the picture's row the in-memory reader gives nothing.
  uint8_t row[6];
  EXPECT_EQ(layer.ReadLine(row, 0, 3, 6), 3);
  EXPECT_EQ(layer.ReadLine(row, 1, 0, 6), 0);
}
