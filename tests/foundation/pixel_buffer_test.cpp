#include "foundation/pixel_buffer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

TEST(PixelBuffer, RowsArePaddedToFourBytesAndStartBlack) {
  const std::pair<int32_t, int64_t> strides[] = {{0, 0}, {1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}};
  for (const auto& [width, stride] : strides) EXPECT_EQ(TGIS_PixelBuffer::RowStride(width), stride);
  // Sized in 64 bits: a width whose row would overflow 32 bits.
  EXPECT_EQ(TGIS_PixelBuffer::RowStride(INT32_MAX), 6442450944);

  TGIS_PixelBuffer buffer(5, 3, true);
  EXPECT_EQ(buffer.Stride(), 16);
  for (int32_t y = 0; y < 3; ++y)
    for (int64_t i = 0; i < buffer.Stride(); ++i) EXPECT_EQ(buffer.Row(y)[i], 0);
  EXPECT_EQ(buffer.AlphaRow(2)[4], 0);
  buffer.SetPixel(4, 1, {1, 2, 3});
  EXPECT_EQ(buffer.Row(1)[12], 1);  // blue first
  EXPECT_EQ(buffer.Row(1)[14], 3);
  EXPECT_EQ(buffer.Pixel(4, 1), (TGIS_PixelBGR{1, 2, 3}));
  EXPECT_THROW(buffer.Pixel(5, 0), std::out_of_range);
  EXPECT_THROW(buffer.SetPixel(0, -1, {}), std::out_of_range);
  EXPECT_THROW(TGIS_PixelBuffer(-1, 3), std::length_error);
  EXPECT_THROW(TGIS_PixelBuffer(INT32_MAX, INT32_MAX), std::length_error);
}

// Small planes and large ones (which come from mappings of their own) start black, and copies,
// assignments across sizes and moves carry the pixels and the alpha plane.
TEST(PixelBuffer, SmallAndLargePlanesStartBlackAndCopyWhole) {
  for (const int32_t side : {7, 1500}) {
    TGIS_PixelBuffer buffer(side, side, true);
    const int32_t last = side - 1;
    EXPECT_EQ(buffer.Row(last)[buffer.Stride() - 1], 0) << side;
    EXPECT_EQ(buffer.Row(last / 2)[3 * last / 2], 0) << side;
    EXPECT_EQ(buffer.AlphaRow(last)[last], 0) << side;
    buffer.SetPixel(last, last, {9, 8, 7});
    buffer.AlphaRow(last)[last] = 5;

    TGIS_PixelBuffer copy(buffer);
    EXPECT_EQ(copy.Pixel(last, last), (TGIS_PixelBGR{9, 8, 7})) << side;
    EXPECT_EQ(copy.AlphaRow(last)[last], 5) << side;
    EXPECT_EQ(copy.Pixel(0, 0), TGIS_PixelBGR{}) << side;
    TGIS_PixelBuffer other(3, 2);
    other = copy;
    EXPECT_EQ(other.Width(), side);
    EXPECT_EQ(other.Pixel(last, last), (TGIS_PixelBGR{9, 8, 7})) << side;
    copy = TGIS_PixelBuffer(2, 2);
    EXPECT_EQ(copy.Pixel(1, 1), TGIS_PixelBGR{}) << side;
    const TGIS_PixelBuffer moved(std::move(other));
    EXPECT_EQ(moved.AlphaRow(last)[last], 5) << side;
  }
}

TEST(PixelBuffer, OneConversionJoinsColoursRasterColoursAndBytes) {
  // A colour holds red in its low byte, a raster colour in bits 16 to 23.
  const TGIS_PixelBGR orange = TGIS_PixelBGR::FromColor(0x0080FF);
  EXPECT_EQ(orange, (TGIS_PixelBGR{0x00, 0x80, 0xFF}));
  EXPECT_EQ(orange.ToRasterRGB(), 0xFF8000u);
  EXPECT_EQ(TGIS_PixelBGR::FromRasterRGB(0xFF8000), orange);
  EXPECT_EQ(orange.ToColor(), 0x0080FFu);
}
