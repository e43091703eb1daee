// The bilinear lookup of the warped fills: the samples and weights around a work-raster point,
// and how grid samples without data hand their weight to the others.

#include "formats/raster/trans_samples.h"

#include <gtest/gtest.h>

#include <array>

using raster::Bilinear;
using raster::BilinearSamples;
using raster::BlendGridSamples;

namespace {

constexpr double kNone = raster::kWarpNoData;

void ExpectSamples(const BilinearSamples& _got, const BilinearSamples& _expected) {
  EXPECT_EQ(_got.x0, _expected.x0);
  EXPECT_EQ(_got.x1, _expected.x1);
  EXPECT_EQ(_got.y0, _expected.y0);
  EXPECT_EQ(_got.y1, _expected.y1);
  EXPECT_NEAR(_got.w00, _expected.w00, 1e-12);
  EXPECT_NEAR(_got.w01, _expected.w01, 1e-12);
  EXPECT_NEAR(_got.w10, _expected.w10, 1e-12);
  EXPECT_NEAR(_got.w11, _expected.w11, 1e-12);
}

}  // namespace

TEST(TransSamples, NeighboursFollowTheFractionAndStayInsideTheRaster) {
  struct Case {
    TGIS_Point point;
    int32_t sx, sy;
    BilinearSamples expected;
  };
  // A 10 x 5 work raster.
  const Case cases[] = {
      // On a pixel centre: that pixel alone.
      {{4, 2}, 4, 2, {4, 4, 2, 2, 1, 0, 0, 0}},
      // Right of and above the centre: the right column and the row above.
      {{4.25, 2.5}, 4, 2, {4, 5, 2, 3, 0.375, 0.125, 0.375, 0.125}},
      // Left of and below it: the left column and the row below.
      {{3.75, 1.6}, 4, 2, {4, 3, 2, 1, 0.45, 0.15, 0.3, 0.1}},
      // At the last column and the first row nothing lies beyond: the nearest weighs 1.
      {{9.4, -0.3}, 9, 0, {9, 9, 0, 0, 1, 0, 0, 0}},
      // At the first column the left half has no neighbour, the row above still counts.
      {{-0.2, 3.25}, 0, 3, {0, 0, 3, 4, 0.75, 0, 0.25, 0}},
  };
  for (const Case& c : cases) {
    const BilinearSamples s = Bilinear(c.point, c.sx, c.sy, 10, 5);
    SCOPED_TRACE(testing::Message() << c.point.X << " " << c.point.Y);
    ExpectSamples(s, c.expected);
    EXPECT_NEAR(s.w00 + s.w01 + s.w10 + s.w11, 1, 1e-12);
  }
}

TEST(TransSamples, NoDataWeightIsSharedUpToHalfAndSkippedBeyond) {
  struct Case {
    std::array<double, 4> values;
    BilinearSamples weights;
    bool written;
    double value;
  };
  const Case cases[] = {
      // No sample without data: the plain blend.
      {{10, 20, 30, 40}, {0, 0, 0, 0, 0.4, 0.3, 0.2, 0.1}, true, 20},
      // The second column (0.3) has no data: the nearest (0.7) takes all.
      {{10, kNone, 0, 0}, {0, 0, 0, 0, 0.7, 0.3, 0, 0}, true, 10},
      // The nearest (0.3) has no data: 0.3, 0.2, 0.2 grow by 3/7 of themselves.
      {{kNone, 20, 30, 40}, {0, 0, 0, 0, 0.3, 0.3, 0.2, 0.2}, true, (20 * 0.3 + 70 * 0.2) / 0.7},
      // Exactly half without data is still written.
      {{10, kNone, 30, 40}, {0, 0, 0, 0, 0.5, 0.5, 0, 0}, true, 10},
      // Each share counts as it has grown: two quarters make 0.25 + 1/3, past half.
      {{10, kNone, 30, kNone}, {0, 0, 0, 0, 0.25, 0.25, 0.25, 0.25}, false, 0},
      // Two samples of 0.3 each: the second has grown to 0.3 / 0.7 > 0.2, past half in all.
      {{kNone, kNone, 30, 40}, {0, 0, 0, 0, 0.3, 0.3, 0.2, 0.2}, false, 0},
      // One sample carrying 0.6: skipped.
      {{kNone, 20, 30, 40}, {0, 0, 0, 0, 0.6, 0.4, 0, 0}, false, 0},
      // A sample without data but without weight changes nothing.
      {{10, kNone, kNone, kNone}, {0, 0, 0, 0, 1, 0, 0, 0}, true, 10},
      // Another no-data marker is a value like any other.
      {{-9999, 20, 0, 0}, {0, 0, 0, 0, 0.5, 0.5, 0, 0}, true, -4989.5},
  };
  for (const Case& c : cases) {
    double value = -1;
    SCOPED_TRACE(testing::Message() << c.values[0] << " " << c.weights.w00);
    ASSERT_EQ(BlendGridSamples(c.values, c.weights, value), c.written);
    if (c.written) {
      EXPECT_NEAR(value, c.value, 1e-9);
    }
  }
}
