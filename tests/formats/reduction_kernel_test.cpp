// The filter of a reduced warped grid: how far a window reduces, and each cell's value, against
// what gdalwarp -r bilinear gave for the same windows and pixels.

#include "formats/raster/reduction_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "formats/raster/trans_samples.h"

using raster::ReductionKernel;
using raster::ReductionScale;

namespace {

constexpr float kNoPixel = static_cast<float>(raster::kWarpNoData);

// 9 x 9 pixels, (c * 7 + r * 13) mod 17 - 8 at column c and row r from the top, four without
// data; stored from the top, as the work raster is.
TGIS_GridArray NinePixelsSquare() {
  TGIS_GridArray work(9, TGIS_SingleArray(9));
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c)
      work[static_cast<size_t>(r)][static_cast<size_t>(c)] =
          static_cast<float>((c * 7 + r * 13) % 17 - 8);
  work[4][4] = work[1][6] = work[7][0] = work[0][0] = kNoPixel;
  return work;
}

}  // namespace

TEST(ReductionKernel, ScaleOfAWindowAsGdalwarpMeasuresIt) {
  struct Case {
    int32_t cells;
    double low, high;
    int32_t pixels;
    double scale;
  };
  const Case cases[] = {
      // Inside the picture: the outline's own length, 37.1 pixels.
      {13, 3.3, 40.4, 60, 13 / 37.1},
      // Past the far edge: from the first whole pixel (20) to the edge (60).
      {10, 20.3, 70.6, 60, 10 / 40.0},
      {10, 20.7, 60.6, 60, 10 / 40.0},
      // Past the near edge: the whole length, 50.9 pixels.
      {10, -10.3, 40.6, 60, 10 / 50.9},
      // Past both: the picture.
      {10, -10.3, 70.2, 60, 10 / 60.0},
      // Within 0.05 of 4 and 5 pixels a cell: 4 and 5; 4.93 stays.
      {10, -9.4, 30.2, 60, 1 / 4.0},
      {10, -5.7, 44.6, 60, 1 / 5.0},
      {10, -5.3, 44.0, 60, 10 / 49.3},
      // Enlarged; within 0.05 of no reduction; nothing measured.
      {40, 3.3, 40.4, 60, 40 / 37.1},
      {37, 3.3, 40.4, 60, 1},
      {10, 70, 80, 60, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cells << " cells over " << c.low << " .. " << c.high);
    EXPECT_NEAR(ReductionScale(c.cells, c.low, c.high, c.pixels), c.scale, 1e-12);
  }
}

TEST(ReductionKernel, ScalesAsGdalwarpFiltersThem) {
  struct Case {
    double scaleX, scaleY, outlineScaleX;
    TGIS_Point filters;
  };
  // Measured on a web Mercator picture 116 x 11 pixels warped into windows 80 cells wide whose
  // outline reaches from column 26.4624 to past the picture's far edge (90 pixels as measured,
  // 90.9218 and 104.975 as outlined), and from row 6.0569 to 6.1022, 0.0453 pixel, down.
  const double across = 80 / 90.0;
  const Case cases[] = {
      // 10 cells down: below a hundredth of 220.6, the scale across is the outline's.
      {across, ReductionScale(10, 6.056853984780163, 6.102185363559706, 11),
       80 / 90.92177655966074, {80 / 90.92177655966074, 1}},
      // At 88.9066 cells a pixel down, just past a hundred times the scale across, the same;
      // at 88.8669 the measure holds.
      {across, 88.906407, 80 / 90.92177655966074, {80 / 90.92177655966074, 1}},
      {across, 88.866874, 80 / 90.92177655966074, {across, 1}},
      // 95 cells across, enlarged as measured (1.0556) and reduced as outlined.
      {95 / 90.0, 220.6, 95 / 104.975, {95 / 104.975, 1}},
      // The outline's scale is not rounded to one over a whole number: 1 / 2.03 stays.
      {across, 220.6, 1 / 2.03, {1 / 2.03, 1}},
      // Both axes at 0.95 or more read bilinearly; one below keeps the other's scale.
      {0.9505, 0.99, 0.9505, {1, 1}},
      {0.9505, 3.0, 0.9505, {1, 1}},
      {0.9505, 0.5, 0.9505, {0.9505, 0.5}},
      {0.5, 3.0, 0.5, {0.5, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scaleX << " x " << c.scaleY);
    const TGIS_Point scales = raster::ReductionScales(c.scaleX, c.scaleY, c.outlineScaleX);
    EXPECT_EQ(scales.X, c.filters.X);
    EXPECT_EQ(scales.Y, c.filters.Y);
  }
}

TEST(ReductionKernel, AThinWindowFiltersAcrossByItsOutline) {
  // Columns 29 .. 31 of rows 5 and 6 of the picture above (one pixel without data), and the
  // cell whose centre falls at column 29.940256, row 5.559121 (row 0.440879 from the bottom
  // here), filtered at 80 / 90.9218 cells a pixel across: gdalwarp's value, in single precision.
  const TGIS_GridArray work{{444.3995666503906f, kNoPixel, 43.915916442871094f},
                            {-164.02108764648438f, -231.73374938964844f, 421.89404296875f}};
  ReductionKernel kernel(80 / 90.92177655966074, 1, false);
  double value = 0;
  ASSERT_TRUE(kernel.Value(work, {29.940256016854907 - 29, 6.5 - 6.059120616396594}, value));
  EXPECT_EQ(static_cast<float>(value), -113.65946197509766f);
}

TEST(ReductionKernel, CellsTakeGdalwarpsFilterOverThePixelsWithData) {
  const TGIS_GridArray work = NinePixelsSquare();
  struct Case {
    int32_t columns, rows;  // cells over the 9 x 9 pixels
    // gdalwarp's values, rows from the top; NaN where it left no data (the pixel under the
    // centre has none).
    std::vector<double> values;
  };
  const double none = std::nan("");
  const Case cases[] = {
      {3, 3, {0.533333361, -0.434782594, 0.103448279, -0.138888896, none, 0.583333313,
              -0.0344827585, -0.625, -0.5}},
      // 2.25 and 4.5 pixels a cell.
      {4, 2, {0.77839452, -0.310600698, -0.100562848, 0.306302518, -0.45895198, -0.118021205,
              -0.381625444, 0.0237424541}},
  };
  for (const Case& c : cases) {
    ReductionKernel kernel(c.columns / 9.0, c.rows / 9.0, false);
    for (int32_t j = 0; j < c.rows; ++j)
      for (int32_t i = 0; i < c.columns; ++i) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << " cell " << i << " "
                                        << j);
        // The cell's centre in work pixels: centres at whole numbers, rows from the bottom.
        const TGIS_Point at{(i + 0.5) * 9 / c.columns - 0.5, 8.5 - (j + 0.5) * 9 / c.rows};
        const double want = c.values[static_cast<size_t>(j * c.columns + i)];
        double value = 0;
        ASSERT_EQ(kernel.Value(work, at, value), !std::isnan(want));
        if (!std::isnan(want)) {
          EXPECT_NEAR(value, want, 1e-6);
        }
      }
  }
}

TEST(ReductionKernel, OffTheRasterOrAlongOnePixelTheCentreDecides) {
  const TGIS_GridArray work = NinePixelsSquare();
  ReductionKernel kernel(1 / 3.0, 1 / 3.0, false);
  double value = 0;
  for (const TGIS_Point& off : {TGIS_Point{-0.51, 4}, TGIS_Point{8.5, 4}, TGIS_Point{4, -0.6},
                                TGIS_Point{4, 8.5}})
    EXPECT_FALSE(kernel.Value(work, off, value)) << off.X << " " << off.Y;
  // A picture one pixel high is read by its nearest pixel, as gdalwarp reads it.
  const TGIS_GridArray row{{3, -5, 8, kNoPixel, 1}};
  ReductionKernel nearest(1 / 3.0, 1, true);
  ASSERT_TRUE(nearest.Value(row, {1.4, 0.3}, value));
  EXPECT_EQ(value, -5);
  ASSERT_TRUE(nearest.Value(row, {1.6, -0.4}, value));
  EXPECT_EQ(value, 8);
  EXPECT_FALSE(nearest.Value(row, {3.2, 0}, value));
}
