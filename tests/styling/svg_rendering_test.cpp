#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "styling/style_value_texts.h"
#include "tests/drawing/recording_device.h"
#include "tests/styling/svg_records.h"

namespace {

constexpr TColor kBlack = 0x010101;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kGrey = 0x808080;

// The recording device, noting with every shape the pen and brush it was drawn with.
class StateRecordingGDI : public TGIS_RecordingGDI {
 public:
  struct Shape {
    std::string Name;
    std::vector<TPoint> Points;
    std::vector<int> Parts;
    TColor PenColor;
    int PenWidth;
    TPenStyle PenStyle;
    TColor BrushColor;
    TBrushStyle BrushStyle;
    int FillMode;
  };
  std::vector<Shape> Shapes;

  using TGIS_RecordingGDI::Polygon;
  void Polygon(std::span<const TPoint> _points, int _count) override {
    Note("Polygon", _points.first(static_cast<size_t>(_count)), {});
  }
  void Polyline(std::span<const TPoint> _points, int _count) override {
    Note("Polyline", _points.first(static_cast<size_t>(_count)), {});
  }
  void PolyPolygon(std::span<const TPoint> _points, std::span<const int> _parts,
                   int _count) override {
    Note("PolyPolygon", _points, _parts.first(static_cast<size_t>(_count)));
  }

 private:
  void Note(const char* _name, std::span<const TPoint> _points, std::span<const int> _parts) {
    Shapes.push_back({_name,
                      {_points.begin(), _points.end()},
                      {_parts.begin(), _parts.end()},
                      Pen()->Color(),
                      Pen()->Width(),
                      Pen()->Style(),
                      Brush()->Color(),
                      Brush()->Style(),
                      PolyFillMode()});
  }
};

class SvgRendering : public ::testing::Test {
 protected:
  // Draws a document with the view box 0 0 100 100 centred on (50, 50) at scale 1.
  void Draw(std::string_view _body, TColor _color1, TColor _color2, double _scale = 1,
            std::string_view _viewBox = "0 0 100 100", TPoint _origin = {50, 50}) {
    const std::string document =
        "<svg viewBox=\"" + std::string(_viewBox) + "\">" + std::string(_body) + "</svg>";
    LoadSvg(document)->Draw(device, _origin, {0, 0}, 0, 1, _scale, _color1, _color2);
  }

  StateRecordingGDI device;
};

}  // namespace

TEST_F(SvgRendering, BlackTakesTheStyleColoursOtherColoursStay) {
  const char* body =
      "<rect width=\"10\" height=\"10\" fill=\"black\" stroke=\"black\"/>"
      "<rect width=\"10\" height=\"10\" fill=\"rgb(128,128,128)\" stroke=\"#808080\"/>";
  Draw(body, kRed, kBlue);
  ASSERT_EQ(device.Shapes.size(), 2u);
  EXPECT_EQ(device.Shapes[0].BrushColor, kRed);
  EXPECT_EQ(device.Shapes[0].PenColor, kBlue);
  EXPECT_EQ(device.Shapes[1].BrushColor, kGrey);
  EXPECT_EQ(device.Shapes[1].PenColor, kGrey);

  device.Shapes.clear();
  Draw(body, kGisRenderColor, kGisRenderColor);
  ASSERT_EQ(device.Shapes.size(), 2u);
  EXPECT_EQ(device.Shapes[0].BrushColor, kBlack);
  EXPECT_EQ(device.Shapes[0].PenColor, kBlack);
}

// An area is filled by its own rule (nonzero unless it says even-odd) and outlined only by its
// stroke: an outline in the fill colour would widen slivers and draw edges that cancel out.
TEST_F(SvgRendering, AreasFillByTheirOwnRuleAndOnlyTheirStrokeOutlinesThem) {
  constexpr int kEvenOdd = 1, kNonZero = 2;
  Draw(
      "<rect width=\"10\" height=\"10\" fill=\"#808080\"/>"
      "<rect width=\"10\" height=\"10\" fill=\"none\" stroke=\"black\" stroke-width=\"3\"/>"
      "<path d=\"M0 0 L10 0 L0 10 Z M2 2 L8 2 L2 8\" fill-rule=\"evenodd\"/>"
      "<path d=\"M0 0 L10 0 L0 10\" stroke=\"black\"/>",
      kRed, kBlue, 2);
  ASSERT_EQ(device.Shapes.size(), 5u);
  const auto& plain = device.Shapes[0];
  EXPECT_EQ(plain.Name, "Polygon");
  EXPECT_EQ(plain.PenStyle, psClear);
  EXPECT_EQ(plain.BrushStyle, bsSolid);
  EXPECT_EQ(plain.BrushColor, kGrey);
  EXPECT_EQ(plain.FillMode, kNonZero);
  const auto& outlined = device.Shapes[1];
  EXPECT_EQ(outlined.PenWidth, 6);  // 3 units at scale 2
  EXPECT_EQ(outlined.PenColor, kBlue);
  EXPECT_EQ(outlined.BrushStyle, bsClear);
  const auto& evenOdd = device.Shapes[2];
  EXPECT_EQ(evenOdd.Name, "PolyPolygon");
  EXPECT_EQ(evenOdd.PenStyle, psClear);
  EXPECT_EQ(evenOdd.FillMode, kEvenOdd);
  // An open path is filled as if closed, then stroked open.
  EXPECT_EQ(device.Shapes[3].Name, "Polygon");
  EXPECT_EQ(device.Shapes[3].PenStyle, psClear);
  EXPECT_EQ(device.Shapes[3].FillMode, kNonZero);
  EXPECT_EQ(device.Shapes[4].Name, "Polyline");
  EXPECT_EQ(device.Shapes[4].PenStyle, psSolid);
  EXPECT_EQ(device.Shapes[4].PenColor, kBlue);
  // The device's fill mode is left as it was.
  EXPECT_EQ(device.PolyFillMode(), 1);
}

// The recording device, filling areas in fine units as well.
class FineGDI : public StateRecordingGDI {
 public:
  bool FillFinePolyPolygon(std::span<const TPoint> _points, std::span<const int> _parts) override {
    Fine.push_back(
        {{_points.begin(), _points.end()}, {_parts.begin(), _parts.end()}, PolyFillMode()});
    return true;
  }
  struct Area {
    std::vector<TPoint> Points;
    std::vector<int> Parts;
    int FillMode;
  };
  std::vector<Area> Fine;
};

// A device that fills at finer than whole pixels is given the unstroked areas' points unrounded
// (in sixteenths of a pixel) with every part, under their own rule; stroked areas still come as
// whole-pixel polygons, fill and outline together.
TEST(SvgRenderingFine, UnstrokedAreasGoToAFineDeviceUnrounded) {
  FineGDI device;
  const auto drawing = LoadSvg(
      "<svg viewBox=\"0 0 100 100\">"
      "<path d=\"M10.3 10 L20 10 L20 20.7 Z M30 30 L40 30 L30 40 L30 30\" fill-rule=\"evenodd\"/>"
      "<path d=\"M0 0 L10 0 L0 10\"/>"
      "<path d=\"M0 0 L10 0 L0 10\" stroke=\"black\"/>"
      "<rect width=\"10\" height=\"10\" stroke=\"black\"/></svg>");
  drawing->Draw(device, {50, 50}, {1, 0}, 0, 1, 0.5, kRed, kBlue);
  ASSERT_EQ(device.Fine.size(), 2u);
  // (10.3 - 50) / 2 + 51 pixels = 31.15 = 498.4 sixteenths; a closed part ends on its first point.
  EXPECT_EQ(device.Fine[0].Points[0], (TPoint{498, 480}));
  EXPECT_EQ(device.Fine[0].Points[2], (TPoint{576, 566}));
  EXPECT_EQ(device.Fine[0].Parts, (std::vector<int>{4, 4}));
  EXPECT_EQ(device.Fine[0].FillMode, 1);
  EXPECT_EQ(device.Fine[1].Parts, (std::vector<int>{3}));
  EXPECT_EQ(device.Fine[1].FillMode, 2);
  // The stroked open path: its fill and then its stroke, in whole pixels; then the rectangle.
  ASSERT_EQ(device.Shapes.size(), 3u);
  EXPECT_EQ(device.Shapes[0].Name, "Polygon");
  EXPECT_EQ(device.Shapes[0].PenStyle, psClear);
  EXPECT_EQ(device.Shapes[1].Name, "Polyline");
  EXPECT_EQ(device.Shapes[2].Name, "Polygon");
  EXPECT_EQ(device.Shapes[2].PenColor, kBlue);

  // So far out that sixteenths of a pixel pass the device's coordinates: whole pixels.
  device.Fine.clear();
  device.Shapes.clear();
  drawing->Draw(device, {1 << 27, 5}, {0, 0}, 0, 1, 0.5, kRed, kBlue);
  EXPECT_TRUE(device.Fine.empty());
  ASSERT_EQ(device.Shapes.size(), 5u);
  EXPECT_EQ(device.Shapes[0].Name, "PolyPolygon");
}

// Rings whose points lie on one line have no inside, however their points round: they are left
// out of the fill (and a path of nothing else fills nothing), the other rings kept whole.
TEST(SvgRenderingFine, RingsOnOneLineAreLeftOutOfTheFill) {
  FineGDI device;
  const auto drawing = LoadSvg(
      "<svg viewBox=\"0 0 100 100\">"
      "<path d=\"M33 63 L45 58 L9 73 Z\"/>"
      "<path d=\"M10 10 L20 10 L10 20 Z M33 63 L45 58 L9 73 Z M7 7 L7 7 M40 50 L60 50 L60 70\" "
      "fill-rule=\"evenodd\"/>"
      "<path d=\"M1 2 L4 8 L3 6\"/></svg>");
  drawing->Draw(device, {48, 48}, {0, 0}, 0, 1, 0.96, kRed, kBlue);
  EXPECT_TRUE(device.Shapes.empty());
  ASSERT_EQ(device.Fine.size(), 1u);
  EXPECT_EQ(device.Fine[0].Parts, (std::vector<int>{4, 3}));
  ASSERT_EQ(device.Fine[0].Points.size(), 7u);
  // (10 - 50) * 0.96 + 48 pixels = 9.6 = 153.6 sixteenths; (40 - 50) * 0.96 + 48 = 38.4 = 614.4.
  EXPECT_EQ(device.Fine[0].Points[0], (TPoint{154, 154}));
  EXPECT_EQ(device.Fine[0].Points[4], (TPoint{614, 768}));
}

TEST_F(SvgRendering, TheMiddleOfTheViewBoxLandsOnTheAnchor) {
  Draw("<polyline points=\"0,0 10,0\" stroke=\"black\"/>", kRed, kBlue, 0.5, "0 0 100 50",
       {200, 100});
  ASSERT_EQ(device.Shapes.size(), 1u);
  EXPECT_EQ(device.Shapes[0].Name, "Polyline");
  EXPECT_EQ(device.Shapes[0].Points[0], (TPoint{175, 88}));  // Round(-12.5) = -12
  EXPECT_EQ(device.Shapes[0].Points[1], (TPoint{180, 88}));

  // Turned a quarter clockwise about the anchor.
  device.Shapes.clear();
  LoadSvg("<svg viewBox=\"0 0 100 100\"><polyline points=\"60,50 70,50\"/></svg>")
      ->Draw(device, {0, 0}, {5, 5}, 1, 0, 1, kRed, kBlue);
  ASSERT_EQ(device.Shapes.size(), 1u);
  EXPECT_EQ(device.Shapes[0].Points[0], (TPoint{5, 15}));

  // The view box's middle lands on the anchor wherever the box begins, in fractions too.
  const struct {
    const char* ViewBox;
    TPoint Expected;  // where the drawing's (0, 0) goes at scale 4, anchor (100, 100)
  } boxes[] = {{"-12 -12 24 24", {100, 100}},
               {"100 -50 10 20", {-320, 260}},
               {"0.5 0.25 9 9.5", {80, 80}}};
  for (const auto& box : boxes) {
    device.Shapes.clear();
    Draw("<polyline points=\"0,0 1,0\" stroke=\"black\"/>", kRed, kBlue, 4, box.ViewBox,
         {100, 100});
    ASSERT_EQ(device.Shapes.size(), 1u) << box.ViewBox;
    EXPECT_EQ(device.Shapes[0].Points[0], box.Expected) << box.ViewBox;
  }
}

TEST_F(SvgRendering, LinesClosedAfterRoundingAreFilledAndRepeatedPixelsAreDropped) {
  Draw(
      "<polyline points=\"0,0 10,0 10,10 0.2,0.2\"/>"
      "<path d=\"M0,0 L0.1,0 L10,0 L10,10 Z M2,2 L2.2,2 L4,2 L4,4 Z\"/>",
      kRed, kBlue);
  ASSERT_EQ(device.Shapes.size(), 2u);
  EXPECT_EQ(device.Shapes[0].Name, "Polygon");
  EXPECT_EQ(device.Shapes[1].Name, "PolyPolygon");
  // Points that fall on the pixel before them are not handed on; the parts shrink to match.
  EXPECT_EQ(device.Shapes[1].Parts, (std::vector<int>{4, 4}));
  EXPECT_EQ(device.Shapes[1].Points.size(), 8u);
}

TEST_F(SvgRendering, SmallTextIsSkippedAndTheRecordsAfterItAreDrawn) {
  // The recording device's line is 12 pixels for the 32-point measuring font, so a text of 10
  // units comes out as about 2 points at scale 1 and 21 at scale 10.
  const char* body = "<text x=\"10\" y=\"20\">Wy</text><rect width=\"1\" height=\"1\"/>";
  Draw(body, kRed, kBlue, 1);
  EXPECT_TRUE(device.CallsNamed("DrawText").empty());
  EXPECT_EQ(device.Shapes.size(), 1u);

  device.ClearCalls();
  Draw(body, kRed, kBlue, 10);
  const auto calls = device.CallsNamed("DrawText");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].Args.find("Wy"), std::string::npos);
  EXPECT_EQ(device.Font()->Size(), -21);
  EXPECT_EQ(device.Font()->Color(), kRed);
}

TEST_F(SvgRendering, HiddenRecordsAndListsWithoutEndDrawNothingWrong) {
  Draw("<g display=\"none\"><rect width=\"1\" height=\"1\"/></g><rect width=\"2\" height=\"2\"/>",
       kRed, kBlue);
  ASSERT_EQ(device.Shapes.size(), 1u);
  EXPECT_EQ(device.Shapes[0].Points[2], (TPoint{2, 2}));

  device.Shapes.clear();
  LoadSvg("<g><rect width=\"1\" height=\"1\"/></g>")
      ->Draw(device, {0, 0}, {0, 0}, 0, 1, 1, kRed, kBlue);
  EXPECT_EQ(device.Shapes.size(), 1u);

  // The same drawing replays the same way.
  device.Shapes.clear();
  const auto svg = LoadSvg("<svg viewBox=\"0 0 10 10\"><circle cx=\"5\" cy=\"5\" r=\"5\"/></svg>");
  svg->Draw(device, {0, 0}, {0, 0}, 0, 1, 1, kRed, kBlue);
  svg->Draw(device, {0, 0}, {0, 0}, 0, 1, 1, kRed, kBlue);
  ASSERT_EQ(device.Shapes.size(), 2u);
  EXPECT_EQ(device.Shapes[0].Points, device.Shapes[1].Points);
}

TEST_F(SvgRendering, OneDrawingServesEveryPlaceAngleAndScaleInOneBatch) {
  const char* document =
      "<svg viewBox=\"0 0 20 20\"><circle cx=\"7\" cy=\"9\" r=\"5\"/>"
      "<polyline points=\"1,1 19,3\" stroke=\"black\"/></svg>";
  struct Placing {
    TPoint origin;
    double sin, cos, scale;
  };
  const Placing placings[] = {{{50, 50}, 0, 1, 1},
                              {{-300, 70}, 0, 1, 1},
                              {{50, 50}, 0, 1, 2.5},
                              {{10, 20}, 1, 0, 2.5},
                              {{50, 50}, 0, 1, 1},
                              // So far out that points are held at the device's limits.
                              {{1 << 30, 5}, 0, 1, 1}};
  const auto drawing = LoadSvg(document);
  for (const Placing& p : placings) {
    StateRecordingGDI fresh;
    LoadSvg(document)->Draw(fresh, p.origin, {3, -4}, p.sin, p.cos, p.scale, kRed, kBlue);
    device.Shapes.clear();
    device.ClearCalls();
    drawing->Draw(device, p.origin, {3, -4}, p.sin, p.cos, p.scale, kRed, kBlue);
    ASSERT_EQ(device.Shapes.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(device.Shapes[i].Points, fresh.Shapes[i].Points) << p.origin.X << " " << p.scale;
      EXPECT_EQ(device.Shapes[i].Parts, fresh.Shapes[i].Parts);
    }
    // The shapes of one draw share the device's painter.
    ASSERT_FALSE(device.Calls().empty());
    EXPECT_EQ(device.Calls().front().Name, "BeginBatch");
    EXPECT_EQ(device.Calls().back().Name, "EndBatch");
  }
}
