/*
 * Exercises the selection of TGIS_GDIPlus, which is painted into a bitmap apart from the target
 * and laid over it later. InitSelection opens a selection, the DrawSelection calls paint it,
 * FinishSelection makes it available through BitmapSelection, and FillSelection puts it on the
 * target. Beside the bitmap the device collects two region unions, full and inside, which
 * BuildSelectionRegion feeds. The tests check the selection bitmap, the target and the unions
 * separately, and ResetSelection clears the state between cases that share one device.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <tuple>
#include <vector>

#include "drawing/gdiplus_device.h"
#include "drawing/gdiplus_region.h"
#include "platform/gdi/region.h"

namespace {

// Blue sits in the high byte of a TColor, so this reads back as qRgb(0, 0, 255).
constexpr TColor kBlue = 0xFF0000;
constexpr QRgb kWhitePixel = qRgb(255, 255, 255);

// An open ring: the polygon calls close it themselves, while a polyline over it leaves the left
// side undrawn.
const std::vector<TPoint> kSquare = {{20, 20}, {80, 20}, {80, 80}, {20, 80}};

class GdiPlusSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap.Pixels()->fill(Qt::white);
    ASSERT_TRUE(device.AssignCanvas());
  }
  void TearDown() override { device.ReleaseCanvas(true); }

  QRgb At(int x, int y) const { return bitmap.Pixels()->pixel(x, y); }
  // Dereferences the selection bitmap without a check, so a test first asserts that
  // BitmapSelection is not null.
  QRgb Selected(int x, int y) { return device.BitmapSelection()->Pixels()->pixel(x, y); }

  TBitmap bitmap{120, 120};
  TGIS_GDIPlus device{&bitmap};
};

TEST_F(GdiPlusSelection, ColouredPolygonIsLaidOverTheTarget) {
  device.InitSelection(kBlue, nullptr, false, TGIS_Device{});
  device.SetSelectionPen(1, psSolid);
  device.DrawSelectionPolygonEx(kSquare, 0, 4, 1, true);
  // DrawSelectionEx already answers true while the selection is still open, because something was
  // painted in it. DrawSelection answers false in the same state.
  EXPECT_TRUE(device.DrawSelectionEx());
  EXPECT_FALSE(device.DrawSelection());
  device.FinishSelection();
  ASSERT_NE(device.BitmapSelection(), nullptr);
  EXPECT_EQ(Selected(50, 50), qRgb(0, 0, 255));
  EXPECT_EQ(At(50, 50), kWhitePixel) << "the selection waits for FillSelection";
  device.FillSelection(kBlue);
  EXPECT_EQ(At(50, 50), qRgb(0, 0, 255));
  EXPECT_EQ(At(100, 100), kWhitePixel);
  device.ResetSelection();
  EXPECT_EQ(device.BitmapSelection(), nullptr);
}

TEST_F(GdiPlusSelection, OutlineOnlySelectionKeepsTheBandAndClearsTheInside) {
  // Repeats the first point because a polyline is not closed on its own, and the band has to run
  // along all four sides.
  const std::vector<TPoint> ring = {{20, 20}, {80, 20}, {80, 80}, {20, 80}, {20, 20}};
  device.InitSelection(kBlue, nullptr, true, TGIS_Device{});
  device.SetSelectionPen(1, psSolid);
  device.DrawSelectionPolygonEx(kSquare, 0, 4, 1, true);
  device.SetSelectionPen(7, psSolid);
  // A band 7 wide centred on x = 20 reaches about 3 pixels to each side. Column 18 is outside the
  // polygon and keeps its colour, while column 22 is inside and is cleared together with the
  // interior.
  device.DrawSelectionPolylineEx(ring, 0, 5, 7);
  device.FinishSelection();
  ASSERT_NE(device.BitmapSelection(), nullptr);
  EXPECT_EQ(Selected(18, 50), qRgb(0, 0, 255));
  EXPECT_EQ(Selected(22, 50), kWhitePixel) << "inner half of the band lies inside the polygon";
  EXPECT_EQ(Selected(50, 50), kWhitePixel);
  device.FillSelection(kBlue);
  EXPECT_EQ(At(18, 50), qRgb(0, 0, 255));
  EXPECT_EQ(At(50, 50), kWhitePixel);
}

TEST_F(GdiPlusSelection, NothingPaintedKeepsTheFinishedBitmap) {
  device.InitSelection(kBlue, nullptr, false, TGIS_Device{});
  device.DrawSelectionPolylineEx(kSquare, 0, 4, 1);
  device.FinishSelection();
  TBitmap* finished = device.BitmapSelection();
  ASSERT_NE(finished, nullptr);

  // Opens a second selection in which neither call paints: the polygon has a count of 0, and the
  // polyline asks for points 3 to 6 of a list of 4. FinishSelection then leaves the earlier bitmap
  // in place, which the comparison of pointers confirms.
  device.InitSelection(kBlue, nullptr, false, TGIS_Device{});
  device.DrawSelectionPolygonEx(kSquare, 0, 0, 1, true);  // no points
  device.DrawSelectionPolylineEx(kSquare, 3, 4, 1);       // beyond the points
  EXPECT_FALSE(device.DrawSelectionEx());
  device.FinishSelection();
  EXPECT_EQ(device.BitmapSelection(), finished);
}

TEST_F(GdiPlusSelection, PatternModePicksAColourTheSelectionPatternDoesNotHide) {
  struct Case {
    bool transparent;
    std::int64_t transparent_color;
    QRgb expected;
  };
  // Yellow is the usual choice. In TColor order 0x00FFFF is yellow itself, so a pattern
  // transparent in that colour would hide the selection, and red is taken instead. 0xFF0000 is
  // blue and does not clash.
  const Case cases[] = {
      {false, -1, qRgb(255, 255, 0)},
      {true, 0xFF0000, qRgb(255, 255, 0)},
      {true, 0x00FFFF, qRgb(255, 0, 0)},
  };
  for (const Case& c : cases) {
    TBitmap pattern(2, 2);
    pattern.SetTransparent(c.transparent);
    pattern.SetTransparentColor(c.transparent_color);
    device.InitSelection(clWhite, &pattern, false, TGIS_Device{});
    device.DrawSelectionRectangle(TRect{30, 30, 60, 60}, clWhite, false);
    device.FinishSelection();
    ASSERT_NE(device.BitmapSelection(), nullptr);
    // Filled one pixel right and down of the rectangle drawn on the target.
    EXPECT_EQ(Selected(30, 30), kWhitePixel) << c.transparent_color;
    EXPECT_EQ(Selected(31, 31), c.expected) << c.transparent_color;
    EXPECT_EQ(Selected(58, 58), c.expected) << c.transparent_color;
    device.ResetSelection();
  }
  // The dotted frame on the target is red in pattern mode.
  int red = 0;
  // Row 30 of the frame has 31 pixels from x = 30 to 60. More than 5 red ones show that the frame
  // is there, and fewer than 31 that it has gaps.
  for (int x = 30; x <= 60; ++x) red += At(x, 30) == qRgb(255, 0, 0) ? 1 : 0;
  EXPECT_GT(red, 5);
  EXPECT_LT(red, 31);
}

TEST_F(GdiPlusSelection, PatternFillShowsThePatternOnlyInsideTheSelection) {
  TBitmap pattern(2, 2);
  pattern.Pixels()->fill(QColor(0, 128, 0));
  // One blue pixel in a green 2 x 2 tile makes the tile's origin visible: with tiles laid from (0,
  // 0) the even point (40, 40) is blue and (41, 40) is green.
  pattern.Pixels()->setPixel(0, 0, qRgb(0, 0, 255));
  device.InitSelection(clWhite, &pattern, false, TGIS_Device{});
  device.SetSelectionPen(1, psSolid);
  device.DrawSelectionPolygonEx(kSquare, 0, 4, 1, true);
  device.FinishSelection();
  device.FillSelection(&pattern, TRect{}, false);
  EXPECT_EQ(At(40, 40), qRgb(0, 0, 255));
  EXPECT_EQ(At(41, 40), qRgb(0, 128, 0));
  EXPECT_EQ(At(10, 10), kWhitePixel);
  EXPECT_EQ(At(100, 100), kWhitePixel);
}

TEST_F(GdiPlusSelection, MultiPartPolygonFillsItsRegionWithHoles) {
  // Both rings run in the same direction, so the hole has to come from the way the rings are
  // combined and not from their winding.
  const std::vector<TPoint> rings = {{10, 10}, {90, 10}, {90, 90}, {10, 90},
                                     {40, 40}, {60, 40}, {60, 60}, {40, 60}};
  device.InitSelection(kBlue, nullptr, false, TGIS_Device{});
  device.CreateSelectionRegion();
  // The numbers after the list are the first point and the count, so the two calls take points 0
  // to 3 and 4 to 7. They must come between creating the region and drawing it.
  device.SelectPolygonWithRegions(rings, 0, 4, 0);
  device.SelectPolygonWithRegions(rings, 4, 4, 0);
  device.DrawSelectionRegion(TRect{0, 0, 120, 120});
  device.DeleteSelectionRegion(TRect{0, 0, 120, 120});
  // The line at x = 100 lies outside the region, which ends at 90, so it would be missing if the
  // region still clipped the selection bitmap.
  device.DrawSelectionPolylineEx(std::vector<TPoint>{{100, 5}, {100, 115}}, 0, 2, 1);
  device.FinishSelection();
  ASSERT_NE(device.BitmapSelection(), nullptr);
  EXPECT_EQ(Selected(20, 20), qRgb(0, 0, 255));
  EXPECT_EQ(Selected(50, 50), kWhitePixel);
  EXPECT_EQ(Selected(95, 95), kWhitePixel);
  EXPECT_EQ(Selected(100, 50), qRgb(0, 0, 255)) << "the bitmap is unclipped again";
}

TEST_F(GdiPlusSelection, UnionsCollectTheRegionTheirKindAsksFor) {
  struct Case {
    bool outline_only;
    bool full;
    bool in_full;
    bool in_inside;
  };
  // The full flag decides first and sends the region to the full union whatever the outline flag
  // says. Without it an outline-only selection collects into the inside union, and any other
  // selection collects nothing.
  const Case cases[] = {
      {false, false, false, false},
      {true, false, false, true},
      {false, true, true, false},
      {true, true, true, false},
  };
  for (const Case& c : cases) {
    // Each case has to start without the unions of the one before: the second fills the inside
    // union, and the third expects it not to contain the point.
    device.ResetSelection();
    device.CreateRectClipRgn(10, 10, 30, 30);
    // Takes the clip region current at this moment. The clip is deleted before the unions are
    // read, so they must not depend on it.
    device.BuildSelectionRegion(c.outline_only, c.full);
    device.DeleteClipRgn();
    // A union that was never created counts as not containing the point, so the cases can expect
    // false without a null check of their own.
    auto contains = [](const TGIS_GdipRegion* r) {
      return r != nullptr && r->Native() != nullptr && r->Native()->Contains(15, 15);
    };
    EXPECT_EQ(contains(device.RegionSelectedFull()), c.in_full) << c.outline_only << c.full;
    EXPECT_EQ(contains(device.RegionSelectedInside()), c.in_inside) << c.outline_only << c.full;
  }
}

// A rectangle region covers Left..Right-1 and Top..Bottom-1, as the platform's does; handed to
// the selection with a region and no kind, it joins the full union whatever the outline flag.
TEST_F(GdiPlusSelection, RectangleRegionsJoinTheFullUnion) {
  // A rectangle without area still gives a usable handle, to a region that is empty.
  const HRGN empty = device.CreateRectRgn(0, 0, 0, 0);
  EXPECT_TRUE(empty->IsEmpty());
  const HRGN rect = device.CreateRectRgn(10, 20, 30, 40);
  EXPECT_EQ(rect->Bounds(), (TRect{10, 20, 30, 40}));
  // The samples sit on the edges: (29, 39) is the last pixel inside, while x = 30, y = 40 and x =
  // 9 are each just outside.
  for (const auto& [x, y, inside] : {std::tuple{10, 20, true}, {29, 39, true}, {30, 30, false},
                                     {20, 40, false}, {9, 25, false}}) {
    EXPECT_EQ(rect->Contains(x, y), inside) << x << ", " << y;
  }
  for (const bool outline_only : {false, true}) {
    device.ResetSelection();
    TGIS_GdipRegion region(device.CreateRectRgn(10, 20, 30, 40));
    device.BuildSelectionRegion(outline_only, &region);
    ASSERT_NE(device.RegionSelectedFull(), nullptr);
    EXPECT_TRUE(device.RegionSelectedFull()->Native()->Contains(15, 25)) << outline_only;
    EXPECT_EQ(device.RegionSelectedInside(), nullptr) << outline_only;
    EXPECT_NE(region.Native(), nullptr) << "the caller keeps its region";
  }
}

TEST_F(GdiPlusSelection, ThinShapeIsMarkedByASquareAroundItsPoint) {
  // Only 2 x 1 pixels large, to stand for a shape too thin to be seen as selected.
  const std::vector<TPoint> sliver = {{60, 60}, {62, 60}, {62, 61}, {60, 61}};
  for (const bool mark : {false, true}) {
    // The clip is dropped at the start of each pass so that IsClipRgn reports on that pass alone.
    // The path has to be closed by EndPath before it is turned into a region.
    device.DeleteClipRgn();
    device.BeginPath();
    device.Polyline(sliver, 4);
    device.EndPath();
    device.SetLinePen(kBlue, psSolid, nullptr, bsSolid, 3);
    device.SelectionPolygonOutlinePathToRegion(5, mark, 30, 30);
    EXPECT_EQ(device.IsClipRgn(), mark);
  }
  // Applies the region collected above within the given bounds and does not replace it. Filling
  // the whole bitmap then makes it visible: the square around (30, 30) and the shape at (61, 60)
  // are painted, and (45, 45) between them is not.
  device.SetClipRgn(TRect{0, 0, 120, 120});
  device.SetFillBrush(kBlue, nullptr, bsSolid);
  device.FillRect(TRect{0, 0, 120, 120});
  EXPECT_EQ(At(30, 30), qRgb(0, 0, 255));
  EXPECT_EQ(At(61, 60), qRgb(0, 0, 255));
  EXPECT_EQ(At(45, 45), kWhitePixel);
}

TEST_F(GdiPlusSelection, TranslucentPhaseLaysTheOwnersSelection) {
  device.InitSelection(kBlue, nullptr, false, TGIS_Device{});
  device.DrawSelectionPolygonEx(kSquare, 0, 4, 1, true);
  device.FinishSelection();
  device.CreateRectClipRgn(10, 10, 30, 30);
  // With the second argument left out the region joins the full union, which the owner must still
  // have after the translucent phase.
  device.BuildSelectionRegion(false);
  device.DeleteClipRgn();
  ASSERT_TRUE(device.DrawSelectionEx());

  TGIS_GDIPlus translucent(static_cast<TGIS_Metafile*>(nullptr));
  // From here to the unlock the translucent device answers for the owner's selection and can lay
  // it. Afterwards it has none, while the owner's is unchanged.
  translucent.LockTransparent(&device, 50, 0, 0);
  EXPECT_TRUE(translucent.DrawSelectionEx());
  translucent.FillSelection(kBlue);
  translucent.UnlockTransparent(&device);
  EXPECT_FALSE(translucent.DrawSelectionEx());
  EXPECT_TRUE(device.DrawSelectionEx());
  EXPECT_NE(device.RegionSelectedFull(), nullptr);
  const QRgb inside = At(50, 50);
  EXPECT_EQ(qBlue(inside), 255);
  // Blue at 50 percent over white leaves red at about 255 / 2 = 127.5.
  EXPECT_NEAR(qRed(inside), 128, 2);
  EXPECT_EQ(At(100, 100), kWhitePixel);
}

}  // namespace
