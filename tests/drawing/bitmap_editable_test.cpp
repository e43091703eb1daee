/*
 * Checks the view of raw pixel rows that TGIS_BitmapEditable gives over a platform bitmap, a GDI+
 * bitmap or no bitmap at all. Size, bytes per pixel and transparency must follow the wrapped
 * bitmap, and rows must point into its own memory. A GDI+ bitmap stays locked for as long as its
 * wrapper exists.
 */
#include "drawing/bitmap_editable.h"

#include <gtest/gtest.h>

#include "drawing/gdiplus_image.h"

namespace {

TEST(BitmapEditable, WithoutBitmapEverythingIsEmpty) {
  const TGIS_BitmapEditable editable{TGIS_BitmapRef{}};
  EXPECT_EQ(editable.Width(), 0);
  EXPECT_EQ(editable.Height(), 0);
  EXPECT_EQ(editable.BytesPerPixel(), 0);
  EXPECT_EQ(editable.getScanLine(0), nullptr);
}

TEST(BitmapEditable, PlatformBitmapsReportTheirRealPixelSize) {
  TBitmap rgb(5, 4, platform::gdi::PixelFormat::pf24bit);
  TBitmap rgbx(5, 4, platform::gdi::PixelFormat::pf32bit);
  EXPECT_EQ(TGIS_BitmapEditable(&rgb).BytesPerPixel(), 3);
  // Rows of a 32-bit bitmap hold four bytes per pixel; writing three would shear the picture.
  EXPECT_EQ(TGIS_BitmapEditable(&rgbx).BytesPerPixel(), 4);
  const TGIS_BitmapEditable editable(&rgb);
  EXPECT_EQ(editable.Width(), 5);
  // Equal pointers show that the row is the bitmap's own memory and not a copy, so writes through
  // it reach the picture.
  EXPECT_EQ(editable.getScanLine(2), rgb.ScanLine(2));
  EXPECT_FALSE(editable.Transparent());
}

TEST(BitmapEditable, GdiPlusBitmapIsLockedWhileTheWrapperLives) {
  TGIS_GdipBitmap argb(6, 5);
  {
    // The inner scope ends the wrapper's life before the unlocked state and the written pixel are
    // checked below.
    TGIS_BitmapEditable editable(&argb);
    EXPECT_TRUE(argb.Locked());
    EXPECT_EQ(editable.BytesPerPixel(), 4);
    EXPECT_TRUE(editable.Transparent());
    const std::uint8_t* first = editable.getScanLine(0);
    ASSERT_NE(first, nullptr);
    for (int r = 0; r < editable.Height(); ++r) {
      // Rows run from top to bottom at a fixed stride, so row r starts r strides after row 0.
      EXPECT_EQ(editable.getScanLine(r) - first, r * argb.Pixels()->bytesPerLine()) << r;
    }
    std::uint8_t* row = editable.getScanLine(4);
    // The bytes lie in the order blue, green, red, alpha, so these four make a red of alpha 0x80.
    row[0] = 0x00;
    row[1] = 0x00;
    row[2] = 0xFF;
    row[3] = 0x80;
  }
  EXPECT_FALSE(argb.Locked());
  EXPECT_EQ(argb.Pixels()->pixel(0, 4), qRgba(255, 0, 0, 0x80));
}

TEST(BitmapEditable, TwentyFourBitGdiPlusBitmap) {
  TBitmap source(3, 2, platform::gdi::PixelFormat::pf24bit);
  TGIS_GdipBitmap copy(source.Handle(), std::uintptr_t{0});
  *const_cast<QImage*>(copy.Pixels()) = copy.Pixels()->convertToFormat(QImage::Format_BGR888);
  // The wrapper is made after the pixels were converted to BGR888, so it meets rows of three bytes
  // per pixel without alpha.
  const TGIS_BitmapEditable editable(&copy);
  EXPECT_EQ(editable.BytesPerPixel(), 3);
  EXPECT_FALSE(editable.Transparent());
}

}  // namespace
