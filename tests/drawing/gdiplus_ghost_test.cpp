/*
 * Checks the GDI+ device as an off-screen ghost: when its contents must be painted again, and how
 * they are saved, restored and copied to a window. PrepareGhostDevice comes first, since it
 * creates the bitmap and binds the canvas that the drawing needs.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "drawing/gdiplus_device.h"

namespace {

constexpr TColor kRed = 0x0000FF;

void PaintRed(TGIS_GDI& device) {
  device.SetLinePen(kRed, psSolid, nullptr, bsSolid, 1);
  device.SetFillBrush(kRed, nullptr, bsSolid);
  // Leaves (5, 5) as background and covers (20, 20), the two pixels probed below.
  device.Rectangle(10, 10, 30, 30);
}

TEST(GdiPlusGhost, RepaintIsAskedOnlyForANewSizeOrExtent) {
  TGIS_GDIPlus ghost(static_cast<TBitmap*>(nullptr));
  const TGIS_Extent extent{0, 0, 10, 10};
  // The result says whether to repaint, not whether the call succeeded.
  EXPECT_TRUE(ghost.PrepareGhostDevice(nullptr, 120, 80, extent, extent));
  EXPECT_EQ(ghost.BitmapWidth(), 120);
  EXPECT_EQ(ghost.VclBitmap()->Format(), platform::gdi::PixelFormat::pf24bit);
  EXPECT_TRUE(ghost.AssignedCanvas());
  // Lets go of the canvas but keeps the bitmap and the remembered size and extents. The next call
  // with equal values therefore binds again and asks for no repaint.
  ghost.CleanGhostDevice();
  EXPECT_FALSE(ghost.AssignedCanvas());
  EXPECT_FALSE(ghost.PrepareGhostDevice(nullptr, 120, 80, extent, extent));
  EXPECT_TRUE(ghost.AssignedCanvas());
  EXPECT_TRUE(ghost.PrepareGhostDevice(nullptr, 120, 80, extent, TGIS_Extent{0, 0, 10, 11}));
}

TEST(GdiPlusGhost, CopyCacheBringsTheGhostBackAndDrawCacheShowsIt) {
  TGIS_GDIPlus ghost(static_cast<TBitmap*>(nullptr));
  const TGIS_Extent extent{0, 0, 10, 10};
  ghost.PrepareGhostDevice(nullptr, 60, 60, extent, extent);
  ghost.VclBitmap()->Pixels()->fill(Qt::white);

  TBitmap window_bitmap(60, 60);
  window_bitmap.Pixels()->fill(Qt::green);
  TGIS_GDIPlus window(&window_bitmap);
  // A plain white sheet is not copied unless asked to always copy.
  window.DrawCache(TRect{0, 0, 60, 60}, &ghost, TRect{0, 0, 60, 60}, false, 0xFFFFFF);
  EXPECT_EQ(window_bitmap.Pixels()->pixel(5, 5), qRgb(0, 255, 0));
  EXPECT_TRUE(ghost.AssignedCanvas());

  // Keeps the white sheet; it has to run before PaintRed for AssignCopyCache to bring white back.
  ghost.InitCopyCache();
  PaintRed(ghost);
  window.DrawCache(TRect{0, 0, 60, 60}, &ghost, TRect{0, 0, 60, 60}, false, 0xFFFFFF);
  EXPECT_EQ(window_bitmap.Pixels()->pixel(20, 20), qRgb(255, 0, 0));
  EXPECT_EQ(window_bitmap.Pixels()->pixel(5, 5), qRgb(255, 255, 255));
  ghost.AssignCopyCache(true);
  EXPECT_EQ(ghost.VclBitmap()->Pixels()->pixel(20, 20), qRgb(255, 255, 255));
}

}  // namespace
