/*
 * Draws the editing marks of lines and rings on a device that records its calls, then checks the
 * marks, labels and connecting lines from that record. A fixture hands the device to a viewer and
 * keeps a plain pointer to it for the checks. Each shape is attached to the viewer's layer and
 * gets its points between Lock(gisLockExtent) and Unlock, before any drawing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drawing/gis_brush.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_polygon.h"
#include "tests/drawing/recording_device.h"
#include "tests/shapes/drawing_viewer.h"

namespace {

using shapes_test::DrawingViewer;

// Remembers each text written with the brush colour it was written on.
class LabelRecordingDevice : public TGIS_RecordingGDI {
 public:
  void TextOut(int _x, int _y, const std::string& _text) override {
    TGIS_RecordingGDI::TextOut(_x, _y, _text);
    // The brush colour is copied at the moment of the call, because later drawing may set another.
    texts.push_back({_text, Brush()->Color()});
  }
  struct Text {
    std::string text;
    TColor brush;
  };
  std::vector<Text> texts;
};

struct Fixture {
  Fixture() {
    // The plain pointer is taken before the move, which leaves owned empty.
    auto owned = std::make_unique<LabelRecordingDevice>();
    device = owned.get();
    viewer = std::make_unique<DrawingViewer>(std::move(owned));
  }
  // Marks are counted as recorded ellipses.
  std::size_t Marks() const { return device->CallsNamed("Ellipse").size(); }

  LabelRecordingDevice* device = nullptr;
  std::unique_ptr<DrawingViewer> viewer;
};

// Marks keep 2r = 6 pixels apart, and a ring's closing point is not marked again.
TEST(VertexMarks, MarksKeepApartAndRingsCloseUnmarked) {
  {
    Fixture f;
    TGIS_ShapeArc line(nullptr, {}, false, 1, f.viewer->layer);
    line.Lock(gisLockExtent);
    line.AddPart();
    // 20 and 24 lie only 4 apart, under the limit of 6, so they yield one mark between them; 40
    // gives the second.
    for (const double x : {20.0, 24.0, 40.0}) line.AddPoint({x, 100});
    line.Unlock();
    line.DrawEditingPoints();
    EXPECT_EQ(f.Marks(), 2u);
    EXPECT_EQ(f.device->CallsNamed("DrawEditingLines").size(), 1u);
  }
  {
    Fixture f;
    TGIS_ShapePolygon ring(nullptr, {}, false, 1, f.viewer->layer);
    ring.Lock(gisLockExtent);
    ring.AddPart();
    for (const TGIS_Point& p : {TGIS_Point{20, 20}, TGIS_Point{20, 80}, TGIS_Point{80, 80},
                                TGIS_Point{80, 20}, TGIS_Point{20, 20}})
      ring.AddPoint(p);
    ring.Unlock();
    // The closing point is stored, so four marks mean it was skipped while drawing, not absent
    // from the ring.
    ASSERT_EQ(ring.GetPartSize(0), 5);
    ring.DrawEditingPoints();
    EXPECT_EQ(f.Marks(), 4u);
  }
}

TEST(VertexMarks, ZeroZIsLabelledOnThePoints3DBrush) {
  Fixture f;
  TGIS_ShapeArc line(nullptr, {}, false, 1, f.viewer->layer, gisDimensionXYZ);
  line.Lock(gisLockExtent);
  line.AddPart();
  line.AddPoint3D({20, 100, 0, 0});
  line.AddPoint3D({120, 100, 5, 0});
  line.Unlock();
  viewer::EditorSettings editor;
  editor.ShowPointsNumbers = true;
  editor.ShowPoints3D = true;
  line.DrawEditingPoints(editor);
  const auto& points3D = editor.EditingPointsStyle.Points3D;
  std::vector<std::pair<std::string, TColor>> zTexts;
  // Vertex numbers are whole, so a decimal point singles out the Z labels.
  for (const auto& t : f.device->texts)
    if (t.text.find('.') != std::string::npos) zTexts.emplace_back(t.text, t.brush);
  ASSERT_EQ(zTexts.size(), 2u);
  // The first vertex has Z 0 and is written on BrushColor; the second, with Z 5, on PenColor.
  EXPECT_EQ(zTexts[0], std::make_pair(std::string("0.00"), points3D.BrushColor));
  EXPECT_EQ(zTexts[1], std::make_pair(std::string("5.00"), points3D.PenColor));
}

// The extended marks circle only the inner vertices, numbered from the second vertex.
TEST(VertexMarks, ExtendedFormMarksInnerVertices) {
  Fixture f;
  TGIS_ShapeArc line(nullptr, {}, false, 1, f.viewer->layer);
  line.Lock(gisLockExtent);
  line.AddPart();
  // The inner vertices are at 60 and 100 and get the labels 0 and 1; the ends at 20 and 140 get
  // neither circle nor number.
  for (const double x : {20.0, 60.0, 100.0, 140.0}) line.AddPoint({x, 100});
  line.Unlock();
  viewer::EditorSettings editor;
  editor.ShowPointsNumbers = true;
  line.DrawEditingPointsEx(editor);
  EXPECT_EQ(f.Marks(), 2u);
  ASSERT_EQ(f.device->texts.size(), 2u);
  EXPECT_EQ(f.device->texts[0].text, "0");
  EXPECT_EQ(f.device->texts[1].text, "1");
  EXPECT_EQ(f.device->CallsNamed("PolyPolyline").size(), 1u);
}

}  // namespace
