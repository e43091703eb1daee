#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "shapes/draw_context.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "styling/params_chart.h"
#include "styling/params_label.h"
#include "styling/params_marker.h"
#include "tests/drawing/recording_device.h"
#include "tests/shapes/drawing_viewer.h"

namespace {

using shapes_test::DrawingViewer;

// A device on which every label text measures 100 x 12 pixels.
class FixedTextDevice : public TGIS_RecordingGDI {
 public:
  void DrawText(const std::string& _txt, TRect& _rect, int _align, double _angle, TPoint _origin,
                bool _shadow, bool _draw) override {
    TGIS_RecordingGDI::DrawText(_txt, _rect, _align, _angle, _origin, _shadow, _draw);
    if (!_draw) _rect = {0, 0, 99, 11};
  }
  // The arguments of the DrawText calls that drew.
  std::vector<std::string> Drawn() const {
    std::vector<std::string> drawn;
    for (const Call& call : CallsNamed("DrawText"))
      if (call.Args.ends_with("true")) drawn.push_back(call.Args);
    return drawn;
  }
};

struct LabelFixture {
  LabelFixture() {
    auto owned = std::make_unique<FixedTextDevice>();
    device = owned.get();
    viewer = std::make_unique<DrawingViewer>(std::move(owned));
    viewer->SetFullPaint(true);
  }
  // A point (at the window's centre unless given), labelled "Pier" in a box of up to 200 x 50 pixels with no
  // marker and no outline, so that the label keeps no gap from its anchor.
  std::unique_ptr<TGIS_ShapePoint> Point(TGIS_LabelPositions _positions, int _uid = 1,
                                         TGIS_Point _at = {100, 100}) {
    auto point = std::make_unique<TGIS_ShapePoint>(nullptr, shapes::RecordBlocks{}, false, _uid,
                                                   viewer->layer);
    point->AddPart();
    point->AddPoint(_at);
    point->Params().Marker().SetSize(0);
    point->Params().Marker().SetOutlineWidth(0);
    TGIS_ParamsLabel& label = point->Params().Labels();
    label.SetValue("Pier");
    label.SetPosition(_positions);
    label.SetWidth(-200);
    label.SetHeight(-50);
    label.SetOutlineWidth(0);
    return point;
  }

  FixedTextDevice* device = nullptr;
  std::unique_ptr<DrawingViewer> viewer;
};

TEST(LabelDrawing, PositionsAreTriedInTheFixedOrder) {
  LabelFixture f;
  std::vector<TGIS_LabelPosition> tried;
  f.viewer->layer->SetOnLabelPos(
      [&](TGIS_Viewer*, TGIS_Shape*, TGIS_LabelPosition position, TPoint&, const TRect&) {
        tried.push_back(position);
      });
  // The whole window is taken, so every position is refused and all are tried.
  ASSERT_TRUE(f.viewer->LabelsReg().Allocate({0, 0, 200, 200}, 0, 0));
  auto point = f.Point(TGIS_LabelPositions::FromBits(0x1FF));
  point->DrawLabel();
  const std::vector<TGIS_LabelPosition> order = {
      gisLabelPositionMiddleCenter, gisLabelPositionMiddleRight, gisLabelPositionMiddleLeft,
      gisLabelPositionUpCenter,     gisLabelPositionDownCenter,  gisLabelPositionUpRight,
      gisLabelPositionUpLeft,       gisLabelPositionDownRight,   gisLabelPositionDownLeft};
  EXPECT_EQ(tried, order);
  EXPECT_TRUE(f.device->Drawn().empty());
}

// The position field names the label's places. A value the engine cannot read leaves the
// default place (up right); any other fault is no business of the label's and reaches the caller.
TEST(LabelDrawing, OnlyTheEnginesErrorsOfThePositionFieldAreSwallowed) {
  LabelFixture f;
  f.viewer->layer->AddField("PLACE", gisFieldTypeString);
  auto point = f.Point({gisLabelPositionMiddleCenter});
  point->Params().Labels().PositionEx().SetField("PLACE");

  f.viewer->layer->onFindField = [](const std::string& _name) {
    if (_name == "PLACE") throw EGIS_Exception("0099 unreadable", _name, 0);
  };
  EXPECT_NO_THROW(point->DrawLabel());
  ASSERT_EQ(f.device->Drawn().size(), 1u);
  EXPECT_NE(f.device->Drawn()[0].find("(100 88 200 100)"), std::string::npos) << f.device->Drawn()[0];

  f.viewer->LabelsReg().Reset();
  f.viewer->layer->onFindField = [](const std::string& _name) {
    if (_name == "PLACE") throw std::logic_error("a fault of the program");
  };
  EXPECT_THROW(point->DrawLabel(), std::logic_error);
}

// With {UpRight, MiddleCenter} the label sits MiddleCenter when that is free, else UpRight,
// else nowhere.
TEST(LabelDrawing, FirstFreePositionTakesTheLabel) {
  const struct {
    std::vector<TGIS_Extent> taken;  // map extents reserved before
    const char* drawnBox;            // nullptr: no label
  } cases[] = {
      {{}, "(50 94 150 106)"},
      {{{60, 95, 70, 99}}, "(100 88 200 100)"},
      {{{60, 95, 70, 99}, {120, 105, 130, 110}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taken.size());
    LabelFixture f;
    for (const TGIS_Extent& e : c.taken) f.viewer->LabelsReg().Allocate(e, 0, 0);
    auto point = f.Point({gisLabelPositionUpRight, gisLabelPositionMiddleCenter});
    point->DrawLabel();
    const auto drawn = f.device->Drawn();
    if (!c.drawnBox) {
      EXPECT_TRUE(drawn.empty());
      continue;
    }
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NE(drawn[0].find(c.drawnBox), std::string::npos) << drawn[0];
  }
}

// The label keeps clear of the marker (half its size plus its outline) and its own outline.
TEST(LabelDrawing, PointLabelKeepsClearOfTheMarker) {
  LabelFixture f;
  auto point = f.Point({gisLabelPositionUpRight}, 1, {50, 100});
  point->Params().Marker().SetSize(-10);
  point->Params().Marker().SetOutlineWidth(-1);
  point->Params().Labels().SetOutlineWidth(-1);
  point->DrawLabel();
  const auto drawn = f.device->Drawn();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_NE(drawn[0].find("(57 81 157 93)"), std::string::npos) << drawn[0];
}

TEST(LabelDrawing, DuplicateTextIsDrawnOnceUnlessAllowed) {
  for (const bool duplicates : {false, true}) {
    LabelFixture f;
    for (const int uid : {1, 2}) {
      auto point = f.Point({gisLabelPositionMiddleCenter}, uid);
      point->Params().Labels().SetDuplicates(duplicates);
      point->Params().Labels().SetAllocator(false);
      point->DrawLabel();
    }
    EXPECT_EQ(f.device->Drawn().size(), duplicates ? 2u : 1u) << duplicates;
  }
}

// A label along a line of two long parts: once while duplicates are off, on each part when on.
TEST(LabelDrawing, FollowingLabelIsDrawnOnce) {
  for (const bool duplicates : {false, true}) {
    LabelFixture f;
    TGIS_ShapeArc line(nullptr, {}, false, 1, f.viewer->layer);
    line.Lock(gisLockExtent);
    for (const double y : {150.0, 50.0}) {
      line.AddPart();
      line.AddPoint({10, y});
      line.AddPoint({190, y});
    }
    line.Unlock();
    TGIS_ParamsLabel& label = line.Params().Labels();
    label.SetValue("Fairway");
    label.SetAlignment(gisLabelAlignmentFollow);
    label.SetDuplicates(duplicates);
    line.DrawLabel();
    EXPECT_EQ(f.device->Drawn().size(), duplicates ? 2u : 1u) << duplicates;
  }
}

TEST(LabelDrawing, LineLabelPointsKeepFivePixelsApart) {
  DrawingViewer viewer;
  TGIS_ShapeArc line(nullptr, {}, false, 1, viewer.layer);
  line.Lock(gisLockExtent);
  line.AddPart();
  for (const double x : {10.0, 13.0, 15.0, 16.0, 30.0, 34.0, 36.0}) line.AddPoint({x, 100});
  line.Unlock();
  shapes::DrawBuffers buffers;
  int count = -1;
  line.PrepareDrawBufLabel(shapes::ScreenMappingOf(viewer), buffers, 0, count);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(buffers.points[1].X, 15);
  EXPECT_EQ(buffers.points[2].X, 30);
  EXPECT_EQ(buffers.points[3].X, 36);
}

TEST(ChartDrawing, NeedsThreeValues) {
  for (const char* values : {"0:10", "0:10:3:7"}) {
    LabelFixture f;
    auto point = f.Point({gisLabelPositionMiddleCenter});
    point->Params().Chart().SetSize(-40);
    point->Params().Chart().SetValues(values);
    point->DrawChart();
    const auto pies = f.device->CallsNamed("Pie");
    EXPECT_EQ(pies.size(), std::string(values) == "0:10" ? 0u : 2u) << values;
  }
}

}  // namespace

// A labelled point a million million pixels off the window, in each direction and at each place
// of the box around it: the label's box is worked out without overflowing, and nothing of it
// reaches the window, whether the label is fitted among others or drawn as it comes.
TEST(LabelDrawing, LabelFarOffTheWindowDrawsNothing) {
  const TGIS_Point far[] = {{1e12, 100}, {-1e12, 100}, {100, 1e12}, {100, -1e12}};
  for (const bool full : {true, false})
    for (const TGIS_Point& at : far)
      for (const TGIS_LabelPosition position :
           {gisLabelPositionUpLeft, gisLabelPositionMiddleCenter, gisLabelPositionDownRight}) {
        SCOPED_TRACE(testing::Message() << at.X << " " << at.Y << ", position " << position
                                        << (full ? ", full paint" : ""));
        DrawingViewer viewer;
        viewer.SetFullPaint(full);
        auto point = std::make_unique<TGIS_ShapePoint>(nullptr, shapes::RecordBlocks{}, false, 1,
                                                       viewer.layer);
        point->AddPart();
        point->AddPoint(at);
        TGIS_ParamsLabel& label = point->Params().Labels();
        label.SetValue("Pier");
        label.SetPosition({position});
        point->DrawLabel();
        int touched = 0;
        for (int y = 0; y < DrawingViewer::kSize; ++y)
          for (int x = 0; x < DrawingViewer::kSize; ++x) touched += viewer.PixelColor(x, y) != 0xFFFFFF;
        EXPECT_EQ(touched, 0);
      }
}
