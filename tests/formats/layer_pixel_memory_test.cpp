// In-memory rasters of a pixel layer: building empty pictures and grids, pasting grids and
// bitmaps into them, importing and exporting between layers, and requests too large or too
// strange to serve.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "crs/coordinate_system.h"
#include "foundation/exception.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "tests/formats/pixel_test_support.h"
#include "viewer/viewer.h"

using pixel_test::PixelProbe;

namespace {

// -99999 is exact in a float, so it can be compared for equality both with cells and with settings
// held in a wider type.
constexpr float kNoData = -99999.0f;

// The fifth argument of Build chooses between a grid (true) and a picture (false). A height of 0
// is passed on as it is and leaves the number of rows to Build.
std::unique_ptr<PixelProbe> BuiltGrid(const TGIS_Extent& _extent, uint32_t _w, uint32_t _h) {
  auto layer = std::make_unique<PixelProbe>();
  layer->Build("", _extent, _w, _h, true, 0);
  return layer;
}

// The pixels are written straight into impBmp, so a test knows the whole content without drawing
// anything. The buffer is used unchecked: the extent and size must be ones for which Build makes a
// picture.
std::unique_ptr<PixelProbe> BuiltPicture(const TGIS_Extent& _extent, uint32_t _w, uint32_t _h,
                                         TGIS_PixelBGR _fill) {
  auto layer = std::make_unique<PixelProbe>();
  layer->Build("", _extent, _w, _h, false, 0);
  for (int32_t y = 0; y < layer->impBmp->Height(); ++y)
    for (int32_t x = 0; x < layer->impBmp->Width(); ++x) layer->impBmp->SetPixel(x, y, _fill);
  return layer;
}

constexpr TGIS_PixelBGR kGrey{50, 50, 50};
// Blue comes first in a TGIS_PixelBGR, so 255 in the last place is red.
constexpr TGIS_PixelBGR kRed{0, 0, 255};
// What black turns into when it is pasted into a picture.
constexpr TGIS_PixelBGR kLifted{1, 1, 1};

}  // namespace

TEST(PixelMemory, BuildMakesAGridOfNoDataWithSquareCellsWhenNoHeightIsGiven) {
  // Both heights must give the same grid: 100 units over 10 columns make cells 10 wide, and 50 /
  // 10 gives the 5 rows that the second pass leaves open.
  for (const uint32_t height : {5u, 0u}) {
    auto layer = BuiltGrid({0, 0, 100, 50}, 10, height);
    EXPECT_EQ(layer->ScaleX(), 10) << height;
    // Rows run from north to south, hence the negative step.
    EXPECT_EQ(layer->ScaleY(), -10);
    ASSERT_EQ(layer->impGrid.size(), 5u);
    for (const TGIS_SingleArray& row : layer->impGrid)
      EXPECT_EQ(row, TGIS_SingleArray(10, kNoData));
    EXPECT_EQ(layer->CellWidth(), 10);
    EXPECT_EQ(layer->CellHeight(), 5);
    EXPECT_TRUE(layer->IsGridImage());
    EXPECT_EQ(layer->NoDataValue(), kNoData);
    // The bitwise and is 1 only if the lowest bit is set in the entry for 0 of all three tables.
    EXPECT_EQ(layer->redTransp[0] & layer->greenTransp[0] & layer->blueTransp[0], 1u);
  }
  // A very flat extent still gets one row.
  auto flat = BuiltGrid({0, 0, 100, 1}, 10, 0);
  // Square cells of 10 units would give 1 / 10 of a row. The single row spans the whole height
  // instead, so the vertical scale is -1 and the cells are not square.
  EXPECT_EQ(flat->impGrid.size(), 1u);
  EXPECT_EQ(flat->ScaleY(), -1);
  // A picture is a 24-bit buffer of the size.
  auto picture = BuiltPicture({0, 0, 30, 20}, 3, 2, kGrey);
  EXPECT_EQ(picture->impBmp->Width(), 3);
  EXPECT_EQ(picture->impBmp->Height(), 2);
  EXPECT_TRUE(picture->impGrid.empty());
}

TEST(PixelMemory, InitializeGridFillsWithTheGivenNoData) {
  PixelProbe layer;
  // Four columns, three rows, a height range of 1 to 9 and 0 as no data. The range is taken as
  // given: the cells all hold 0, yet the minimum stays 1.
  layer.InitializeGrid(4, 3, 1, 9, 0, {0, 0, 4, 3});
  ASSERT_EQ(layer.impGrid.size(), 3u);
  for (const TGIS_SingleArray& row : layer.impGrid) EXPECT_EQ(row, TGIS_SingleArray(4, 0.0f));
  EXPECT_EQ(layer.GetParams().Pixel().GridNoValue(), 0);
  EXPECT_EQ(layer.NoDataValue(), 0);
  EXPECT_EQ(layer.MinHeight(), 1);
  EXPECT_EQ(layer.MaxHeight(), 9);
  EXPECT_TRUE(layer.IsNativeGridImage());
  EXPECT_EQ(layer.ScaleX(), 1);
  EXPECT_EQ(layer.ScaleY(), -1);
}

TEST(PixelMemory, PutGridKeepsCellsWithoutDataAndRecomputesTheRange) {
  auto layer = BuiltGrid({0, 0, 4, 2}, 4, 2);
  // With 1 in every cell, those that the paste leaves alone can be told from those it writes.
  layer->impGrid = {{1, 1, 1, 1}, {1, 1, 1, 1}};
  // The pasted grid covers the western half; its largest value is scanned first.
  ASSERT_TRUE(layer->PutGrid({0, 0, 2, 2}, {{50, kNoData}, {-3, 7}}));
  // The western half is columns 0 and 1. The no-data cell of the pasted grid falls on row 0,
  // column 1, which keeps its 1.
  EXPECT_EQ(layer->impGrid, (TGIS_GridArray{{50, 1, 1, 1}, {-3, 7, 1, 1}}));
  // Each value has to be tested against both ends of the range: 50 comes first and is the lowest
  // value so far, but it is also the maximum once -3 has been seen.
  EXPECT_EQ(layer->MinHeight(), -3);
  EXPECT_EQ(layer->MaxHeight(), 50);

  // 3.4e38 becomes the no-data value and stays out of the range; the cells that held -99999
  // before stay without data.
  auto marked = BuiltGrid({0, 0, 4, 1}, 4, 1);
  ASSERT_TRUE(marked->PutGrid({0, 0, 2, 1}, {{3.4e38f, 2}}));
  EXPECT_EQ(marked->NoDataValue(), 3.4e38f);
  // The expected value is the float widened to double, because the double literal 3.4e38 is a
  // slightly different number.
  EXPECT_EQ(marked->GetParams().Pixel().GridNoValue(), static_cast<double>(3.4e38f));
  EXPECT_EQ(marked->MinHeight(), 2);
  EXPECT_EQ(marked->MaxHeight(), 2);
}

TEST(PixelMemory, PutGridAndPutBitmapRefuseWhatTheyCannotPaste) {
  auto grid = BuiltGrid({0, 0, 4, 2}, 4, 2);
  // This copy is compared after all the refused calls, so a paste that returns false but has
  // already written cells is noticed.
  const TGIS_GridArray before = grid->impGrid;
  const double nan = std::nan("");
  EXPECT_FALSE(grid->PutGrid({10, 10, 12, 12}, {{1}}));  // outside
  EXPECT_FALSE(grid->PutGrid({4, 0, 6, 2}, {{1}}));      // touching only
  EXPECT_FALSE(grid->PutGrid({2, 0, 0, 2}, {{1}}));      // inverted
  // Every ordered comparison with NaN is false, so a test that only asks whether the extent lies
  // outside would let it through.
  EXPECT_FALSE(grid->PutGrid({nan, 0, 2, 2}, {{1}}));
  EXPECT_FALSE(grid->PutGrid({0, 0, 2, 2}, {}));
  // One row without cells, unlike the grid without rows above: a check of the row count alone does
  // not catch it.
  EXPECT_FALSE(grid->PutGrid({0, 0, 2, 2}, {{}}));
  EXPECT_FALSE(grid->PutBitmap({0, 0, 2, 2}, TGIS_PixelBuffer(1, 1))) << "no picture held";
  EXPECT_EQ(grid->impGrid, before);

  auto picture = BuiltPicture({0, 0, 4, 2}, 4, 2, kGrey);
  EXPECT_FALSE(picture->PutGrid({0, 0, 2, 2}, {{1}})) << "no grid held";
  EXPECT_FALSE(picture->PutBitmap({0, 0, 2, 2}, TGIS_PixelBuffer()));
  EXPECT_FALSE(picture->PutBitmap({nan, 0, 2, 2}, TGIS_PixelBuffer(1, 1)));
}

TEST(PixelMemory, PutBitmapOverHalfTheLayerLeavesTheOtherHalf) {
  auto layer = BuiltPicture({0, 0, 4, 2}, 4, 2, kGrey);
  TGIS_PixelBuffer patch(1, 1);
  // Black is the telling colour here, since it has to arrive as kLifted. The single pixel is
  // stretched over the two by two pixels of the eastern half.
  patch.SetPixel(0, 0, TGIS_PixelBGR{0, 0, 0});
  ASSERT_TRUE(layer->PutBitmap({2, 0, 4, 2}, patch));
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x)
      EXPECT_EQ(layer->impBmp->Pixel(x, y), x < 2 ? kGrey : kLifted) << x << " " << y;
}

TEST(PixelMemory, ImportDerivesTheSizeAndPrefillsWithBlack) {
  // A picture of 1 x 1 map-unit pixels covering only the western part of the import extent.
  auto source = BuiltPicture({0, 0, 100, 100}, 100, 100, kRed);
  PixelProbe target;
  // 400 units over 200 columns make pixels of 2 units, so the open height becomes 200 / 2 = 100
  // rows.
  target.ImportLayer(source.get(), {0, 0, 400, 200}, 200, 0);
  ASSERT_TRUE(target.impBmp);
  EXPECT_EQ(target.impBmp->Width(), 200);
  EXPECT_EQ(target.impBmp->Height(), 100);
  EXPECT_EQ(target.CellWidth(), 200);
  EXPECT_EQ(target.Extent().XMax, 400);
  // The centre of this pixel is at x = 10.5 * 2 = 21 and y = 200 - 60.5 * 2 = 79, on the source.
  // Pixel (150, 10) has its centre at (301, 179), beyond it.
  EXPECT_EQ(target.impBmp->Pixel(10, 60), kRed);
  EXPECT_EQ(target.impBmp->Pixel(150, 10), TGIS_PixelBGR{}) << "pre-filled black";

  // Without sizes the source's own scale gives them; with a height only, the width follows.
  PixelProbe natural;
  natural.ImportLayer(source.get(), {0, 0, 40, 20});
  EXPECT_EQ(natural.impBmp->Width(), 40);
  EXPECT_EQ(natural.impBmp->Height(), 20);
  PixelProbe byHeight;
  byHeight.ImportLayer(source.get(), {0, 0, 40, 20}, 0, 10);
  // 20 units over 10 rows make pixels of 2 units, and 40 / 2 gives the width.
  EXPECT_EQ(byHeight.impBmp->Width(), 20);
}

TEST(PixelMemory, ImportTakesTheHistogramOnlyFromASourceThatCanBeScanned) {
  for (const bool delivered : {false, true})
    for (const bool counted : {false, true}) {
      SCOPED_TRACE(testing::Message() << "delivered " << delivered << " counted " << counted);
      auto source = BuiltPicture({0, 0, 4, 2}, 4, 2, kRed);
      if (counted) source->PrepareHistogram();
      source->specialImport = delivered;
      PixelProbe target;
      target.ImportLayer(source.get(), {0, 0, 4, 2});
      // A source that delivers as it comes is never scanned and shares nothing; any other is
      // counted when it was not yet, and its histogram goes with the import.
      EXPECT_EQ(source->isBasicHistogram, counted || !delivered);
      // The flag comes along only if the source had been counted before the import, while the
      // counts checked next also arrive when the import itself caused the scan.
      EXPECT_EQ(target.isBasicHistogram, counted && !delivered);
      // All 4 x 2 = 8 pixels have red at 255.
      EXPECT_EQ(target.hisRed[255], delivered ? 0 : 8);
    }
}

TEST(PixelMemory, ImportOfAGridCopiesValuesAndSettings) {
  auto source = BuiltGrid({0, 0, 4, 2}, 4, 2);
  source->impGrid = {{1, 2, 3, 4}, {5, 6, 7, kNoData}};
  // The cells were assigned directly to impGrid, so the range has to be set by hand. It leaves out
  // the no-data cell, which must be copied like any other value.
  source->SetMinHeight(1);
  source->SetMaxHeight(7);
  source->GetParams().Pixel().AltitudeMapZones().Add("0,10,RED");
  PixelProbe target;
  target.ImportLayer(source.get(), {0, 0, 4, 2});
  EXPECT_EQ(target.impGrid, source->impGrid);
  EXPECT_TRUE(target.IsNativeGridImage());
  EXPECT_TRUE(target.IsGridImage());
  EXPECT_EQ(target.MinHeight(), 1);
  EXPECT_EQ(target.MaxHeight(), 7);
  EXPECT_EQ(target.GetParams().Pixel().AltitudeMapZones().Strings(),
            std::vector<std::string>{"0,10,RED"});
  EXPECT_EQ(target.GetParams().Pixel().GridNoValue(), kNoData);
}

TEST(PixelMemory, ImportOfAGridAtAnotherSizeTakesTheValueUnderEachCellsCentre) {
  // 203 x 131 cells of one map unit, each holding its own number. A grid one cell short each
  // way was once filled with no data everywhere; a third of the cells of an enlargement by a
  // ratio that is not whole took the next row or column.
  auto source = BuiltGrid({0, 0, 203, 131}, 203, 131);
  // The numbers run up to 130 * 203 + 202 = 26592, which a float holds exactly. No two cells are
  // equal, so taking a neighbour's value always shows.
  for (size_t r = 0; r < 131; ++r)
    for (size_t c = 0; c < 203; ++c) source->impGrid[r][c] = static_cast<float>(r * 203 + c);
  struct Size {
    uint32_t width, height;
  };
  // One cell short each way, an enlargement by a broken ratio, a reduction, an exact doubling and
  // two very coarse grids.
  for (const Size size : {Size{202, 130}, Size{300, 200}, Size{100, 60}, Size{406, 262},
                          Size{7, 3}, Size{1, 1}}) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    PixelProbe target;
    target.ImportLayer(source.get(), {0, 0, 203, 131}, size.width, size.height);
    // The loops below index the rows by the requested height, so a wrong row count must stop here.
    ASSERT_EQ(target.impGrid.size(), size.height);
    int differing = 0;
    for (uint32_t j = 0; j < size.height; ++j)
      for (uint32_t i = 0; i < size.width; ++i) {
        // The centre of target column i in source columns. For width 300 and i = 1 it is 1.5 * 203
        // / 300 = 1.015, so column 1; for width 1 it is 101.5, so column 101.
        const auto c = static_cast<size_t>(std::floor((i + 0.5) * 203 / size.width));
        const auto r = static_cast<size_t>(std::floor((j + 0.5) * 131 / size.height));
        // Mismatches are counted, because one expectation per cell could print over 100000
        // messages for the largest size.
        if (target.impGrid[j][i] != source->impGrid[r][c]) ++differing;
      }
    EXPECT_EQ(differing, 0);
  }
}

TEST(PixelMemory, ImportKeepsTheSourcesAlphaInItsOwnPlane) {
  auto source = BuiltPicture({0, 0, 2, 1}, 2, 1, kRed);
  // One byte per pixel, at opposite ends of the range, so a constant or swapped plane would be
  // noticed.
  source->impAlpha = {0, 255};
  source->defaultPartialTransparent = true;
  source->isPartialTransparent = true;
  {
    // The target lives only in this block and is gone before the source's buffer is checked.
    PixelProbe target;
    target.ImportLayer(source.get(), {0, 0, 2, 1});
    EXPECT_EQ(target.impAlpha, (std::vector<uint8_t>{0, 255}));
    EXPECT_TRUE(target.defaultPartialTransparent);
  }
  EXPECT_TRUE(source->alphaBuffer.empty()) << "the source's plane is given back";
}

TEST(PixelMemory, ExportEqualsTheTargetsImport) {
  auto source = BuiltPicture({0, 0, 6, 3}, 6, 3, kGrey);
  source->impBmp->SetPixel(4, 1, kRed);
  PixelProbe imported;
  PixelProbe exported;
  imported.ImportLayer(source.get(), {1, 0, 5, 3});
  source->ExportLayer(&exported, {1, 0, 5, 3});
  // Both buffers are dereferenced below, so a missing one has to end the test here.
  ASSERT_TRUE(imported.impBmp && exported.impBmp);
  EXPECT_EQ(exported.impBmp->Width(), imported.impBmp->Width());
  EXPECT_EQ(exported.impBmp->Height(), imported.impBmp->Height());
  for (int32_t y = 0; y < imported.impBmp->Height(); ++y)
    for (int32_t x = 0; x < imported.impBmp->Width(); ++x)
      EXPECT_EQ(exported.impBmp->Pixel(x, y), imported.impBmp->Pixel(x, y));
  // The extent starts one unit further east, which moves the red pixel from column 4 to column 3.
  // This also rules out two pictures that are equal but both wrong.
  EXPECT_EQ(exported.impBmp->Pixel(3, 1), kRed);
  EXPECT_TRUE(GisExtentsEqual(exported.Extent(), imported.Extent()));
}

TEST(PixelMemory, HugeOrStrangeSizesAreRefusedCleanly) {
  const uint32_t huge = std::numeric_limits<uint32_t>::max();
  PixelProbe layer;
  // Multiplied in 32 bits these two sizes would wrap round to 1 and pass for a tiny grid.
  EXPECT_THROW(layer.Build("", {0, 0, 10, 10}, huge, huge, true, 0), EGIS_Exception);
  EXPECT_THROW(layer.Build("", {0, 0, 10, 10}, 100000, 100000, false, 0), EGIS_Exception);
  // Square cells 0.1 units wide would need 1e301 rows. No integer type holds that, and converting
  // such a double is undefined, so it has to be refused while still floating point.
  EXPECT_THROW(layer.Build("", {0, 0, 1, 1e300}, 10, 0, true, 0), EGIS_Exception);
  EXPECT_THROW(layer.InitializeGrid(100000, 100000, 0, 0, 0, {0, 0, 1, 1}), EGIS_Exception);
  // The same layer took all the failed requests, and none may leave a partly built raster behind.
  EXPECT_TRUE(layer.impGrid.empty());
  EXPECT_FALSE(layer.impBmp);

  // Nothing is made for a zero width or an empty, inverted or non-finite extent.
  const double nan = std::nan("");
  layer.Build("", {0, 0, 10, 10}, 0, 5, true, 0);
  layer.Build("", {0, 0, 0, 10}, 5, 5, true, 0);
  layer.Build("", {10, 0, 0, 10}, 5, 5, true, 0);
  layer.Build("", {0, nan, 10, 10}, 5, 5, true, 0);
  // The sizes are signed here, and -3 taken as unsigned would become a huge width. Like the calls
  // above it must return without throwing.
  layer.InitializeGrid(-3, 4, 0, 0, 0, {0, 0, 1, 1});
  EXPECT_TRUE(layer.impGrid.empty());

  auto source = BuiltPicture({0, 0, 10, 10}, 10, 10, kGrey);
  PixelProbe target;
  EXPECT_THROW(target.ImportLayer(source.get(), {0, 0, 10, 10}, huge, huge), EGIS_Exception);
  // Without sizes the source's scale of one unit per pixel asks for 1e12 pixels each way.
  EXPECT_THROW(target.ImportLayer(source.get(), {0, 0, 1e12, 1e12}), EGIS_Exception);
  target.ImportLayer(source.get(), {0, 0, nan, 10});
  target.ImportLayer(source.get(), {5, 0, 5, 10});
  target.ImportLayer(nullptr, {0, 0, 10, 10});
  // A layer imported into itself must keep its picture, as the last check of this test shows.
  source->ImportLayer(source.get(), {0, 0, 10, 10});
  EXPECT_FALSE(target.impBmp);
  EXPECT_EQ(source->impBmp->Pixel(0, 0), kGrey);
}

TEST(PixelMemory, ImportTakesTheCoordinateSystemOfTheSourcesViewer) {
  TGIS_Viewer viewer;
  auto owned = BuiltPicture({0, 0, 4, 2}, 4, 2, kRed);
  // The reference is taken before the pointer is moved into the viewer, which holds the layer from
  // then on.
  PixelProbe& source = *owned;
  viewer.Add(std::move(owned));
  source.SetCSByEPSG(32631);
  viewer.SetCSByEPSG(32631);
  PixelProbe target;
  target.ImportLayer(&source, {0, 0, 4, 2});
  EXPECT_EQ(target.CS()->EPSG(), 32631);
  // Layer and viewer share one system, so pixels stay where they were and the last one is still
  // red.
  EXPECT_EQ(target.impBmp->Pixel(3, 1), kRed);

  // Without a viewer the source's own system is taken.
  auto alone = BuiltPicture({0, 0, 4, 2}, 4, 2, kGrey);
  alone->SetCSByEPSG(4326);
  PixelProbe copy;
  copy.ImportLayer(alone.get(), {0, 0, 4, 2});
  EXPECT_EQ(copy.CS()->EPSG(), 4326);
}
