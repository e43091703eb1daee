// The warped fills of drawing bands: FillRGB clears its band, blackens transparent colours and
// repairs black edges; FillRGBAlpha keeps the colours outside the picture and interpolates the
// alpha that FillBitmap copies from the nearest pixel.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "formats/raster/trans_class.h"
#include "tests/formats/trans_test_support.h"
#include "viewer/viewer.h"

using pixel_test::PixelProbe;
using trans_test::Ramp;
using trans_test::ShiftTransform;

namespace {

constexpr int kSide = 20;
// The ramp of kSide pixels over 0..kSide, placed at kShifted by its rectification.
const TGIS_Extent kShifted{10, 0, 30, 20};

// A ramp shifted by an active rectification, so that every fill takes the warped way; the
// rectification acts under a viewer.
PixelProbe* ShiftedRamp(TGIS_Viewer& _viewer) {
  auto owned = Ramp(kSide, kSide, {0, 0, kSide, kSide});
  PixelProbe* layer = owned.get();
  _viewer.Add(std::move(owned));
  layer->SetTransform(std::make_unique<ShiftTransform>());
  layer->Transform()->SetActive(true);
  layer->RecalcProjectedExtent();
  return layer;
}

TGIS_PixelBGR Source(int32_t _x, int32_t _y) {
  return {static_cast<uint8_t>(_x), static_cast<uint8_t>(_y), static_cast<uint8_t>(_x + _y)};
}

void Paint(TGIS_PixelBuffer& _band, uint8_t _value) {
  for (int32_t y = 0; y < _band.Height(); ++y) {
    std::memset(_band.Row(y), _value, static_cast<size_t>(_band.Stride()));
    if (_band.HasAlpha())
      std::memset(_band.AlphaRow(y), _value, static_cast<size_t>(_band.Width()));
  }
}

constexpr TGIS_PixelBGR kBlack{0, 0, 0};

}  // namespace

TEST(TransFills, RgbBandIsClearedThenFilledWithTheSourceAtPixelCentres) {
  TGIS_Viewer viewer;
  PixelProbe* layer = ShiftedRamp(viewer);
  ASSERT_EQ(layer->ProjectedExtent().XMin, 10);
  T_TransClass trans(*layer);
  TGIS_PixelBuffer band(kSide, kSide);
  Paint(band, 0xEE);
  ASSERT_TRUE(trans.FillRGB(band, kShifted, kSide, kSide, false));
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) ASSERT_EQ(band.Pixel(x, y), Source(x, y)) << x << " " << y;

  // A band beside the picture: read nothing, answer true and leave the band black.
  Paint(band, 0xEE);
  EXPECT_TRUE(trans.FillRGB(band, {100, 0, 120, 20}, kSide, kSide, false));
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) ASSERT_EQ(band.Pixel(x, y), kBlack);
}

TEST(TransFills, RgbBandBlackensTransparentColoursBeforeTheWarp) {
  TGIS_Viewer viewer;
  PixelProbe* layer = ShiftedRamp(viewer);
  // Only the colour of pixel (5, 7) is transparent.
  const TGIS_PixelBGR transparent = Source(5, 7);
  layer->blueTransp[transparent.B] = layer->greenTransp[transparent.G] =
      layer->redTransp[transparent.R] = 1;
  layer->internalTransparentColor = {transparent.B, transparent.G, transparent.R, 255};
  T_TransClass trans(*layer);
  TGIS_PixelBuffer band(2 * kSide, 2 * kSide);
  ASSERT_TRUE(trans.FillRGB(band, kShifted, 2 * kSide, 2 * kSide, false));
  // Twice the size: the centres of output pixels (10, 14) and (11, 15) lie a quarter of a source
  // pixel from that of (5, 7) each way, so it weighs 9/16 as black, the next column and row 3/16
  // each and the diagonal 1/16.
  EXPECT_EQ(band.Pixel(10, 14), (TGIS_PixelBGR{2, 3, 5}));
  EXPECT_EQ(band.Pixel(11, 15), (TGIS_PixelBGR{2, 3, 6}));
  // Without a transparent colour the same pixel is the colour of the ramp there.
  layer->internalTransparentColor = {};
  T_TransClass plain(*layer);
  ASSERT_TRUE(plain.FillRGB(band, kShifted, 2 * kSide, 2 * kSide, false));
  const TGIS_PixelBGR blended = band.Pixel(10, 14);
  EXPECT_EQ(blended.B, 5);
  EXPECT_EQ(blended.G, 7);
  EXPECT_NEAR(blended.R, 11.5, 0.5);
}

TEST(TransFills, BlackBandEdgesAreRepairedOnlyWhenAsked) {
  TGIS_Viewer viewer;
  PixelProbe* layer = ShiftedRamp(viewer);
  // One output pixel west and one south of the picture: the first column and the bottom row
  // find no source, and band pixel (x, y) shows source pixel (x - 1, y + 1).
  const TGIS_Extent request{9, -1, 29, 19};
  TGIS_PixelBuffer band(kSide, kSide);
  T_TransClass(*layer).FillRGB(band, request, kSide, kSide, false);
  EXPECT_EQ(band.Pixel(0, 5), kBlack);
  EXPECT_EQ(band.Pixel(5, kSide - 1), kBlack);
  EXPECT_EQ(band.Pixel(1, 5), Source(0, 6));

  layer->SetExtraFill(true);
  T_TransClass(*layer).FillRGB(band, request, kSide, kSide, false);
  for (int32_t y = 0; y < kSide - 1; ++y) EXPECT_EQ(band.Pixel(0, y), Source(0, y + 1)) << y;
  // The bottom row repeats the one above it, its first pixel included.
  for (int32_t x = 0; x < kSide; ++x)
    EXPECT_EQ(band.Pixel(x, kSide - 1), band.Pixel(x, kSide - 2)) << x;
  EXPECT_NE(band.Pixel(0, kSide - 1), kBlack);
}

TEST(TransFills, AlphaIsInterpolatedInBandsAndCopiedNearestInBitmaps) {
  TGIS_Viewer viewer;
  PixelProbe* layer = ShiftedRamp(viewer);
  // Alpha 0 in even columns, 200 in odd ones.
  layer->impAlpha.assign(kSide * kSide, 0);
  for (size_t i = 1; i < layer->impAlpha.size(); i += 2) layer->impAlpha[i] = 200;
  layer->defaultPartialTransparent = true;
  layer->isPartialTransparent = true;

  // Outside the picture the band's colours stay, its alpha is cleared.
  TGIS_PixelBuffer band(2 * kSide, 2 * kSide, true);
  Paint(band, 0xEE);
  ASSERT_TRUE(
      T_TransClass(*layer).FillRGBAlpha(band, {100, 0, 120, 20}, 2 * kSide, 2 * kSide, false));
  EXPECT_EQ(band.Pixel(3, 3), (TGIS_PixelBGR{0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(band.AlphaRow(3)[3], 0);

  // Twice the size: output column 1 lies a quarter of a source pixel east of source column 0's
  // centre, output column 2 a quarter west of column 1's.
  ASSERT_TRUE(T_TransClass(*layer).FillRGBAlpha(band, kShifted, 2 * kSide, 2 * kSide, false));
  const int32_t row = 2 * kSide - 1 - 10;
  EXPECT_EQ(band.AlphaRow(row)[1], 50);
  EXPECT_EQ(band.AlphaRow(row)[2], 150);

  std::vector<uint8_t> plane(4 * kSide * kSide, 7);
  layer->alphaBuffer = plane;
  TGIS_PixelBuffer bitmap(2 * kSide, 2 * kSide);
  T_TransClass(*layer).FillBitmap(bitmap, kShifted, 2 * kSide, 2 * kSide);
  const size_t at = static_cast<size_t>(row) * 2 * kSide;
  EXPECT_EQ(plane[at + 1], 0);
  EXPECT_EQ(plane[at + 2], 200);
  // The layer's plane is handed back.
  EXPECT_EQ(layer->alphaBuffer.data(), plane.data());
}
