/*
 * Draws small pictures through the picture methods of TGIS_GDIPlus and reads single pixels back
 * from a white 200 x 200 bitmap. The pictures are 4 x 4 bitmaps with a key colour, PNG graphics,
 * an image list and a larger bitmap laid over a background colour. The tests cover transparency,
 * offsets, clipping and blending. The fixture assigns the canvas before each test and releases it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "drawing/gdiplus_device.h"
#include "platform/gdi/image_graphic.h"

namespace {

class GdiPlusPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap.Pixels()->fill(Qt::white);
    ASSERT_TRUE(device.AssignCanvas());
  }
  void TearDown() override { device.ReleaseCanvas(true); }

  QRgb At(int x, int y) const { return bitmap.Pixels()->pixel(x, y); }

  TBitmap bitmap{200, 200};
  // Declared after bitmap so that it is destroyed first, while the bitmap it points to still
  // exists.
  TGIS_GDIPlus device{&bitmap};
};

// A 4 x 4 blue picture whose top left pixel has the transparent key colour.
std::unique_ptr<TBitmap> KeyedSymbol() {
  auto symbol = std::make_unique<TBitmap>(4, 4);
  symbol->Pixels()->fill(QColor(0, 0, 255));
  symbol->Pixels()->setPixel(0, 0, qRgb(0x16, 0x08, 0x01));
  return symbol;
}

TEST_F(GdiPlusPictures, KeyColourShowsTheBackgroundInEveryPicturePath) {
  const auto symbol = KeyedSymbol();
  // The three calls place the symbol unscaled at x = 10, 30 and 50, so (x, 10) is the keyed pixel
  // and (x + 2, 12) a blue one.
  device.DrawSymbol(TRect{10, 10, 14, 14}, symbol.get(), true, 0, 0, 0);
  device.StretchDraw(TRect{30, 10, 34, 14}, symbol.get());
  device.Draw(50, 10, symbol.get());
  for (const int x : {10, 30, 50}) {
    EXPECT_EQ(At(x, 10), qRgb(255, 255, 255)) << x;
    EXPECT_EQ(At(x + 2, 12), qRgb(0, 0, 255)) << x;
  }
}

TEST_F(GdiPlusPictures, SymbolOffsetMovesBitmaps) {
  const auto symbol = KeyedSymbol();
  // The offset of 5 moves the symbol from columns 10 to 13 to columns 15 to 18, so 11 stays white
  // and 17 turns blue.
  device.DrawSymbol(TRect{10, 40, 14, 44}, symbol.get(), false, 0, 5, 0);
  EXPECT_EQ(At(11, 42), qRgb(255, 255, 255));
  EXPECT_EQ(At(17, 42), qRgb(0, 0, 255));
}

TEST_F(GdiPlusPictures, SymbolsKeepToTheClipRegionAndLeaveTheGraphicsUnclipped) {
  const auto symbol = KeyedSymbol();
  QImage blue(4, 4, QImage::Format_ARGB32);
  blue.fill(QColor(0, 0, 255));
  const platform::gdi::ImageGraphic png(TGraphic::Kind::Png, blue);
  // The region covers columns 0 to 11 and cuts each symbol in two: column 11 is painted, column 13
  // is not.
  device.CreateRectClipRgn(0, 0, 12, 200);
  device.DrawSymbol(TRect{10, 10, 14, 14}, symbol.get(), true, 0, 0, 0);
  device.DrawSymbol(TRect{10, 20, 14, 24}, &png, true, 0, 0, 0);
  for (const int y : {12, 22}) {
    EXPECT_EQ(At(11, y), qRgb(0, 0, 255)) << y;
    EXPECT_EQ(At(13, y), qRgb(255, 255, 255)) << y;
  }
  // This picture lies wholly outside the region, so it shows up only if DrawSymbol left no clip
  // behind on the graphics.
  device.StretchDraw(TRect{30, 10, 34, 14}, symbol.get());
  EXPECT_EQ(At(32, 12), qRgb(0, 0, 255));
}

TEST_F(GdiPlusPictures, PngSymbolBlendsByItsOwnAlpha) {
  QImage half(4, 4, QImage::Format_ARGB32);
  // With alpha 128 over white, green and blue fall to about 255 - 128 = 127 while red stays at
  // 255.
  half.fill(QColor(255, 0, 0, 128));
  const platform::gdi::ImageGraphic png(TGraphic::Kind::Png, half);
  device.DrawSymbol(TRect{100, 100, 104, 104}, &png, false, 0, 0, 0);
  const QRgb px = At(102, 102);
  EXPECT_EQ(qRed(px), 255);
  EXPECT_NEAR(qGreen(px), 127, 2);
  EXPECT_NEAR(qBlue(px), 127, 2);
  EXPECT_EQ(At(105, 102), qRgb(255, 255, 255));
}

TEST_F(GdiPlusPictures, ImageListItemAndBackgroundLayer) {
  TImageList images;
  images.Add(KeyedSymbol());
  device.Draw(60, 60, &images, 0);
  // The list holds one picture, at index 0. An index past the end draws nothing and does not fail.
  device.Draw(80, 60, &images, 3);
  EXPECT_EQ(At(62, 62), qRgb(0, 0, 255));
  EXPECT_EQ(At(82, 62), qRgb(255, 255, 255));

  TBitmap source(20, 20);
  source.Pixels()->fill(QColor(0, 0, 255));
  // The bitmap is squeezed into the rectangle from 5 to 9, and the background colour reaches
  // beyond it: (15, 15) is green, while (25, 25) is still white.
  device.StretchDrawOnCanvas(TRect{5, 5, 10, 10}, &source, 0x00FF00);
  EXPECT_EQ(At(7, 7), qRgb(0, 0, 255));
  EXPECT_EQ(At(15, 15), qRgb(0, 255, 0));
  EXPECT_EQ(At(25, 25), qRgb(255, 255, 255));
}

}  // namespace
