/*
 * Checks the GDI+ device as a drawing surface: binding its canvas, measuring and drawing text, and
 * outlining a filled polygon. Most tests share a fixture that binds the device to a white bitmap
 * before the test and releases it afterwards. Text tests set font, brush and pen through the
 * device, draw, and then look both at the pixels and at the state the call leaves behind.
 */
#include "drawing/gdiplus_device.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <utility>
#include <vector>

#include "drawing/gis_brush.h"
#include "drawing/gis_font.h"

namespace {

class GdiPlusDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap.Pixels()->fill(Qt::white);
    ASSERT_TRUE(device.AssignCanvas());
  }
  void TearDown() override { device.ReleaseCanvas(true); }

  bool White(int x, int y) const { return bitmap.Pixels()->pixel(x, y) == qRgb(255, 255, 255); }

  TBitmap bitmap{200, 200};
  TGIS_GDIPlus device{&bitmap};
};

TEST_F(GdiPlusDevice, SecondBindingKeepsTheGraphics) {
  // False is not a failure here: the device already has its graphics and keeps it.
  // ReleaseCanvas(false) leaves it bound as well.
  EXPECT_FALSE(device.AssignCanvas());
  EXPECT_FALSE(device.AssignCanvasEx());
  EXPECT_TRUE(device.AssignedCanvas());
  device.ReleaseCanvas(false);
  EXPECT_TRUE(device.AssignedCanvas());
}

TEST_F(GdiPlusDevice, UnderlineSpaceVanishesUnderATransformation) {
  EXPECT_EQ(device.GetSpace4Underline(), 2);
  // Any later text would be measured under this transformation, so the test resets it and checks
  // that the space of 2 returns.
  device.SetTransformation(0.5, 10, 10);
  EXPECT_EQ(device.GetSpace4Underline(), 0);
  device.ResetTransformation();
  EXPECT_EQ(device.GetSpace4Underline(), 2);
}

TEST_F(GdiPlusDevice, FontSizeFromAHeightInPixels) { EXPECT_EQ(device.AdjustFontSize(0, 20), 12); }

TEST_F(GdiPlusDevice, TextBackgroundStaysAboveABottomAlignedBaseline) {
  device.Font()->SetSize(20);
  device.Brush()->SetColor(0xFF0000);
  device.Brush()->SetStyle(bsSolid);
  device.SetTextAlign(0x08);
  device.TextOut(20, 100, "MMMM");
  // With bottom alignment the text ends at y = 100 and its background reaches up by the measured
  // height. For a height of 30 the probe is at row 71, just inside the top edge, and row 101 must
  // stay white.
  const TSize size = device.GetTextExtent("MMMM");
  ASSERT_GT(size.cy, 10);
  EXPECT_FALSE(White(22, 100 - size.cy + 1));
  EXPECT_TRUE(White(22, 101));
  // TextOut leaves the brush colour as it was, unlike TextRect below.
  EXPECT_EQ(device.Brush()->Color(), 0xFF0000u);
}

TEST_F(GdiPlusDevice, ClearBrushTextDrawsNoBackground) {
  device.Font()->SetSize(20);
  device.Font()->SetColor(0x0000FF);
  device.Brush()->SetColor(0xFF0000);
  device.Brush()->SetStyle(bsClear);
  device.TextOut(20, 20, "M");
  int red = 0;
  int blue = 0;
  for (int y = 20; y < 60; ++y) {
    for (int x = 20; x < 60; ++x) {
      const QRgb px = bitmap.Pixels()->pixel(x, y);
      // Comparing channels also catches the blended edges of the glyphs. White and grey have equal
      // red and blue and count for neither side.
      red += qBlue(px) < qRed(px) ? 1 : 0;
      blue += qBlue(px) > qRed(px) ? 1 : 0;
    }
  }
  EXPECT_GT(red, 0);
  EXPECT_EQ(blue, 0);
  EXPECT_EQ(device.Brush()->Style(), bsClear);
}

TEST_F(GdiPlusDevice, TextRectLeavesTheBrushInTheFontColour) {
  device.Font()->SetColor(0x00FF00);
  device.Brush()->SetStyle(bsClear);
  device.TextRect(TRect{10, 10, 150, 50}, 10, 10, "abc");
  // A caller that needs its former brush colour after TextRect has to set it again; the style
  // survives.
  EXPECT_EQ(device.Brush()->Color(), 0x00FF00u);
  EXPECT_EQ(device.Brush()->Style(), bsClear);
}

TEST_F(GdiPlusDevice, DrawTextMeasuresWithoutDrawingAndDrawsWithAHalo) {
  device.Font()->SetSize(14);
  TRect box{0, 0, 199, 199};
  // With both flags false, the call only shrinks `box` to the size of the text.
  device.DrawText("Harbour <B>light</B>", box, 1, 0, TPoint{0, 0}, false, false);
  EXPECT_EQ(box.Left, 0);
  EXPECT_GT(box.Right, 40);
  EXPECT_GT(box.Bottom, 10);
  for (int y = 0; y < 200; y += 3) {
    for (int x = 0; x < 200; x += 3) ASSERT_TRUE(White(x, y)) << x << "," << y;
  }
  // White text on a white sheet is invisible, so the dark pixels counted below can only come from
  // the halo, drawn in the pen's black.
  device.Font()->SetColor(0xFFFFFF);
  device.Pen()->SetColor(0x000000);
  TRect place{20, 20, 180, 60};
  device.DrawText("Harbour", place, 1, 0, TPoint{0, 0}, true, true);
  // The drawing call changes the rectangle too: Right goes from 180 to 181.
  EXPECT_EQ(place.Right, 181);
  int dark = 0;
  for (int y = 20; y < 60; ++y) {
    for (int x = 20; x < 180; ++x) dark += qGray(bitmap.Pixels()->pixel(x, y)) < 64 ? 1 : 0;
  }
  EXPECT_GT(dark, 20);
}

TEST_F(GdiPlusDevice, AnOutlineInTheFillColourRimsTheAreaByHalfAPixel) {
  const std::vector<TPoint> square = {{20, 20}, {60, 20}, {60, 60}, {20, 60}};
  device.SetLinePen(clRed, psSolid, nullptr, bsSolid, 1);
  device.SetFillBrush(clRed, nullptr, bsSolid);
  device.Polygon(square, 4);
  const QRgb red = qRgb(255, 0, 0);
  // Corners name pixel centres: the fill alone would cover half of the pixels on its edges, and
  // the rim covers the other half.
  for (const auto& [x, y] : {std::pair{40, 40}, {20, 40}, {60, 40}, {40, 20}, {40, 60}, {20, 20}})
    EXPECT_EQ(bitmap.Pixels()->pixel(x, y), red) << x << "," << y;
  // A pen one pixel wide on the edge at 20 covers 19.5 to 20.5, exactly the pixels of column 20.
  // Column 19 gets nothing, and the same holds at 60 and 61.
  for (const auto& [x, y] : {std::pair{19, 40}, {61, 40}, {40, 19}, {40, 61}})
    EXPECT_TRUE(White(x, y)) << x << "," << y;
}

TEST(GdiPlusDeviceText, MetricsAreNeverTrueType) {
  TBitmap bitmap(50, 50);
  TGIS_GDIPlus device(&bitmap);
  ASSERT_TRUE(device.AssignCanvas());
  // The start values are the opposite of what is expected, so a call that reports success without
  // writing them fails the test.
  char16_t brk = 0;
  int height = 0;
  int ascent = 0;
  bool true_type = true;
  EXPECT_TRUE(device.GetTextMetrics(brk, height, ascent, true_type));
  EXPECT_EQ(brk, u' ');
  EXPECT_FALSE(true_type);
  EXPECT_GT(height, 0);
  EXPECT_GT(ascent, 0);
  EXPECT_LT(ascent, height);
  // There is no fixture here to release the canvas. The checks after the binding are EXPECTs,
  // which carry on after a failure, so this line is still reached.
  device.ReleaseCanvas(true);
}

}  // namespace
