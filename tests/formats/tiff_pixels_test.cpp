// Rows and values of TIFF pages built here: a byte range of a colour strip, alpha beside colour,
// 16-bit colour brought to bytes, float and integer grids with missing values, and the values of
// single pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "formats/raster/tiff/layer_tiff.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "tests/formats/tiff_layer_builder.h"

using namespace tiff_layer_test;

namespace {

class TiffPixels : public TGIS_LayerTIFF {
 public:
  using TGIS_LayerTIFF::colorNoData;
  using TGIS_LayerTIFF::FGridBand;
  using TGIS_LayerTIFF::FNoDataValue;
  using TGIS_LayerTIFF::ReadGrid48Line;
  using TGIS_LayerTIFF::makeTransparent;
  using TGIS_LayerTIFF::PrepareAltitudeMapZones;
  using TGIS_LayerTIFF::ReadAlphaLine;
  using TGIS_LayerTIFF::ReadLine;
  using TGIS_LayerTIFF::ReadShadedLine;
  using TGIS_LayerTIFF::wordDivider;
};

std::unique_ptr<TiffPixels> Open(const std::string& _name, const Page& _page,
                                 double _noData = 0, Layout _layout = {}) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("corvaxa_tiff_pixels_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / _name).string();
  WriteBytes(path, BuildTiff({_page}, _layout));
  auto layer = std::make_unique<TiffPixels>();
  layer->SetPath(path);
  if (_noData != 0) layer->GetParams().Pixel().SetGridNoValue(_noData);
  layer->Open();
  return layer;
}

template <typename T>
void Put(Page& _page, const std::vector<T>& _values) {
  _page.strip.resize(_values.size() * sizeof(T));
  std::memcpy(_page.strip.data(), _values.data(), _page.strip.size());
}

}  // namespace

TEST(TiffPixels, ByteRangeOfAColourStripInBlueGreenRedOrder) {
  Page page = PlainPage(20, 2, 3, 8);
  for (size_t i = 0; i < page.strip.size(); ++i) page.strip[i] = static_cast<uint8_t>(i);
  auto layer = Open("rgb.tif", page);
  uint8_t row[15];
  ASSERT_EQ(layer->ReadLine(row, 0, 30, 15), 15);
  for (int k = 0; k < 5; ++k) {
    const int file = 3 * (10 + k);  // red, green, blue of pixel 10 + k
    EXPECT_EQ(row[3 * k], file + 2);
    EXPECT_EQ(row[3 * k + 1], file + 1);
    EXPECT_EQ(row[3 * k + 2], file);
  }
  // A picture answers value queries with its stored colour.
  TGIS_DoubleArray values(3);
  ASSERT_TRUE(layer->GetPixelValues({4, 1}, values));
  EXPECT_EQ(values[0], 3 * 24 + 2);
  EXPECT_EQ(values[2], 3 * 24);
}

TEST(TiffPixels, AlphaOfTheSamePixelsAsTheColour) {
  Page page = PlainPage(4, 1, 4, 8, {{338, 3, {1}, {}, {}}});
  page.strip = {10, 20, 30, 0, 11, 21, 31, 128, 12, 22, 32, 255, 13, 23, 33, 7};
  auto layer = Open("rgba.tif", page);
  uint8_t row[6];
  uint8_t alpha[2];
  ASSERT_EQ(layer->ReadLine(row, 0, 3, 6), 6);
  ASSERT_EQ(layer->ReadAlphaLine(alpha, 0, 1, 2), 2);
  EXPECT_EQ((std::vector<uint8_t>(row, row + 6)), (std::vector<uint8_t>{31, 21, 11, 32, 22, 12}));
  EXPECT_EQ((std::vector<uint8_t>(alpha, alpha + 2)), (std::vector<uint8_t>{128, 255}));
}

TEST(TiffPixels, InfiniteFloatIsMissing) {
  Page page = PlainPage(3, 1, 1, 32, {{339, 3, {3}, {}, {}}});
  Put<float>(page, {1.5f, std::numeric_limits<float>::infinity(), 2.5f});
  auto layer = Open("inf.tif", page);
  TGIS_SingleArray values(3);
  ASSERT_EQ(layer->ReadGridValues(values, 0, 0, 3), 3);
  EXPECT_EQ(values[0], 1.5f);
  EXPECT_EQ(values[1], layer->FNoDataValue);
  EXPECT_EQ(values[2], 2.5f);
  TGIS_DoubleArray one(1);
  EXPECT_FALSE(layer->GetPixelValues({1, 0}, one));
  EXPECT_TRUE(layer->GetPixelValues({2, 0}, one));
  EXPECT_EQ(one[0], 2.5);
  uint8_t row[9];
  layer->makeTransparent = false;
  ASSERT_EQ(layer->ReadShadedLine(row, 0, 0, 9), 9);
  const TGIS_PixelBGR missing = TGIS_PixelBGR::FromRasterRGB(layer->colorNoData);
  EXPECT_EQ(row[3], missing.B);
  EXPECT_EQ(row[5], missing.R);
  EXPECT_TRUE(layer->makeTransparent);
  // The range found on first drawing leaves the missing value out.
  EXPECT_EQ(layer->MinHeight(), 1.5f);
  EXPECT_EQ(layer->MaxHeight(), 2.5f);
}

TEST(TiffPixels, AltitudeZonesOfAGridWithoutAStoredRangeColourBeforeTheFirstDrawing) {
  Page page = PlainPage(3, 1, 1, 32, {{339, 3, {3}, {}, {}}});
  Put<float>(page, {1.5f, 2.5f, 3.5f});
  const auto dir = std::filesystem::temp_directory_path() /
                   ("corvaxa_tiff_pixels_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "zones.tif").string();
  WriteBytes(path, BuildTiff({page}, {}));
  TiffPixels layer;
  layer.SetPath(path);
  layer.Open();
  EXPECT_TRUE(layer.IsGridImage());
  layer.GetParams().Pixel().AltitudeMapZones().Add("1,2,RED");
  layer.GetParams().Pixel().AltitudeMapZones().Add("2,4,BLUE");
  layer.PrepareAltitudeMapZones();  // as the preparation of a drawing does
  // The range is the grid's own, not the empty one the zones would otherwise be placed against.
  EXPECT_EQ(layer.MinHeight(), 1.5f);
  EXPECT_EQ(layer.MaxHeight(), 3.5f);
  EXPECT_EQ(layer.MapGridValue(layer.GetParams(), 1.5f), TGIS_Color(0x0000FF));
  EXPECT_EQ(layer.MapGridValue(layer.GetParams(), 3.0f), TGIS_Color(0xFF0000));
}

// Only the no-data value itself is missing: values below it are values, as GDAL reads them.
TEST(TiffPixels, SignedGridValuesBelowNoDataStayValues) {
  Page page = PlainPage(5, 1, 1, 16, {{339, 3, {2}, {}, {}}});
  Put<int16_t>(page, {-10000, -9999, -9998, 5, -32768});
  auto layer = Open("s16.tif", page, -9999);
  TGIS_SingleArray values(5);
  ASSERT_EQ(layer->ReadGridValues(values, 0, 0, 5), 5);
  EXPECT_EQ(values, (TGIS_SingleArray{-10000, -9999, -9998, 5, -32768}));
  TGIS_DoubleArray one(1);
  EXPECT_TRUE(layer->GetPixelValues({0, 0}, one));
  EXPECT_EQ(one[0], -10000);
  EXPECT_FALSE(layer->GetPixelValues({1, 0}, one));
  EXPECT_TRUE(layer->GetPixelValues({3, 0}, one));
  EXPECT_EQ(one[0], 5);
}

TEST(TiffPixels, SixteenBitColourDividedToBytes) {
  // MaxSampleValue 4095 gives the divider 17; without it the rows are scanned for the largest
  // sample (here 5100, a divider of 20).
  for (const bool withMax : {true, false}) {
    SCOPED_TRACE(withMax ? "MaxSampleValue" : "scanned");
    Page page = PlainPage(2, 1, 3, 16);
    if (withMax) SetEntry(page, {281, 3, {4095, 4095, 4095}, {}, {}});
    Put<uint16_t>(page, {170, 340, 510, 5100, 1700, 0});
    auto layer = Open(withMax ? "rgb16max.tif" : "rgb16.tif", page);
    EXPECT_EQ(layer->wordDivider, withMax ? 17 : 20);
    uint8_t row[6];
    ASSERT_EQ(layer->ReadLine(row, 0, 0, 6), 6);
    const int d = withMax ? 17 : 20;
    EXPECT_EQ((std::vector<int>(row, row + 6)),
              (std::vector<int>{510 / d, 340 / d, 170 / d, 0, 1700 / d, std::min(255, 5100 / d)}));
    // A divider of 256 keeps the high bytes.
    layer->wordDivider = 256;
    ASSERT_EQ(layer->ReadLine(row, 0, 0, 6), 6);
    EXPECT_EQ((std::vector<int>(row, row + 6)), (std::vector<int>{1, 1, 0, 0, 6, 19}));
  }
}

TEST(TiffPixels, SixteenBitColourAsAGridOfOneBand) {
  const std::vector<uint16_t> samples = {170, 340, 510, 5100, 1700, 0};
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    Page page = PlainPage(2, 1, 3, 16);
    page.strip.clear();
    for (const uint16_t v : samples) {
      const uint8_t lo = static_cast<uint8_t>(v & 0xFF);
      const uint8_t hi = static_cast<uint8_t>(v >> 8);
      page.strip.insert(page.strip.end(), {bigEndian ? hi : lo, bigEndian ? lo : hi});
    }
    // Not shown as a grid: the stored samples of each pixel, as they are.
    auto picture = Open(bigEndian ? "rgb16be.tif" : "rgb16le.tif", page, 0, {bigEndian, false});
    TGIS_SingleArray raw(6);
    ASSERT_EQ(picture->ReadGridValues(raw, 0, 0, 2), 2);
    EXPECT_EQ(raw, (TGIS_SingleArray{170, 340, 510, 5100, 1700, 0}));

    // Shown as a grid of its second band: that band's samples are the values, and its rows are
    // coloured through the ramp, the no-data value in the no-data colour.
    auto grid = std::make_unique<TiffPixels>();
    grid->SetPath(picture->Path());
    grid->GetParams().Pixel().SetGridBand(2);
    grid->Open();
    grid->FGridBand = 2;
    ASSERT_TRUE(grid->IsGridImage());
    TGIS_SingleArray values(2);
    ASSERT_EQ(grid->ReadGridValues(values, 0, 0, 2), 2);
    EXPECT_EQ(values, (TGIS_SingleArray{340, 1700}));
    TGIS_DoubleArray one(1);
    ASSERT_TRUE(grid->GetPixelValues({1, 0}, one));
    EXPECT_EQ(one[0], 1700);
    grid->FNoDataValue = 1700;
    grid->makeTransparent = false;
    uint8_t row[6];
    ASSERT_EQ(grid->ReadGrid48Line(row, 0, 0, 6), 6);
    const TGIS_PixelBGR noData = TGIS_PixelBGR::FromRasterRGB(grid->colorNoData);
    EXPECT_EQ((std::vector<int>(row + 3, row + 6)), (std::vector<int>{noData.B, noData.G, noData.R}));
    EXPECT_NE((std::vector<int>(row, row + 3)), (std::vector<int>{noData.B, noData.G, noData.R}));
    EXPECT_TRUE(grid->makeTransparent);
  }
}
