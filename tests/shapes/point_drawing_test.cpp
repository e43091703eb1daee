/*
 * Draws point and multipoint shapes through a viewer and checks the outcome in two ways. Pixel
 * colours show where a marker lands, while a recording device lists the drawing calls, which tells
 * how many markers were drawn and in what order the device was used.
 */
#include <gtest/gtest.h>

#include <memory>

#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "styling/params_marker.h"
#include "tests/drawing/recording_device.h"
#include "tests/shapes/drawing_viewer.h"

namespace {

using shapes_test::DrawingViewer;

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kRed = 0x0000FF;

void BoxMarker(TGIS_Shape& _shape, int _pixels) {
  TGIS_ParamsMarker& marker = _shape.Params().Marker();
  marker.SetStyle(gisMarkerStyleBox);
  // The size is negated because a negative one is in pixels here: 10 gives a square from about 95
  // to 105.
  marker.SetSize(-_pixels);
  marker.SetColor(kRed);
  marker.SetOutlineColor(kRed);
}

TEST(PointDrawing, BoxMarkerOfTenCoversItsSquare) {
  DrawingViewer viewer;
  TGIS_ShapePoint point(nullptr, {}, false, 1, viewer.layer);
  point.AddPart();
  point.AddPoint({100, 100});
  BoxMarker(point, 10);
  point.Draw();
  EXPECT_EQ(viewer.PixelColor(96, 96), kRed);
  EXPECT_EQ(viewer.PixelColor(104, 104), kRed);
  EXPECT_EQ(viewer.PixelColor(93, 100), kWhite);
  EXPECT_EQ(viewer.PixelColor(107, 100), kWhite);
}

// With the layer's thinning on, a marker within the smart size of the last one is skipped.
TEST(PointDrawing, SmartSizeThinsMarkersOfOneLayer) {
  auto device = std::make_unique<TGIS_RecordingGDI>();
  // The reference is taken before the pointer is moved into the viewer; the device itself stays
  // where it is, so the calls can still be read afterwards.
  TGIS_RecordingGDI& recording = *device;
  DrawingViewer viewer(std::move(device));
  viewer.layer->smartSizePointsDrawing = true;
  // The marker at 102 is 2 away from the one at 100 and is skipped; 105 is 5 away from it and is
  // drawn. Each pass makes a new shape, so the last position has to be kept by the layer.
  for (const double x : {100.0, 102.0, 105.0}) {
    TGIS_ShapePoint point(nullptr, {}, false, 1, viewer.layer);
    point.AddPart();
    point.AddPoint({x, 100});
    BoxMarker(point, 10);
    point.Params().Marker().SetSmartSize(-3);
    point.Draw();
  }
  EXPECT_EQ(recording.CallsNamed("Rectangle").size(), 2u);
  EXPECT_EQ(viewer.layer->oldMarkerPointX, 105);
}

TEST(PointDrawing, MultipointDrawsOneMarkerPerPointAndMarksSelection) {
  auto device = std::make_unique<TGIS_RecordingGDI>();
  TGIS_RecordingGDI& recording = *device;
  DrawingViewer viewer(std::move(device));
  TGIS_ShapeMultiPoint points(nullptr, {}, false, 1, viewer.layer);
  points.AddPart();
  for (const TGIS_Point& p : {TGIS_Point{10, 10}, TGIS_Point{50, 50}, TGIS_Point{90, 90}})
    points.AddPoint(p);
  BoxMarker(points, 6);
  points.SetIsSelected(true);
  points.Draw();
  EXPECT_EQ(recording.CallsNamed("Rectangle").size(), 3u);
  EXPECT_EQ(recording.CallsNamed("DrawSelectionRectangle").size(), 3u);
  // The handles are released after the last marker, with no device call following.
  EXPECT_EQ(recording.Calls().back().Name, "ReleaseHandles");
}

}  // namespace
