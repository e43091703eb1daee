/*
 * Draws through TGIS_GDIPlus into a 200 x 200 bitmap in memory and reads the pixels back to check
 * frames, opacity and caching. The fixture clears the bitmap to white, assigns the canvas before
 * each test and releases it afterwards, so a test draws on target straight away. The later tests
 * create a second device with no canvas of its own and tie it to target by a pair of calls,
 * LockTransparent with UnlockTransparent or PrepareCache with PostCache. What that device drew is
 * judged on the target's bitmap once the pair is closed.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <set>

#include "drawing/gdi32_device.h"
#include "drawing/gdiplus_device.h"
#include "drawing/gdiplus_graphics.h"
#include "drawing/gis_brush.h"
#include "drawing/gis_font.h"
#include "drawing/gis_pen.h"

namespace {

// A TColor keeps red in the low byte and blue in the high one, the reverse of QRgb: 0x0000FF is
// read back as qRgb(255, 0, 0), and 0xFF0000 is blue.
constexpr TColor kRed = 0x0000FF;

class GdiPlusOffscreen : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap.Pixels()->fill(Qt::white);
    ASSERT_TRUE(target.AssignCanvas());
  }
  void TearDown() override { target.ReleaseCanvas(true); }

  QRgb At(int x, int y) const { return bitmap.Pixels()->pixel(x, y); }
  static void PaintRedSquare(TGIS_GDI& device) {
    device.SetLinePen(kRed, psSolid, nullptr, bsSolid, 1);
    device.SetFillBrush(kRed, nullptr, bsSolid);
    device.Rectangle(50, 50, 100, 100);
  }

  TBitmap bitmap{200, 200};
  // Has to stay below bitmap: members are built in order and destroyed in reverse, so the bitmap
  // outlives the device that holds its address.
  TGIS_GDIPlus target{&bitmap};
};

TEST_F(GdiPlusOffscreen, RubberFrameDrawnTwiceRestoresTheImage) {
  target.SetLinePen(kRed, psSolid, nullptr, bsSolid, 1);
  target.SetFillBrush(0xFF0000, nullptr, bsSolid);
  target.Rectangle(30, 30, 80, 80);
  const QImage before = bitmap.Pixels()->copy();
  target.Pen()->SetWidth(3);
  target.DrawRectangleFrame(10, 10, 120, 90);
  // Without this check a frame that draws nothing would pass the comparison after the second call.
  EXPECT_NE(*bitmap.Pixels(), before);
  target.DrawRectangleFrame(10, 10, 120, 90);
  EXPECT_EQ(*bitmap.Pixels(), before);
  EXPECT_EQ(target.Pen()->Mode(), pmCopy);
  EXPECT_EQ(target.Brush()->Style(), bsSolid);

  target.StartZooming();
  // The right and bottom sides at 60 cross the square at 30 to 80, and so does the slanted line
  // below, so restoring is tested over painted pixels as well as over white.
  target.DrawZoomingFrame(20, 20, 60, 60);
  target.DrawZoomingFrame(20, 20, 60, 60);
  target.DrawLineFrame(0, 0, 199, 150);
  target.DrawLineFrame(0, 0, 199, 150);
  EXPECT_EQ(*bitmap.Pixels(), before);
}

// The zoom frame and the rubber-band frame on both back ends: their right and bottom sides lie
// on x2 and y2, the pixels the aliased device draws.
TEST_F(GdiPlusOffscreen, FramesCoverTheSamePixelsAsTheAliasedDevice) {
  for (const bool zoom : {true, false}) {
    SCOPED_TRACE(zoom ? "zoom frame" : "rubber-band frame");
    bitmap.Pixels()->fill(Qt::white);
    TBitmap aliasedBitmap{200, 200};
    aliasedBitmap.Pixels()->fill(Qt::white);
    TGIS_GDI32 aliased{&aliasedBitmap};
    // The casts give both pointers one type, which the braced list needs.
    for (TGIS_GDI* device : {static_cast<TGIS_GDI*>(&target), static_cast<TGIS_GDI*>(&aliased)}) {
      if (zoom) {
        device->StartZooming();
        device->DrawZoomingFrame(20, 30, 60, 90);
      } else {
        device->SetLinePen(kRed, psSolid, nullptr, bsSolid, 1);
        device->DrawRectangleFrame(20, 30, 60, 90);
      }
    }
    int right = 0;
    int bottom = 0;
    // The frame is broken into dashes, so the sides are counted and not compared pixel by pixel:
    // more than 20 of the 61 pixels at x = 60 and more than 15 of the 41 at y = 90. The two checks
    // after the counts show that one pixel further out is still white.
    for (int k = 30; k <= 90; ++k) right += At(60, k) != qRgb(255, 255, 255);
    for (int k = 20; k <= 60; ++k) bottom += At(k, 90) != qRgb(255, 255, 255);
    EXPECT_GT(right, 20);
    EXPECT_GT(bottom, 15);
    EXPECT_EQ(At(61, 60), qRgb(255, 255, 255));
    EXPECT_EQ(At(40, 91), qRgb(255, 255, 255));
    EXPECT_TRUE(*bitmap.Pixels() == *aliasedBitmap.Pixels()) << "the frames differ";
  }
}

TEST_F(GdiPlusOffscreen, TranslucentPhaseBlendsAtItsOpacity) {
  // The cast selects the metafile constructor, since a bare nullptr would fit the bitmap one too.
  // The device has no surface of its own here and draws between the lock and the unlock.
  TGIS_GDIPlus translucent(static_cast<TGIS_Metafile*>(nullptr));
  translucent.LockTransparent(&target, 50, 0, 0);
  PaintRedSquare(translucent);
  translucent.UnlockTransparent(&target);
  EXPECT_EQ(translucent.Canvas(), nullptr);
  // Half red over white leaves red at 255 and brings green and blue to 255 * 0.5 = 127.5, hence
  // 128 with a tolerance for rounding.
  const QRgb inside = At(75, 75);
  EXPECT_EQ(qRed(inside), 255);
  EXPECT_NEAR(qGreen(inside), 128, 2);
  EXPECT_NEAR(qBlue(inside), 128, 2);
  EXPECT_EQ(At(20, 20), qRgb(255, 255, 255));
  EXPECT_EQ(At(150, 75), qRgb(255, 255, 255));
}

// The translucent phase draws with the target's smoothing and text rendering: an aliased target
// gets a slanted line and a text blended in one colour only, an antialiased one in shades.
TEST_F(GdiPlusOffscreen, TranslucentPhaseTakesTheTargetsSmoothing) {
  const struct {
    int smoothing;
    TGIS_GdipTextRenderingHint hint;
    bool aliased;
  } cases[] = {
      {gisGdipSmoothingModeNone, gisGdipTextRenderingHintSingleBitPerPixelGridFit, true},
      {gisGdipSmoothingModeAntiAlias, gisGdipTextRenderingHintClearTypeGridFit, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.aliased);
    bitmap.Pixels()->fill(Qt::white);
    target.BoundGraphics()->SetSmoothingMode(c.smoothing);
    target.BoundGraphics()->SetTextRenderingHint(c.hint);
    TGIS_GDIPlus translucent(static_cast<TGIS_Metafile*>(nullptr));
    translucent.LockTransparent(&target, 50, 0, 0);
    translucent.SetLinePen(kRed, psSolid, nullptr, bsSolid, 3);
    translucent.DrawLine(10, 10, 190, 80);
    translucent.Font()->SetColor(kRed);
    translucent.Font()->SetSize(14);
    translucent.TextOut(20, 120, "Harbour");
    translucent.UnlockTransparent(&target);
    // Counts the distinct colours in a band of rows, white background included, so 2 means one
    // blended colour. The line stays within rows 10 to 80 and the text starts at row 120, which
    // keeps the two bands apart.
    const auto shades = [&](int _top, int _bottom) {
      std::set<QRgb> seen;
      for (int y = _top; y < _bottom; ++y) {
        for (int x = 0; x < 200; ++x) seen.insert(At(x, y));
      }
      return seen.size();
    };
    if (c.aliased) {
      EXPECT_EQ(shades(0, 100), 2u) << "the line";
      EXPECT_EQ(shades(100, 200), 2u) << "the text";
    } else {
      EXPECT_GT(shades(0, 100), 2u) << "the line";
      EXPECT_GT(shades(100, 200), 2u) << "the text";
    }
  }
}

TEST_F(GdiPlusOffscreen, OpacityOutsideThePercentRangeIsClamped) {
  for (const int factor : {250, -40}) {
    bitmap.Pixels()->fill(Qt::white);
    TGIS_GDIPlus translucent(static_cast<TGIS_Metafile*>(nullptr));
    translucent.LockTransparent(&target, factor, 0, 0);
    PaintRedSquare(translucent);
    translucent.UnlockTransparent(&target);
    // 250 acts as 100 percent and gives solid red, while -40 acts as 0 and leaves the white
    // untouched.
    EXPECT_EQ(At(75, 75), factor > 100 ? qRgb(255, 0, 0) : qRgb(255, 255, 255)) << factor;
  }
}

TEST_F(GdiPlusOffscreen, NestedCachesPlayOnceAtTheOutermostEnd) {
  TGIS_GDIPlus labels(static_cast<TGIS_Metafile*>(nullptr));
  labels.PrepareCache(&target);
  // The second call nests within the first, so the first PostCache closes the inner level and
  // leaves the target white. The outer PostCache plays the recorded square and leaves the device
  // without a canvas.
  labels.PrepareCache(&target);
  PaintRedSquare(labels);
  labels.PostCache(&target);
  EXPECT_EQ(At(75, 75), qRgb(255, 255, 255));
  labels.PostCache(&target);
  EXPECT_EQ(At(75, 75), qRgb(255, 0, 0));
  EXPECT_FALSE(labels.AssignedCanvas());
}

}  // namespace
