// Rendering a pixel layer into bitmaps and grids of the caller's size: placement of the painted
// part, nearest-neighbour block sizes, black and no-data handling, the colour-to-grid
// conversion, band and alpha handling, and the answers of the entry points.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "tests/formats/pixel_test_support.h"
#include "viewer/viewer.h"

using pixel_test::PixelProbe;

namespace {

constexpr float kNoData = -99999.0f;
constexpr TGIS_PixelBGR kMarker{7, 8, 9};

// An in-memory picture of the given pixels (rows from the north) over `_extent`.
std::unique_ptr<PixelProbe> Picture(const std::vector<std::vector<TGIS_PixelBGR>>& _rows,
                                    const TGIS_Extent& _extent) {
  auto layer = std::make_unique<PixelProbe>();
  const auto h = static_cast<uint32_t>(_rows.size());
  const auto w = static_cast<uint32_t>(_rows[0].size());
  layer->Build("", _extent, w, h, false, 0);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      layer->impBmp->SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), _rows[y][x]);
  return layer;
}

// An in-memory grid of the given values over `_extent`.
std::unique_ptr<PixelProbe> Grid(const TGIS_GridArray& _cells, const TGIS_Extent& _extent) {
  auto layer = std::make_unique<PixelProbe>();
  layer->Build("", _extent, static_cast<uint32_t>(_cells[0].size()),
               static_cast<uint32_t>(_cells.size()), true, 0);
  layer->impGrid = _cells;
  return layer;
}

TGIS_PixelBuffer Filled(int32_t _width, int32_t _height, TGIS_PixelBGR _colour) {
  TGIS_PixelBuffer b(_width, _height);
  for (int32_t y = 0; y < _height; ++y)
    for (int32_t x = 0; x < _width; ++x) b.SetPixel(x, y, _colour);
  return b;
}

bool SamePixels(const TGIS_PixelBuffer& _a, const TGIS_PixelBuffer& _b) {
  for (int32_t y = 0; y < _a.Height(); ++y)
    for (int32_t x = 0; x < _a.Width(); ++x)
      if (!(_a.Pixel(x, y) == _b.Pixel(x, y))) return false;
  return true;
}

constexpr TGIS_PixelBGR kRed{0, 0, 255};
constexpr TGIS_PixelBGR kGreen{0, 255, 0};
constexpr TGIS_PixelBGR kBlue{255, 0, 0};
constexpr TGIS_PixelBGR kWhite{255, 255, 255};
constexpr TGIS_PixelBGR kBlack{0, 0, 0};

}  // namespace

TEST(PixelRender, ColoursBecomeGreyValuesAndUnpaintedCellsKeepTheirs) {
  auto layer = Picture({{kWhite, kRed, kGreen, kBlue}}, {0, 0, 4, 1});
  // One cell east of the picture is not reached by the rendering.
  TGIS_GridArray grid{{-1, -1, -1, -1, 7}};
  EXPECT_TRUE(layer->RenderToGrid({0, 0, 5, 1}, grid));
  EXPECT_EQ(grid[0], (TGIS_SingleArray{255.0f, 89.25f, 114.75f, 51.0f, 7.0f}));

  // A transparent colour keeps the cell, but the layer's no-data there becomes -99999; a cell
  // the rendering does not reach keeps even the layer's no-data.
  layer->SetNoDataValue(-1);
  layer->redTransp[255] = layer->greenTransp[255] = layer->blueTransp[255] = 2;
  TGIS_GridArray marked{{-1, 3, -1, 3, -1}};
  EXPECT_TRUE(layer->RenderToGrid({0, 0, 5, 1}, marked));
  EXPECT_EQ(marked[0], (TGIS_SingleArray{kNoData, 89.25f, 114.75f, 51.0f, -1}));
}

TEST(PixelRender, AnExtentOutsideTheLayerLeavesTheTargetAlone) {
  auto layer = Picture({{kRed, kGreen}}, {0, 0, 20, 10});
  const TGIS_Extent outside{100, 100, 120, 110};
  TGIS_PixelBuffer bitmap = Filled(4, 2, kMarker);
  const TGIS_PixelBuffer before = bitmap;
  EXPECT_FALSE(layer->RenderToBitmap(outside, bitmap));
  EXPECT_TRUE(layer->GetBitmap(outside, bitmap));
  EXPECT_TRUE(SamePixels(bitmap, before));

  auto grid = Grid({{1, 2}}, {0, 0, 20, 10});
  TGIS_GridArray cells{{5, 5}, {5, 5}};
  EXPECT_FALSE(grid->RenderToGrid(outside, cells));
  // A grid no value reached is not reported as filled.
  EXPECT_FALSE(grid->GetGrid(outside, cells));
  EXPECT_EQ(cells, (TGIS_GridArray{{5, 5}, {5, 5}}));
}

TEST(PixelRender, AnExtentLargerThanTheLayerPaintsFromTheLayersCorner) {
  // 4 x 2 pixels of 10 map units over (0, 0) .. (40, 20), rendered over (-20, -10) .. (60, 30)
  // into 8 x 4: cells of 10 units, so the layer starts at column 2 and row 1.
  auto layer =
      Picture({{kRed, kGreen, kBlue, kWhite}, {kBlack, kRed, kGreen, kBlue}}, {0, 0, 40, 20});
  TGIS_PixelBuffer bitmap = Filled(8, 4, kMarker);
  ASSERT_TRUE(layer->RenderToBitmap({-20, -10, 60, 30}, bitmap));
  const TGIS_PixelBGR lifted{1, 1, 1};
  const TGIS_PixelBGR expected[4][8] = {
      {kMarker, kMarker, kMarker, kMarker, kMarker, kMarker, kMarker, kMarker},
      {kMarker, kMarker, kRed, kGreen, kBlue, kWhite, kMarker, kMarker},
      {kMarker, kMarker, lifted, kRed, kGreen, kBlue, kMarker, kMarker},
      {kMarker, kMarker, kMarker, kMarker, kMarker, kMarker, kMarker, kMarker},
  };
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 8; ++x)
      EXPECT_EQ(bitmap.Pixel(x, y), expected[y][x]) << "column " << x << " row " << y;
}

TEST(PixelRender, AtItsOwnSizeOnlyPureBlackIsLiftedWhereverItStands) {
  // Rows copied whole are searched for black many pixels at a time: black at the first, last
  // and every place between, beside pixels with one or two zero bytes that must stay as they are.
  const TGIS_PixelBGR nearBlack[] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 1, 1}, {1, 0, 1}};
  uint32_t noise = 2024;
  const auto next = [&noise] { return (noise = noise * 1664525u + 1013904223u) >> 16; };
  for (const int32_t width : {1, 5, 15, 16, 17, 31, 32, 33, 77, 160}) {
    std::vector<std::vector<TGIS_PixelBGR>> rows(3, std::vector<TGIS_PixelBGR>(width));
    for (auto& row : rows)
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t pick = next() % 4;
        row[x] = pick == 0   ? kBlack
                 : pick == 1 ? nearBlack[next() % 5]
                             : TGIS_PixelBGR{static_cast<uint8_t>(next()),
                                             static_cast<uint8_t>(next()), 0};
      }
    rows[1].front() = rows[1].back() = kBlack;
    auto layer = Picture(rows, {0, 0, static_cast<double>(width), 3});
    TGIS_PixelBuffer bitmap = Filled(width, 3, kMarker);
    ASSERT_TRUE(layer->RenderToBitmap({0, 0, static_cast<double>(width), 3}, bitmap));
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const TGIS_PixelBGR expected = rows[y][x] == kBlack ? TGIS_PixelBGR{1, 1, 1} : rows[y][x];
        ASSERT_EQ(bitmap.Pixel(x, y), expected) << width << " wide, column " << x << " row " << y;
      }
  }
}

TEST(PixelRender, EnlargingAlternatesBlockSizesThatTrackTheRatio) {
  auto layer = Picture({{kRed, kGreen, kBlue}}, {0, 0, 3, 1});
  TGIS_PixelBuffer bitmap(10, 1);
  ASSERT_TRUE(layer->RenderToBitmap({0, 0, 3, 1}, bitmap));
  std::vector<int> blocks;
  TGIS_PixelBGR last = bitmap.Pixel(0, 0);
  blocks.push_back(0);
  for (int32_t x = 0; x < 10; ++x) {
    if (!(bitmap.Pixel(x, 0) == last)) {
      blocks.push_back(0);
      last = bitmap.Pixel(x, 0);
    }
    ++blocks.back();
  }
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0] + blocks[1] + blocks[2], 10);
  for (int b : blocks) EXPECT_TRUE(b == 3 || b == 4) << b;
  EXPECT_EQ(bitmap.Pixel(0, 0), kRed);
  EXPECT_EQ(bitmap.Pixel(9, 0), kBlue);
}

TEST(PixelRender, ReductionSkipsSourcePixels) {
  // Eight pixels into four: every other one. Each output centre lies on the boundary of two
  // pixels and takes the later one, as gdalwarp -r near does.
  auto layer = Picture({{kRed, kGreen, kBlue, kWhite, kRed, kGreen, kBlue, kWhite}}, {0, 0, 8, 1});
  TGIS_PixelBuffer bitmap(4, 1);
  ASSERT_TRUE(layer->RenderToBitmap({0, 0, 8, 1}, bitmap));
  EXPECT_EQ(bitmap.Pixel(0, 0), kGreen);
  EXPECT_EQ(bitmap.Pixel(1, 0), kWhite);
  EXPECT_EQ(bitmap.Pixel(2, 0), kGreen);
  EXPECT_EQ(bitmap.Pixel(3, 0), kWhite);
}

TEST(PixelRender, EachPixelTakesTheSourcePixelUnderItsCentre) {
  // A 7 x 5 picture whose colours name their pixels, drawn into windows whose cells do not line
  // up with its own: enlarged, reduced, both at once, and across the picture's edges. Cells whose
  // centre falls off the picture keep the marker.
  std::vector<std::vector<TGIS_PixelBGR>> pixels(5, std::vector<TGIS_PixelBGR>(7));
  for (uint8_t r = 0; r < 5; ++r)
    for (uint8_t c = 0; c < 7; ++c)
      pixels[r][c] = {static_cast<uint8_t>(c + 1), static_cast<uint8_t>(r + 1), 200};
  auto layer = Picture(pixels, {0, 0, 7, 5});
  struct Case {
    TGIS_Extent extent;
    int32_t width, height;
  };
  const Case cases[] = {
      {{0.3, 0.2, 6.1, 4.7}, 13, 9},      // enlarged about twice, off the pixel grid
      {{-1.37, -0.61, 8.2, 5.9}, 4, 3},   // reduced, wider than the picture
      {{1.05, 0.55, 5.45, 4.95}, 11, 2},  // enlarged across, reduced down
      {{2.9, 1.2, 3.4, 4.1}, 7, 17},      // a narrow strip, much enlarged
      {{-0.77, 2.31, 3.13, 7.7}, 9, 5},   // across the north-west corner
  };
  for (const Case& c : cases) {
    TGIS_PixelBuffer bitmap = Filled(c.width, c.height, kMarker);
    layer->RenderToBitmap(c.extent, bitmap);
    const double dx = (c.extent.XMax - c.extent.XMin) / c.width;
    const double dy = (c.extent.YMax - c.extent.YMin) / c.height;
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x) {
        const double u = c.extent.XMin + (x + 0.5) * dx;
        const double v = 5 - (c.extent.YMax - (y + 0.5) * dy);
        ASSERT_GT(std::min(std::fabs(u - std::round(u)), std::fabs(v - std::round(v))), 1e-6);
        const bool on = u > 0 && u < 7 && v > 0 && v < 5;
        const TGIS_PixelBGR want =
            on ? pixels[static_cast<size_t>(v)][static_cast<size_t>(u)] : kMarker;
        EXPECT_EQ(bitmap.Pixel(x, y), want)
            << c.width << "x" << c.height << " over (" << c.extent.XMin << ", " << c.extent.YMin
            << "), cell " << x << ", " << y;
      }
  }
}

TEST(PixelRender, GridNoDataLeavesCellsAndTheLayersNoDataBecomesTheMarker) {
  // The layer's own no-data value is 0 here: its cells are not written, and target cells of the
  // written span that hold 0 become -99999; cells east of the layer keep 0.
  auto layer = Grid({{1, 0, 3}}, {0, 0, 3, 1});
  layer->SetNoDataValue(0);
  TGIS_GridArray cells{{5, 5, 0, 0}};
  ASSERT_TRUE(layer->RenderToGrid({0, 0, 4, 1}, cells));
  EXPECT_EQ(cells[0], (TGIS_SingleArray{1, 5, 3, 0}));

  TGIS_GridArray zeros{{0, 0, 0}};
  ASSERT_TRUE(layer->RenderToGrid({0, 0, 3, 1}, zeros));
  EXPECT_EQ(zeros[0], (TGIS_SingleArray{1, kNoData, 3}));

  // With the default no-data of -99999, a target pre-filled with it keeps it.
  auto defaults = Grid({{kNoData, 2}}, {0, 0, 2, 1});
  TGIS_GridArray marked{{kNoData, kNoData}};
  ASSERT_TRUE(defaults->RenderToGrid({0, 0, 2, 1}, marked));
  EXPECT_EQ(marked[0], (TGIS_SingleArray{kNoData, 2}));
}

TEST(PixelRender, AGridWindowWithoutAValueIsEmpty) {
  // A grid import reports a window filled only when a cell took a value: the layer's no-data
  // value and NaN are none, on the direct path and through the warp of a rotated viewer.
  const float nan = std::nanf("");
  const struct {
    TGIS_SingleArray values;
    bool filled;
  } cases[] = {
      {{0, 0, 0}, false},
      {{nan, nan, nan}, false},
      {{0, nan, 0}, false},
      {{0, nan, 5}, true},
  };
  for (const auto& c : cases)
    for (const bool warped : {false, true}) {
      TGIS_Viewer viewer;
      auto owned = Grid({c.values, c.values, c.values}, {0, 0, 3, 3});
      PixelProbe& layer = *owned;
      layer.SetNoDataValue(0);
      viewer.Add(std::move(owned));
      if (warped) viewer.SetRotationAngle(0.5);
      layer.RecalcProjectedExtent();
      ASSERT_EQ(layer.NeedsWarping(), warped);
      TGIS_GridArray cells(6, TGIS_SingleArray(6, kNoData));
      EXPECT_EQ(layer.GetGrid(layer.ProjectedExtent(), cells), c.filled)
          << c.values[0] << " " << c.values[1] << " " << c.values[2] << (warped ? " warped" : "");
      for (const TGIS_SingleArray& row : cells)
        for (const float v : row) EXPECT_TRUE(v == kNoData || v == 5) << v;
    }
}

TEST(PixelRender, GridRowsAndColumnsFollowTheExtent) {
  // 2 x 2 values rendered into 4 x 4: each value a 2 x 2 block.
  auto layer = Grid({{1, 2}, {3, 4}}, {0, 0, 2, 2});
  TGIS_GridArray cells(4, TGIS_SingleArray(4, 0));
  ASSERT_TRUE(layer->RenderToGrid({0, 0, 2, 2}, cells));
  EXPECT_EQ(cells, (TGIS_GridArray{{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}}));
}

namespace {

// Records the pixel parameters' grid band each time a row of values is read.
class BandRecorder : public PixelProbe {
 public:
  int32_t ReadGridValues(TGIS_SingleArray& _buffer, int32_t _row, int32_t _column,
                         int32_t _count) override {
    bands.push_back(GetParams().Pixel().GridBand());
    return PixelProbe::ReadGridValues(_buffer, _row, _column, _count);
  }
  std::vector<int32_t> bands;
};

}  // namespace

TEST(PixelRender, AMultiBandGridReadsItsOwnBandAndKeepsTheParameters) {
  TGIS_Viewer viewer;
  auto owned = std::make_unique<BandRecorder>();
  BandRecorder& layer = *owned;
  layer.Build("", {0, 0, 2, 1}, 2, 1, true, 0);
  layer.impGrid = {{4, 5}};
  viewer.Add(std::move(owned));
  layer.FBandsCount = 5;
  layer.FGridBand = 3;
  layer.GetParams().Pixel().SetGridBand(1);
  TGIS_GridArray cells{{0, 0}};
  ASSERT_TRUE(layer.GetGrid(layer.Extent(), cells));
  EXPECT_EQ(cells[0], (TGIS_SingleArray{4, 5}));
  ASSERT_FALSE(layer.bands.empty());
  EXPECT_EQ(layer.bands.front(), 3) << "rows are read with the layer's band";
  EXPECT_EQ(layer.GetParams().Pixel().GridBand(), 1);
}

TEST(PixelRender, TheAlphaPlaneIsPackedRowByRow) {
  // A 2 x 2 picture with its own alpha, rendered into the eastern half of a 4 x 2 bitmap: the
  // plane receives two values a row, packed from its start.
  auto layer = Picture({{kRed, kGreen}, {kBlue, kWhite}}, {0, 0, 2, 2});
  layer->impAlpha = {10, 20, 30, 40};
  layer->defaultPartialTransparent = true;
  layer->isPartialTransparent = true;
  std::vector<uint8_t> plane(8, 0xEE);
  layer->alphaBuffer = plane;
  TGIS_PixelBuffer bitmap(4, 2);
  ASSERT_TRUE(layer->RenderToBitmap({-2, 0, 2, 2}, bitmap));
  EXPECT_EQ(plane, (std::vector<uint8_t>{10, 20, 30, 40, 0xEE, 0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(bitmap.Pixel(2, 0), kRed);
  EXPECT_EQ(bitmap.Pixel(3, 1), kWhite);
}

TEST(PixelRender, AWarpedPictureIsRenderedWhereItsProjectedExtentIs) {
  TGIS_Viewer viewer;
  auto owned = Picture({{kRed}}, {0, 0, 1, 1});
  PixelProbe& layer = *owned;
  viewer.Add(std::move(owned));
  TGIS_PixelBuffer bitmap(2, 2);
  TGIS_GridArray cells{{0, 0}, {0, 0}};
  ASSERT_TRUE(layer.GetBitmap({0, 0, 1, 1}, bitmap));
  ASSERT_TRUE(layer.GetGrid({0, 0, 1, 1}, cells));
  viewer.SetRotationAngle(0.5);
  layer.RecalcProjectedExtent();
  auto wide = Picture({{kRed, kRed, kRed, kRed}, {kRed, kRed, kRed, kRed}}, {0, 0, 4, 2});
  PixelProbe& turnedLayer = *wide;
  viewer.Add(std::move(wide));
  turnedLayer.RecalcProjectedExtent();
  TGIS_PixelBuffer turned(8, 8);
  EXPECT_TRUE(turnedLayer.GetBitmap(turnedLayer.ProjectedExtent(), turned));
  EXPECT_EQ(turned.Pixel(4, 4), kRed);
  // An extent that misses the projected extent is refused on the warped path.
  EXPECT_FALSE(layer.GetBitmap({50, 50, 60, 60}, bitmap));
  EXPECT_FALSE(layer.GetGrid({50, 50, 60, 60}, cells));
}

TEST(PixelRender, HostileRequestsAnswerFalse) {
  auto layer = Picture({{kRed, kGreen}}, {0, 0, 2, 1});
  const double nan = std::nan("");
  const TGIS_Extent extents[] = {
      {nan, 0, 2, 1},         {0, 0, nan, 1}, {2, 0, 0, 1},
      {0, 1, 2, 0},           {0, 0, 0, 1},   {-1e308, -1e308, 1e308, 1e308},
      {0, 0, 1e-300, 1e-300},
  };
  for (const TGIS_Extent& e : extents) {
    TGIS_PixelBuffer bitmap = Filled(3, 2, kMarker);
    TGIS_GridArray cells{{9, 9, 9}, {9, 9, 9}};
    const bool proper =
        std::isfinite(e.XMin) && std::isfinite(e.XMax) && e.XMin < e.XMax && e.YMin < e.YMax;
    layer->RenderToBitmap(e, bitmap);
    layer->RenderToGrid(e, cells);
    if (!proper) {
      EXPECT_FALSE(layer->GetBitmap(e, bitmap)) << e.XMin << " " << e.XMax;
      EXPECT_FALSE(layer->GetGrid(e, cells));
      EXPECT_EQ(cells, (TGIS_GridArray{{9, 9, 9}, {9, 9, 9}}));
    }
  }
  TGIS_PixelBuffer empty;
  TGIS_GridArray noRows;
  TGIS_GridArray noColumns{{}};
  EXPECT_FALSE(layer->RenderToBitmap({0, 0, 2, 1}, empty));
  EXPECT_FALSE(layer->RenderToGrid({0, 0, 2, 1}, noRows));
  EXPECT_FALSE(layer->RenderToGrid({0, 0, 2, 1}, noColumns));
  EXPECT_FALSE(layer->GetGrid({0, 0, 2, 1}, noRows));
}

TEST(PixelRender, ExtentsThatStraddleSourcePixelsReachThePartlyCoveredLastOne) {
  // Half a pixel in on both sides: three source pixels touched, the outer ones half.
  auto column = Picture({{kRed}, {kGreen}, {kBlue}}, {0, 0, 1, 3});
  TGIS_PixelBuffer bitmap(1, 4);
  ASSERT_TRUE(column->RenderToBitmap({0, 0.5, 1, 2.5}, bitmap));
  EXPECT_EQ(bitmap.Pixel(0, 0), kRed);
  EXPECT_EQ(bitmap.Pixel(0, 1), kGreen);
  EXPECT_EQ(bitmap.Pixel(0, 2), kGreen);
  EXPECT_EQ(bitmap.Pixel(0, 3), kBlue);

  auto row = Grid({{1, 2, 3}}, {0, 0, 3, 1});
  TGIS_GridArray cells{{0, 0, 0, 0}};
  ASSERT_TRUE(row->RenderToGrid({0.5, 0, 2.5, 1}, cells));
  EXPECT_EQ(cells[0], (TGIS_SingleArray{1, 2, 2, 3}));
}
