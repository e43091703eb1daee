/*
 * Draws a horizontal line through a test viewer and checks the outcome in one of two ways. The
 * outline test reads pixels back from the viewer's default device. The others hand the viewer a
 * recording device and look at the names, number and arguments of the calls that Draw made on it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "shapes/shape_arc.h"
#include "styling/params_line.h"
#include "tests/drawing/recording_device.h"
#include "tests/shapes/drawing_viewer.h"

namespace {

using shapes_test::DrawingViewer;

constexpr TColor kWhite = 0xFFFFFF;
// The lowest byte is red and the highest blue, so 0x0000FF is red.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;

// The shape is built on the viewer's layer; the tests declare the viewer first, so the shape is
// destroyed before it.
std::unique_ptr<TGIS_ShapeArc> Line(DrawingViewer& _viewer,
                                    std::initializer_list<TGIS_Point> _points) {
  auto shape =
      std::make_unique<TGIS_ShapeArc>(nullptr, shapes::RecordBlocks{}, false, 1, _viewer.layer);
  shape->Lock(gisLockExtent);
  shape->AddPart();
  for (const TGIS_Point& p : _points) shape->AddPoint(p);
  shape->Unlock();
  return shape;
}

// The part and count of a recorded call whose arguments begin with a point list.
std::pair<int, int> PartAndCount(const std::string& _args) {
  // Skips past the end of the point list: arguments ending in "], 0, 6" give part 0 and count 6.
  std::istringstream in(_args.substr(_args.find("], ") + 3));
  int part = 0;
  int count = 0;
  char comma = 0;
  in >> part >> comma >> count;
  return {part, count};
}

// The outline is a wider line under the line itself.
TEST(ArcDrawing, OutlineRunsUnderTheLine) {
  DrawingViewer viewer;
  auto shape = Line(viewer, {{20, 100}, {180, 100}});
  TGIS_ParamsLine& line = shape->Params().Line();
  line.SetColor(kRed);
  line.SetWidth(-3);
  line.SetOutlineColor(kGreen);
  line.SetOutlineWidth(-2);
  shape->Draw();

  EXPECT_EQ(viewer.PixelColor(100, 100), kRed);
  EXPECT_EQ(viewer.PixelColor(100, 103), kGreen);
  EXPECT_EQ(viewer.PixelColor(100, 97), kGreen);
  EXPECT_EQ(viewer.PixelColor(100, 108), kWhite);
  EXPECT_EQ(viewer.PixelColor(10, 100), kWhite);
}

TEST(ArcDrawing, OutlineWidthZeroDrawsNoOutline) {
  auto device = std::make_unique<TGIS_RecordingGDI>();
  // Taken before the move, after which the viewer owns the device and the local pointer is null.
  TGIS_RecordingGDI& recording = *device;
  DrawingViewer viewer(std::move(device));
  auto shape = Line(viewer, {{20, 100}, {180, 100}});
  shape->Params().Line().SetOutlineWidth(0);
  shape->Draw();
  EXPECT_TRUE(recording.CallsNamed("SetOutlinePen").empty());
  EXPECT_EQ(recording.CallsNamed("PolylineEx").size(), 1u);
  EXPECT_EQ(recording.Calls().back().Name, "ReleaseHandles");
}

// A selection buffered for the outline only keeps every pixel; otherwise points within two
// pixels of the last kept one are dropped.
TEST(ArcDrawing, SelectionToleranceFollowsOutlineOnly) {
  for (const bool outlineOnly : {true, false}) {
    auto device = std::make_unique<TGIS_RecordingGDI>();
    TGIS_RecordingGDI& recording = *device;
    DrawingViewer viewer(std::move(device));
    viewer.SetSelectionOutlineOnly(outlineOnly);
    auto shape = Line(viewer, {{20, 100}, {21, 100}, {22, 100}, {23, 100}, {24, 100}, {60, 100}});
    shape->SetIsSelected(true);
    shape->Draw();

    const auto selection = recording.CallsNamed("DrawSelectionPolylineEx");
    ASSERT_EQ(selection.size(), 1u);
    // With the tolerance, 20 is kept, 21 and 22 are within two pixels of it, 23 is kept, 24 is
    // dropped and 60 is kept, which makes 3.
    EXPECT_EQ(PartAndCount(selection[0].Args).second, outlineOnly ? 6 : 3) << outlineOnly;
  }
}

TEST(ArcDrawing, HiddenLineDrawsNothing) {
  auto device = std::make_unique<TGIS_RecordingGDI>();
  TGIS_RecordingGDI& recording = *device;
  DrawingViewer viewer(std::move(device));
  auto shape = Line(viewer, {{20, 100}, {180, 100}});
  shape->SetIsHidden(true);
  shape->Draw();
  // Not even the ReleaseHandles call that ends a normal drawing may appear.
  EXPECT_TRUE(recording.Calls().empty());
}

}  // namespace
