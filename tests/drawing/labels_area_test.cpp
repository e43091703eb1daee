/*
 * Pins down which places a TGIS_LabelsArea grants to labels, what it stores, and how the stored
 * places answer later questions. Small hand-made boxes fix the rules one at a time; a random sweep
 * then asks the area and a plain linear scan for the same boxes and demands the same answers.
 * Paint state reaches the area through a pointer to a fake viewer, so a test can change a field
 * between two calls and see the rule change. The viewer must therefore be declared before the area
 * and outlive it.
 */
#include "drawing/labels_area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/drawing/recording_device.h"
#include "tests/support/sweep_seed.h"

namespace {

class FakeViewer : public TGIS_LabelViewer {
 public:
  bool FullPaint() const override { return full_paint; }
  bool InIncrementalPaint() const override { return incremental; }
  TGIS_Extent VisibleExtent() const override { return visible; }
  double Zoom() const override { return zoom; }

  bool full_paint = true;
  bool incremental = false;
  TGIS_Extent visible{0, 0, 100, 100};
  double zoom = 2;
};

TEST(LabelsArea, FullPaintRefusesWhatLeavesTheVisibleExtentBordersIncluded) {
  FakeViewer viewer;
  TGIS_LabelsArea area(&viewer);
  // XMax 101 passes the visible 100 by one, while 100 in the next call lies on the border and
  // still counts as inside.
  EXPECT_FALSE(area.Allocate({90, 10, 101, 20}, 1, 1));
  EXPECT_TRUE(area.Allocate({90, 10, 100, 20}, 1, 2));
  ASSERT_EQ(area.Items().size(), 1u);
  EXPECT_EQ(area.Items()[0].Uid, 2);
  viewer.incremental = true;
  // This box lies wholly outside 0 to 100, yet is granted though full_paint is still true: the
  // incremental flag alone turns the visibility test off.
  EXPECT_TRUE(area.Allocate({150, 10, 160, 20}, 1, 3));
}

TEST(LabelsArea, TouchingExtentsOverlapAndRefusedOnesAreNotStored) {
  TGIS_LabelsArea area(nullptr);
  EXPECT_TRUE(area.Allocate({0, 0, 10, 10}, 1, 1));
  // Only the edge x = 10 is shared, and the layers differ: neither saves the label from refusal.
  EXPECT_FALSE(area.Allocate({10, 0, 20, 10}, 2, 2));
  // Overlaps the refused box 10 to 20 but no stored one, so the grant proves that a refusal leaves
  // nothing behind.
  EXPECT_TRUE(area.Allocate({15, 0, 25, 10}, 1, 3));
  EXPECT_EQ(area.Items().size(), 2u);
  // Without a viewer even the same place asked again is refused.
  EXPECT_FALSE(area.Allocate({0, 0, 10, 10}, 1, 1));
}

TEST(LabelsArea, IncrementalPaintGrantsTheSamePlaceWithinHalfAPixel) {
  FakeViewer viewer;
  viewer.full_paint = false;
  TGIS_LabelsArea area(&viewer);
  ASSERT_TRUE(area.Allocate({10, 10, 20, 20}, 1, 1));
  EXPECT_TRUE(area.Allocate({10.2, 10, 20.2, 20}, 1, 1));
  // At zoom 2 half a pixel is 0.25 units, so a shift of 0.2 passes and 0.3 does not. The shift is
  // measured from the stored 10; from the 10.2 granted just before it would be only 0.1.
  EXPECT_FALSE(area.Allocate({10.3, 10, 20.3, 20}, 1, 1));
  EXPECT_EQ(area.Items().size(), 1u);
  viewer.full_paint = true;
  EXPECT_FALSE(area.Allocate({10, 10, 20, 20}, 1, 1));
}

// The answer of a scan of every stored place, which the area must give whatever it files the
// places by: granted or not, and on an incremental paint the first stored place decides.
struct ScanArea {
  // Kept in the order stored, because the first overlap decides the answer.
  std::vector<TGIS_Extent> items;
  bool Allocate(const TGIS_Extent& r, const FakeViewer& viewer) {
    for (const TGIS_Extent& i : items) {
      // Strict comparisons make touching boxes overlap, and a comparison with NaN is false, so a
      // NaN bound never rules an overlap out.
      if (i.XMin > r.XMax || r.XMin > i.XMax || i.YMin > r.YMax || r.YMin > i.YMax) continue;
      if (viewer.full_paint) return false;
      const double t = 0.5 / viewer.zoom;
      // A repeat is granted without being stored again.
      return std::abs(r.XMin - i.XMin) <= t && std::abs(r.XMax - i.XMax) <= t &&
             std::abs(r.YMin - i.YMin) <= t && std::abs(r.YMax - i.YMax) <= t;
    }
    items.push_back(r);
    return true;
  }
};

TEST(LabelsArea, PlacesAreThoseOfAScanOfEveryStoredLabel) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const unsigned seed = SweepSeed();
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full paint" : "incremental paint");
    FakeViewer viewer;
    viewer.full_paint = full;
    viewer.incremental = true;  // no visibility test: every place reaches the overlap test
    viewer.zoom = 4;
    TGIS_LabelsArea area(&viewer);
    ScanArea scan;
    std::mt19937 random(full ? seed : seed + 1);
    // Zoom 4 allows 0.125 units, so jitter up to 0.2 lands on both sides of the limit.
    std::uniform_real_distribution<double> at(-500, 500), size(0, 12), jitter(-0.2, 0.2);
    // Includes refused boxes, so repeats are drawn from those too.
    std::vector<TGIS_Extent> asked;
    for (int i = 0; i < 4000; ++i) {
      TGIS_Extent r;
      const int kind = static_cast<int>(random() % 40);
      if (kind == 0 && !asked.empty()) {
        // A label drawn again, a little off or exactly: on an incremental paint the same place.
        r = asked[random() % asked.size()];
        const double d = jitter(random);
        r = {r.XMin + d, r.YMin, r.XMax + d, r.YMax};
      } else if (kind == 1 && !asked.empty()) {
        // Touching a stored place on its right side.
        const TGIS_Extent& o = asked[random() % asked.size()];
        r = {o.XMax, o.YMin, o.XMax + 3, o.YMax};
      } else if (kind == 2) {
        r = {at(random), at(random), at(random) + 900, at(random) + 700};  // wider than the cells
      } else if (i == 3000) {
        r = {-inf, 0, 1, 1};  // beyond what cells can number
      } else if (i == 3900) {
        r = {nan, 0, 1, 1};  // overlaps everything from here on, as it did in the scan
      } else {
        const double x = at(random), y = at(random);
        r = {x, y, x + size(random), y + size(random) / 3};
      }
      asked.push_back(r);
      // Stops at the first difference, since later answers depend on what both sides have stored.
      ASSERT_EQ(area.Allocate(r, 1, i), scan.Allocate(r, viewer)) << i;
    }
    ASSERT_EQ(area.Items().size(), scan.items.size());
  }
}

TEST(LabelsArea, TurnedLabelTakesTheBoxAroundItsCorners) {
  TGIS_LabelsArea area(nullptr);
  ASSERT_TRUE(area.AllocateEx({5, 0}, {10, 5}, {5, 10}, {0, 5}, 7, 9));
  const TGIS_ExtentUid& item = area.Items().at(0);
  EXPECT_EQ(item.XMin, 0);
  EXPECT_EQ(item.YMin, 0);
  EXPECT_EQ(item.XMax, 10);
  EXPECT_EQ(item.YMax, 10);
  EXPECT_EQ(item.Layer, 7);
}

TEST(LabelsArea, FindShapeAnswersTheFirstStoredLabelOfTheLayer) {
  FakeViewer viewer;
  viewer.full_paint = false;
  viewer.zoom = 1000;
  TGIS_LabelsArea area(&viewer);
  ASSERT_TRUE(area.Allocate({0, 0, 10, 10}, 1, 11));
  // Overlaps the first box and is 5 units off it, far beyond the 0.0005 allowed at zoom 1000.
  ASSERT_FALSE(area.Allocate({5, 5, 15, 15}, 1, 12));
  ASSERT_TRUE(area.Allocate({20, 0, 30, 10}, 1, 13));
  int uid = 0;
  // The point is on the first label's right border, which counts as a hit.
  EXPECT_TRUE(area.FindShape({10, 5}, 1, uid));
  EXPECT_EQ(uid, 11);
  EXPECT_TRUE(area.FindShape({25, 5}, 1, uid));
  EXPECT_EQ(uid, 13);
  EXPECT_FALSE(area.FindShape({5, 5}, 2, uid));
  // A failed search overwrites the 13 left by the previous one.
  EXPECT_EQ(uid, -1);
}

TEST(LabelsArea, DuplicateTextsIgnoreCaseAndEndWithTheReset) {
  TGIS_LabelsArea area(nullptr);
  area.AddDuplicated("ÅLESUND Harbour");
  EXPECT_TRUE(area.IsDuplicated("ålesund harbour"));
  // Case is folded beyond ASCII, but the ring on the letter still tells the texts apart.
  EXPECT_FALSE(area.IsDuplicated("alesund harbour"));
  area.Allocate({0, 0, 1, 1}, 1, 1);
  area.Reset();
  EXPECT_FALSE(area.IsDuplicated("ÅLESUND Harbour"));
  EXPECT_TRUE(area.Items().empty());
}

TEST(LabelsArea, TextIsMeasuredAndDrawnThroughTheDevice) {
  TGIS_RecordingGDI device;
  TGIS_LabelsArea area(nullptr);
  EXPECT_EQ(area.TextExtent(device, "abcdefg", TPoint{200, 100}, gisLabelAlignmentCenter),
            (TPoint{49, 12}));
  const auto measured = device.CallsNamed("DrawText");
  ASSERT_EQ(measured.size(), 1u);
  EXPECT_EQ(measured[0].Args, "\"abcdefg\", (0 0 200 100), 2, 0, (0 0), false, false");
  // Drops the measuring call, so the count below covers TextOut alone.
  device.ClearCalls();
  area.TextOut(device, "x", TRect{1, 2, 3, 4}, true, gisLabelAlignmentFollow, 0.5, TPoint{7, 8});
  ASSERT_EQ(device.CallsNamed("DrawText").size(), 1u);
  EXPECT_EQ(device.CallsNamed("DrawText")[0].Args, "\"x\", (1 2 3 4), 0, 0.5, (7 8), true, true");
}

}  // namespace
