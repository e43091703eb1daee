// The aliased back end's off-screen work: the ghost bitmap, the transparency blends and the
// label and chart overlays.
#include <gtest/gtest.h>

#include <QImage>

#include "drawing/gdi32_device.h"

namespace {

// Channels in red, green, blue order from 0 to 255, so a case reads as plain numbers. A TColor
// packs them the other way round: 0x0000FF is red.
struct Rgb {
  int r, g, b;
};

QRgb Q(Rgb c) { return qRgb(c.r, c.g, c.b); }
// Filling takes a colour: a bare number would be the raw pixel of the 24-bit layout.
QColor C(Rgb c) { return QColor(c.r, c.g, c.b); }

// A target of `w` x `h` pixels of `under`, and the unbound device that draws over it.
struct Overlay {
  // The device `over` starts without a bitmap. LockTransparent or PrepareCache must give it one
  // before Draw can set a pixel, because Draw goes through GetBitmap().
  Overlay(int w, int h, Rgb under) : target_bitmap(w, h) {
    target_bitmap.Pixels()->fill(C(under));
  }
  void Draw(int x, int y, Rgb layer) { over.GetBitmap()->Pixels()->setPixel(x, y, Q(layer)); }
  QRgb At(int x, int y) const { return target_bitmap.Pixels()->pixel(x, y); }

  // Must stay declared before `target`, whose initialiser takes its address. Members are destroyed
  // in reverse order, so the bitmap also outlives the device bound to it.
  TBitmap target_bitmap;
  TGIS_GDI32 target{&target_bitmap};
  TGIS_GDI32 over{static_cast<TBitmap*>(nullptr)};
};

// `opacity` is a percentage and is limited to 0 to 100: 250 acts as 100 and -20 as 0. With
// `addition` 0 the two colours are mixed; otherwise that percentage of the layer is added to what
// lies under it.
struct BlendCase {
  int opacity, addition;
  Rgb layer, under, expected;
};

class Gdi32Blend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(Gdi32Blend, LayerPixelOverTarget) {
  const BlendCase c = GetParam();
  Overlay o(3, 2, c.under);
  // Gives `over` a black bitmap of the target's size. Black marks pixels that were not drawn, so
  // the layer is drawn after this call and before the unlock.
  o.over.LockTransparent(&o.target, c.opacity, c.addition, 0);
  ASSERT_EQ(o.over.BitmapWidth(), 3);
  EXPECT_EQ(o.over.GetBitmap()->Pixels()->pixel(2, 1), qRgb(0, 0, 0)) << "cleared to black";
  o.Draw(1, 1, c.layer);
  o.over.UnlockTransparent(&o.target);
  EXPECT_EQ(o.At(1, 1), Q(c.expected));
  EXPECT_EQ(o.At(0, 0), Q(c.under)) << "undrawn pixels stay";
}

// At opacity 50, red is 200 / 2 + 0 / 2 = 100 and blue is 0 / 2 + 100 / 2 = 50. A layer of {1, 1,
// 1} counts as drawn and halves the blue, while {0, 0, 0} leaves the target alone. With addition
// 50, red is 100 + 200 / 2 = 200 and green is 200 + 100 / 2 = 250; with 400, red would be 900 and
// stops at 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, Gdi32Blend,
    ::testing::Values(BlendCase{50, 0, {200, 100, 0}, {0, 0, 100}, {100, 50, 50}},
                      BlendCase{50, 0, {1, 1, 1}, {0, 0, 100}, {0, 0, 50}},
                      BlendCase{50, 0, {0, 0, 0}, {0, 0, 100}, {0, 0, 100}},
                      BlendCase{0, 0, {200, 100, 0}, {10, 20, 30}, {10, 20, 30}},
                      BlendCase{100, 0, {200, 100, 7}, {10, 20, 30}, {200, 100, 7}},
                      BlendCase{250, 0, {200, 100, 7}, {10, 20, 30}, {200, 100, 7}},
                      BlendCase{-20, 0, {200, 100, 7}, {10, 20, 30}, {10, 20, 30}},
                      BlendCase{100, 50, {200, 100, 0}, {100, 200, 250}, {200, 250, 250}},
                      BlendCase{100, 400, {200, 100, 0}, {100, 200, 250}, {255, 255, 250}}));

TEST(Gdi32Transparency, TargetShrunkBeforeTheUnlockBlendsTheCommonPart) {
  Overlay o(100, 100, {0, 0, 100});
  o.over.LockTransparent(&o.target, 50, 0, 0);
  o.over.GetBitmap()->Pixels()->fill(QColor(200, 100, 0));
  // The layer is still 100 x 100 while the target is now 50 x 40, so the blend must keep to the
  // smaller size. (49, 39) is the last pixel they share.
  o.target_bitmap.SetSize(50, 40);
  o.over.UnlockTransparent(&o.target);
  EXPECT_EQ(o.At(49, 39), qRgb(100, 50, 50));
  EXPECT_EQ(o.At(0, 0), qRgb(100, 50, 50));
}

TEST(Gdi32Transparency, SelectionRegionsTravelToTheTransparencyDeviceAndBack) {
  Overlay o(60, 60, {255, 255, 255});
  o.target.CreateRectClipRgn(10, 10, 20, 20);
  // Adds the current clip region to the device's selection. Each device does this once, and after
  // the unlock the target holds the union: (15, 15) and (35, 35) are filled, (25, 25) between them
  // is not.
  o.target.BuildSelectionRegion(false);
  o.over.LockTransparent(&o.target, 50, 0, 0);
  EXPECT_FALSE(o.target.DrawSelection()) << "one owner at a time";
  EXPECT_TRUE(o.over.DrawSelection());
  o.over.CreateRectClipRgn(30, 30, 40, 40);
  o.over.BuildSelectionRegion(false);
  o.over.UnlockTransparent(&o.target);
  EXPECT_FALSE(o.over.DrawSelection());
  ASSERT_TRUE(o.target.DrawSelection());
  o.target.FillSelection(0x0000FF);
  EXPECT_EQ(o.At(15, 15), qRgb(255, 0, 0));
  EXPECT_EQ(o.At(35, 35), qRgb(255, 0, 0));
  EXPECT_EQ(o.At(25, 25), qRgb(255, 255, 255));
}

TEST(Gdi32Cache, OnlyTheOutermostPostComposesAndOnlyWhatWasDrawn) {
  Overlay o(10, 10, {0, 0, 100});
  o.over.PrepareCache(&o.target);
  // Preparations nest. The first PostCache only closes this inner one and leaves the target
  // unchanged; the second composes.
  o.over.PrepareCache(&o.target);
  o.over.LockCache(&o.target);
  o.Draw(3, 3, {9, 8, 7});
  o.over.PostCache(&o.target);
  EXPECT_EQ(o.At(3, 3), qRgb(0, 0, 100));
  o.over.PostCache(&o.target);
  EXPECT_EQ(o.At(3, 3), qRgb(9, 8, 7));
  EXPECT_EQ(o.At(4, 4), qRgb(0, 0, 100));

  // Prepared again without LockCache: nothing was drawn, nothing is composed.
  o.over.PrepareCache(&o.target);
  // Writes straight into the pixels, which the device does not notice. LockCache is what tells
  // PostCache that there is something to compose.
  o.Draw(5, 5, {1, 2, 3});
  o.over.PostCache(&o.target);
  EXPECT_EQ(o.At(5, 5), qRgb(0, 0, 100));
}

TEST(Gdi32Ghost, RepaintIsAskedOnlyForANewSizeOrExtent) {
  TGIS_GDI32 ghost(static_cast<TBitmap*>(nullptr));
  const TGIS_Extent extent{0, 0, 10, 10};
  EXPECT_TRUE(ghost.PrepareGhostDevice(nullptr, 120, 80, extent, extent));
  EXPECT_EQ(ghost.BitmapWidth(), 120);
  EXPECT_FALSE(ghost.PrepareGhostDevice(nullptr, 120, 80, extent, extent));
  EXPECT_TRUE(ghost.PrepareGhostDevice(nullptr, 120, 80, extent, TGIS_Extent{0, 0, 10, 11}));
  // The previous call used an extent of height 11, so going back to 10 asks for a repaint by
  // itself. The check on the format shows that the bitmap is also returned to 24 bits.
  ghost.VclBitmap()->SetPixelFormat(platform::gdi::PixelFormat::pf32bit);
  EXPECT_TRUE(ghost.PrepareGhostDevice(nullptr, 120, 80, extent, extent));
  EXPECT_EQ(ghost.VclBitmap()->Format(), platform::gdi::PixelFormat::pf24bit);

  ghost.SetGhostFormat(120, 60);
  EXPECT_EQ(ghost.BitmapWidth(), 120);
  EXPECT_EQ(ghost.BitmapHeight(), 60);
  // An empty size is ignored and the bitmap stays 120 x 60.
  ghost.SetGhostFormat(0, 0);
  EXPECT_EQ(ghost.BitmapHeight(), 60);
}

TEST(Gdi32Ghost, DrawCacheSkipsAUniformGhostAndCopyCacheRestoresIt) {
  TGIS_GDI32 ghost(static_cast<TBitmap*>(nullptr));
  ghost.SetGhostFormat(60, 60);
  ghost.VclBitmap()->Pixels()->fill(Qt::white);
  TBitmap window_bitmap(60, 60);
  window_bitmap.Pixels()->fill(Qt::green);
  TGIS_GDI32 window(&window_bitmap);

  // The ghost holds nothing but the background colour 0xFFFFFF, so the copy is skipped and the
  // window stays green.
  window.DrawCache(TRect{0, 0, 60, 60}, &ghost, TRect{0, 0, 60, 60}, false, 0xFFFFFF);
  EXPECT_EQ(window_bitmap.Pixels()->pixel(5, 5), qRgb(0, 255, 0));

  // Saves the white sheet for AssignCopyCache, so it must come before the red rectangle is drawn.
  ghost.InitCopyCache();
  ghost.SetFillBrush(0x0000FF, nullptr, bsSolid);
  ghost.FillRect(TRect{10, 10, 30, 30});
  window.DrawCache(TRect{0, 0, 60, 60}, &ghost, TRect{0, 0, 60, 60}, false, 0xFFFFFF);
  EXPECT_EQ(window_bitmap.Pixels()->pixel(20, 20), qRgb(255, 0, 0));
  // One drawn shape makes the whole ghost worth copying, its white background included.
  EXPECT_EQ(window_bitmap.Pixels()->pixel(5, 5), qRgb(255, 255, 255));
  ghost.AssignCopyCache(true);
  EXPECT_EQ(ghost.VclBitmap()->Pixels()->pixel(20, 20), qRgb(255, 255, 255));
}

}  // namespace
