/*
 * Draws polygons through a viewer and checks both the pixels and the calls made on the device. The
 * pixel tests cover each kind of fill, the hole and a polygon far beyond the window; the recording
 * tests cover the order of pens for a dashed outline, the selection outlines and the clean-up at
 * the end. SquareWithHole supplies the common shape, whose rings come from AddRing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drawing/gis_bitmap.h"
#include "shapes/shape_polygon.h"
#include "styling/params_area.h"
#include "tests/drawing/recording_device.h"
#include "tests/shapes/drawing_viewer.h"

namespace {

using shapes_test::DrawingViewer;

// Colours hold red in the lowest byte and blue in the highest of the three.
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;

// Gives four corners without repeating the first; the polygon closes the ring itself. Rings made
// here all run the same way round, so a hole is not marked by its direction.
void AddRing(TGIS_Shape& _shape, double x1, double y1, double x2, double y2) {
  _shape.AddPart();
  for (const TGIS_Point& p : {TGIS_Point{x1, y1}, TGIS_Point{x1, y2}, TGIS_Point{x2, y2},
                              TGIS_Point{x2, y1}})
    _shape.AddPoint(p);
}

// A square of (20, 20)-(180, 180) map units with a hole of (80, 80)-(120, 120).
std::unique_ptr<TGIS_ShapePolygon> SquareWithHole(DrawingViewer& _viewer) {
  auto shape = std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, 1,
                                                   _viewer.layer);
  // While the shape is locked its rings stay open; Unlock closes them, so it has to come before
  // the shape is drawn.
  shape->Lock(gisLockExtent);
  AddRing(*shape, 20, 20, 180, 180);
  AddRing(*shape, 80, 80, 120, 120);
  shape->Unlock();
  TGIS_ParamsArea& area = shape->Params().Area();
  area.SetColor(kRed);
  area.SetOutlineColor(kBlue);
  // A negative width is in pixels, so this outline is one pixel wide.
  area.SetOutlineWidth(-1);
  return shape;
}

enum class Fill { kPlain, kHatch, kPicture };

class PolygonFill : public ::testing::TestWithParam<Fill> {};

// Whatever fills the polygon, the hole and the outside stay background and the ring between
// them takes the fill.
TEST_P(PolygonFill, HoleAndOutsideStayBackground) {
  DrawingViewer viewer;
  auto shape = SquareWithHole(viewer);
  TGIS_ParamsArea& area = shape->Params().Area();
  TGIS_Bitmap picture;
  if (GetParam() == Fill::kHatch) area.SetPattern(bsCross);
  if (GetParam() == Fill::kPicture) {
    picture.SetSize(4, 4);
    picture.Pixels()->fill(Qt::green);
    area.SetBitmap(&picture);
  }
  shape->Draw();

  // The hole spans 80 to 120; the samples stay five pixels inside it to keep clear of its outline.
  for (int x = 85; x < 116; ++x)
    for (int y = 85; y < 116; ++y) ASSERT_EQ(viewer.PixelColor(x, y), kWhite) << x << "," << y;
  for (int x = 0; x < 15; ++x) ASSERT_EQ(viewer.PixelColor(x, 100), kWhite) << x;
  int filled = 0;
  const TColor expected = GetParam() == Fill::kPicture ? kGreen : kRed;
  // This block of 1600 pixels lies between the outer edge at 20 and the hole at 80, away from both
  // outlines.
  for (int x = 30; x < 70; ++x)
    for (int y = 30; y < 70; ++y) filled += viewer.PixelColor(x, y) == expected;
  // A hatch leaves gaps between its lines, so only some pixels can be asked for.
  if (GetParam() == Fill::kHatch) EXPECT_GT(filled, 0);
  else EXPECT_EQ(filled, 40 * 40);
  EXPECT_EQ(viewer.PixelColor(180, 100) & 0xFF0000, kBlue) << "outer outline";
  EXPECT_EQ(viewer.PixelColor(80, 100) & 0xFF0000, kBlue) << "hole outline";
}

INSTANTIATE_TEST_SUITE_P(Fills, PolygonFill,
                         ::testing::Values(Fill::kPlain, Fill::kHatch, Fill::kPicture));

// A polygon far larger than the window is drawn through its clipped copy and still covers it.
TEST(PolygonDrawing, HugePolygonFillsTheWindow) {
  DrawingViewer viewer;
  TGIS_ShapePolygon shape(nullptr, {}, false, 1, viewer.layer);
  shape.Lock(gisLockExtent);
  // At one pixel per unit these corners exceed the 32-bit integer range of about 2.1e9, so they
  // cannot be handed on as integer pixels without clipping.
  AddRing(shape, -1e12, -1e12, 1e12, 1e12);
  shape.Unlock();
  shape.Params().Area().SetColor(kRed);
  shape.Draw();
  EXPECT_EQ(viewer.PixelColor(0, 0), kRed);
  EXPECT_EQ(viewer.PixelColor(100, 100), kRed);
  EXPECT_EQ(viewer.PixelColor(199, 199), kRed);
}

int CountNamed(const TGIS_RecordingGDI& _device, const std::string& _name) {
  return static_cast<int>(_device.CallsNamed(_name).size());
}

// A dashed outline is laid over a solid line of its back colour: each ring twice.
TEST(PolygonDrawing, DashedOutlineWithBackColourDrawsRingsTwice) {
  for (const bool backColour : {false, true}) {
    auto device = std::make_unique<TGIS_RecordingGDI>();
    // Taken before the move, since the local pointer is empty once the viewer has the device.
    TGIS_RecordingGDI& recording = *device;
    DrawingViewer viewer(std::move(device));
    TGIS_ShapePolygon shape(nullptr, {}, false, 1, viewer.layer);
    AddRing(shape, 20, 20, 180, 180);
    TGIS_ParamsArea& area = shape.Params().Area();
    area.SetOutlineStyle(psDash);
    area.SetOutlineColor(kBlue);
    if (backColour) area.SetOutlineBackcolor(kGreen);
    shape.Draw();

    const auto pens = recording.CallsNamed("SetOutlinePen");
    ASSERT_FALSE(pens.empty());
    if (backColour) {
      EXPECT_EQ(CountNamed(recording, "Polygon"), 2);
      // The recorded arguments start with the colour as a decimal number, then the style: 65280
      // and 0 for solid green, 16711680 and 1 for dashed blue. The solid pen has to come first, or
      // it would cover the dashes.
      EXPECT_TRUE(pens.front().Args.starts_with(std::to_string(kGreen) + ", 0,"))
          << "solid in the back colour first: " << pens.front().Args;
      EXPECT_TRUE(pens.back().Args.starts_with(std::to_string(kBlue) + ", 1,"))
          << "then dashed: " << pens.back().Args;
    } else {
      EXPECT_EQ(CountNamed(recording, "Polygon"), 1);
    }
  }
}

// Every way through Draw leaves the device without clip region and with its handles released.
TEST(PolygonDrawing, SelectedPolygonOutlinesEveryRingAndCleansUp) {
  auto device = std::make_unique<TGIS_RecordingGDI>();
  TGIS_RecordingGDI& recording = *device;
  DrawingViewer viewer(std::move(device));
  auto shape = SquareWithHole(viewer);
  shape->SetIsSelected(true);
  shape->Draw();

  const auto outlines = recording.CallsNamed("DrawSelectionPolylineEx");
  ASSERT_EQ(outlines.size(), 2u);
  // The selection line is wider than the outline: its one pixel plus the selection width,
  // converted from twips.
  const int width = 1 + viewer.TwipsToPixels(viewer.SelectionWidth());
  EXPECT_NE(outlines[0].Args.find(", " + std::to_string(width) + ", true"), std::string::npos)
      << outlines[0].Args;
  // Guards the index below, which would wrap round if fewer than two calls were recorded.
  ASSERT_GE(recording.Calls().size(), 2u);
  // The clip region goes first and the handles last, with nothing drawn after either.
  EXPECT_EQ(recording.Calls()[recording.Calls().size() - 2].Name, "DeleteClipRgn");
  EXPECT_EQ(recording.Calls().back().Name, "ReleaseHandles");
}

}  // namespace
