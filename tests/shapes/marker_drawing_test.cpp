/*
 * Draws single markers on a white 200 by 200 bitmap and probes pixels inside and outside the
 * expected shape. The fixture sets up bitmap, device, canvas, pen and brush in that order, and
 * each test reads the result back through White.
 */
#include "shapes/marker_drawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <memory>

#include "drawing/gdiplus_device.h"

namespace {

constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

// On the antialiased device, the one back end of the drawing layer.
class MarkerDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap = std::make_unique<TBitmap>(200, 200);
    bitmap->Pixels()->fill(Qt::white);
    device = std::make_unique<TGIS_GDIPlus>(bitmap.get());
    ASSERT_TRUE(device->AssignCanvas());
    device->SetLinePen(kRed, psSolid, nullptr, bsSolid, 1);
    device->SetFillBrush(kRed, nullptr, bsSolid);
  }
  void TearDown() override { device->ReleaseCanvas(true); }

  // Only pure white counts as untouched, so a faint antialiased edge pixel already reads as drawn.
  bool White(int x, int y) const { return bitmap->Pixels()->pixel(x, y) == qRgb(255, 255, 255); }

  std::unique_ptr<TBitmap> bitmap;
  // Declared after the bitmap so that it is destroyed first, as it was built on the bitmap's
  // address.
  std::unique_ptr<TGIS_GDI> device;
};

TEST_F(MarkerDrawing, BoxOfTenCoversItsSquare) {
  shapes::DrawMarker(*device, gisMarkerStyleBox, 10, {100, 100}, false, nullptr);
  EXPECT_FALSE(White(96, 96));
  EXPECT_FALSE(White(100, 100));
  EXPECT_FALSE(White(103, 103));
  // Size 10 around 100 spans about 95 to 105, so 93 and 107 leave room for the edge.
  EXPECT_TRUE(White(93, 100));
  EXPECT_TRUE(White(107, 100));
  EXPECT_TRUE(White(100, 107));
}

TEST_F(MarkerDrawing, TriangleUpHasItsApexAboveTheCentre) {
  shapes::DrawMarker(*device, gisMarkerStyleTriangleUp, 10, {100, 100}, false, nullptr);
  EXPECT_FALSE(White(100, 97));
  EXPECT_TRUE(White(100, 92));
  EXPECT_FALSE(White(100, 103));
}

TEST_F(MarkerDrawing, SelectionFramesTheMarkerAndSizeZeroDrawsNothing) {
  const shapes::MarkerSelection selection{2, kBlue, true};
  shapes::DrawMarker(*device, gisMarkerStyleBox, 10, {100, 100}, true, &selection);
  EXPECT_FALSE(White(94, 100));
  EXPECT_TRUE(White(100, 100));  // the marker itself is not drawn
  EXPECT_TRUE(White(90, 100));

  // The frame of the first drawing is wiped so that the row scanned below can only show the
  // second.
  bitmap->Pixels()->fill(Qt::white);
  shapes::DrawMarker(*device, gisMarkerStyleBox, 0, {50, 50}, false, &selection);
  for (int x = 40; x < 60; ++x) EXPECT_TRUE(White(x, 50)) << x;
}

}  // namespace
