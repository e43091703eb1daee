// Lanczos-3 resampling of whole pictures.

#include <gtest/gtest.h>

#include "formats/raster/layer_pixel.h"

namespace {

TGIS_PixelBuffer Picture(int32_t _width, int32_t _height, uint8_t (*_value)(int32_t, int32_t)) {
  TGIS_PixelBuffer p(_width, _height);
  for (int32_t y = 0; y < _height; ++y)
    for (int32_t x = 0; x < _width; ++x) {
      const uint8_t v = _value(x, y);
      p.SetPixel(x, y, {v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2)});
    }
  return p;
}

}  // namespace

TEST(ScaleBitmap, SameSizeKeepsEveryPixel) {
  for (const auto& [w, h] : {std::pair{1, 1}, {5, 3}, {7, 7}, {13, 4}}) {
    const TGIS_PixelBuffer src =
        Picture(w, h, [](int32_t x, int32_t y) { return static_cast<uint8_t>(x * 37 + y * 91); });
    TGIS_PixelBuffer dst(w, h);
    TGIS_LayerPixel::ScaleBitmap(src, dst);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) EXPECT_EQ(dst.Pixel(x, y), src.Pixel(x, y)) << w << "x" << h;
  }
}

TEST(ScaleBitmap, FlatPicturesStayFlatAtAnySize) {
  // Mirrored taps at the edges keep the weights whole, so a flat picture cannot darken there.
  const TGIS_PixelBuffer src = Picture(9, 6, [](int32_t, int32_t) -> uint8_t { return 200; });
  for (const auto& [w, h] : {std::pair{1, 1}, {3, 20}, {6, 2}, {7, 5}, {30, 17}}) {
    TGIS_PixelBuffer dst(w, h);
    TGIS_LayerPixel::ScaleBitmap(src, dst);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const TGIS_PixelBGR p = dst.Pixel(x, y);
        EXPECT_NEAR(p.B, 200, 1) << w << "x" << h;
        EXPECT_NEAR(p.G, 55, 1);
        EXPECT_NEAR(p.R, 100, 1);
      }
  }
}

TEST(ScaleBitmap, SharpEdgesClampOvershootAndWidePixelsStretch) {
  // Black to white: the kernel's lobes overshoot and are clamped, never wrapped round.
  const TGIS_PixelBuffer edge =
      Picture(8, 1, [](int32_t x, int32_t) -> uint8_t { return x < 4 ? 0 : 255; });
  TGIS_PixelBuffer wide(29, 1);
  TGIS_LayerPixel::ScaleBitmap(edge, wide);
  EXPECT_EQ(wide.Pixel(0, 0).B, 0);
  EXPECT_EQ(wide.Pixel(28, 0).B, 255);
  // Just before the edge the negative lobe undershoots below 0 and is held at 0; just after it
  // the overshoot is held at 255 (G carries 255 - value, so its extremes swap).
  bool low = false;
  bool high = false;
  for (int32_t x = 1; x < 28; ++x) {
    low = low || (wide.Pixel(x, 0).B == 0 && wide.Pixel(x + 1, 0).B > 0 && x > 8);
    high = high || (wide.Pixel(x, 0).G == 0 && x > 14);
  }
  EXPECT_TRUE(low);
  EXPECT_TRUE(high);
  // A single source pixel stretched over the destination stays that pixel.
  const TGIS_PixelBuffer one = Picture(1, 1, [](int32_t, int32_t) -> uint8_t { return 77; });
  TGIS_PixelBuffer big(9, 4);
  TGIS_LayerPixel::ScaleBitmap(one, big);
  EXPECT_EQ(big.Pixel(8, 3).B, 77);
}

TEST(ScaleBitmap, ExtremeReductionLeavesNoTapsAndGivesBlack) {
  // Beyond about 1/512 every weight rounds to 0: the destination pixel is black.
  const TGIS_PixelBuffer src = Picture(2000, 1, [](int32_t, int32_t) -> uint8_t { return 255; });
  TGIS_PixelBuffer dst(1, 1);
  TGIS_LayerPixel::ScaleBitmap(src, dst);
  EXPECT_EQ(dst.Pixel(0, 0), (TGIS_PixelBGR{0, 0, 0}));
  // Empty pictures change nothing.
  TGIS_PixelBuffer empty;
  TGIS_LayerPixel::ScaleBitmap(empty, dst);
  TGIS_LayerPixel::ScaleBitmap(src, empty);
}
