/*
 * Checks how the GDI+ device limits and fills areas: a region built from polygon rings,
 * intersected clip rectangles, and a picture tiled through a clip region. The fixture binds the
 * device to a white bitmap and selects red for pen and brush, so each test draws and then reads
 * single pixels back. The canvas has to be assigned before any drawing and is released after each
 * test.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "drawing/gdiplus_device.h"

namespace {

constexpr TColor kRed = 0x0000FF;

class GdiPlusClipping : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap.Pixels()->fill(Qt::white);
    ASSERT_TRUE(device.AssignCanvas());
    device.SetLinePen(kRed, psSolid, nullptr, bsSolid, 1);
    device.SetFillBrush(kRed, nullptr, bsSolid);
  }
  void TearDown() override { device.ReleaseCanvas(true); }

  bool Red(int x, int y) const { return bitmap.Pixels()->pixel(x, y) == qRgb(255, 0, 0); }
  bool White(int x, int y) const { return bitmap.Pixels()->pixel(x, y) == qRgb(255, 255, 255); }

  // Declared before the device that is bound to it, so that it is built first and destroyed last.
  TBitmap bitmap{200, 200};
  TGIS_GDIPlus device{&bitmap};
};

TEST_F(GdiPlusClipping, AreaRegionFillsAPolygonWithAHole) {
  const std::vector<TPoint> rings = {{20, 20}, {120, 20}, {120, 120}, {20, 120},
                                     {50, 50}, {90, 50},  {90, 90},   {50, 90}};
  // An empty region to collect the rings in. The second ring lies inside the first and cuts a
  // hole, so (30, 70) is filled and (70, 70) is not.
  device.CreateRectOutRgn(0, 0, 0, 0);
  device.DrawPolygonWithRegions(rings, 0, 4, 0);
  device.DrawPolygonWithRegions(rings, 4, 4, 0);
  const TRect area{0, 0, 199, 199};
  device.SetOutRgn(area);
  device.FillOutRgn();
  device.DeleteOutRgn();
  device.SetClip(area);
  EXPECT_TRUE(Red(30, 70));
  EXPECT_TRUE(White(70, 70));
  EXPECT_TRUE(White(150, 70));
}

TEST_F(GdiPlusClipping, ClipRectanglesLimitDrawingAndAreReported) {
  device.SetClip(TRect{10, 10, 100, 100});
  device.IntersectClip(TRect{50, 0, 200, 60});
  TRect box;
  EXPECT_EQ(device.GetClipBox(box), 2);
  // The overlap of both rectangles: x from max(10, 50) to min(100, 200), y from max(10, 0) to
  // min(100, 60).
  EXPECT_EQ(box, (TRect{50, 10, 100, 60}));
  device.Rectangle(0, 0, 199, 199);
  EXPECT_TRUE(Red(70, 30));
  EXPECT_TRUE(White(30, 30));
  EXPECT_TRUE(White(70, 80));
  device.ResetClip();
  device.Rectangle(0, 0, 199, 199);
  EXPECT_TRUE(Red(30, 30));
}

TEST_F(GdiPlusClipping, PicturesTileTheClipRegionAndKeepTheKeyColourTransparent) {
  TBitmap tile(4, 4);
  tile.Pixels()->fill(QColor(0, 0, 255));
  tile.Pixels()->setPixel(1, 1, qRgb(0x16, 0x08, 0x01));
  device.CreateRectClipRgn(10, 10, 30, 30);
  EXPECT_TRUE(device.IsClipRgn());
  // Tiles are laid from the rectangle's corner (0, 0), not from the region's. Pixel (13, 13) falls
  // on tile pixel (1, 1), as 13 % 4 = 1, and shows the key colour's gap; (14, 14) falls on (2, 2)
  // and is blue.
  device.FillClipRgn(TRect{0, 0, 60, 60}, &tile);
  EXPECT_EQ(bitmap.Pixels()->pixel(14, 14), qRgb(0, 0, 255));
  EXPECT_TRUE(White(13, 13));
  EXPECT_TRUE(White(40, 40));
  EXPECT_TRUE(White(5, 5));
  device.DeleteClipRgn();
  EXPECT_FALSE(device.IsClipRgn());
}

}  // namespace
