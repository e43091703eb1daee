// A drawing painted: each shape belongs to the sub-layer of its drawing layer, while the layer
// draws them all.

#include <gtest/gtest.h>

#include <memory>

#include "formats/vector/dxf/layer_dxf.h"
#include "styling/params_line.h"
#include "styling/params_list.h"
#include "styling/params_section_vector.h"
#include "tests/formats/dxf_test_files.h"
#include "tests/vector/drawing_viewer.h"
#include "tests/vector/shift_scale_rectification.h"

namespace {

using dxf_test::Drawing;

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

// On a viewer of 200 x 200 pixels, one map unit a pixel: a text, a point and lines (the lower one
// red), each kind on a drawing layer of its own.
class DxfPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    auto drawing = std::make_unique<TGIS_LayerDXF>();
    drawing->SetPath(dxf_test::Save(
        dxf_test::Ascii(Drawing(
            {{0, "TEXT"}, {8, "Notes"}, {10, "40"},   {20, "120"}, {1, "valoro de la teksto"},
             {40, "10"},  {0, "POINT"}, {8, "Marks"}, {10, "150"}, {20, "170"},
             {0, "LINE"}, {8, "Quay"},  {62, "1"},    {10, "20"},  {20, "20"},
             {11, "180"}, {21, "20"},   {0, "LINE"},  {8, "Quay"}, {10, "20"},
             {20, "190"}, {11, "180"},  {21, "190"}})),
        "paint"));
    // Opened by the viewer, as the program adds layers: the sub-layers draw on it.
    layer = static_cast<TGIS_LayerDXF*>(viewer.Add(std::move(drawing)));
    viewer.Frame();
  }

  // A paint of the layer's shapes and then of its labels on a white picture.
  void Paint() {
    viewer.bitmap->Pixels()->fill(Qt::white);
    layer->DrawEx();
    layer->DrawLabelEx();
  }

  TColor ColorAt(double x, double y) {
    const TPoint at = viewer.MapToScreen({x, y});
    const QRgb rgb = viewer.bitmap->Pixels()->pixel(at.X, at.Y);
    return static_cast<TColor>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16);
  }

  // Pixels not white within the map box.
  int Ink(int x0, int y0, int x1, int y1) {
    int ink = 0;
    for (int x = x0; x < x1; ++x)
      for (int y = y0; y < y1; ++y) ink += ColorAt(x, y) != kWhite;
    return ink;
  }

  vector_test::DrawingViewer viewer;
  TGIS_LayerDXF* layer = nullptr;
};

}  // namespace

// The thinning of crowded markers and labels starts afresh with each paint, for the shapes of
// every sub-layer: a text or point drawn where the last paint drew it is not taken for a crowded
// one.
TEST_F(DxfPaint, TextsAndPointsShowAtEveryPaintOfTheSameView) {
  for (int paint = 1; paint <= 3; ++paint) {
    Paint();
    EXPECT_GT(Ink(30, 110, 180, 140), 20) << "text, paint " << paint;
    EXPECT_GT(Ink(146, 166, 155, 175), 0) << "point, paint " << paint;
  }
}

// Drawn in the layer's style, the shapes of its sub-layers take the layer's colours instead of
// the drawing's own.
TEST_F(DxfPaint, ShapesTakeTheLayerStyleWhenTheDrawingsOwnIsIgnored) {
  auto& style = static_cast<TGIS_ParamsSectionVector&>(layer->ParamsList().getItem(0));
  style.Line().SetColor(kBlue);
  for (const auto& [ignore, colour] : {std::pair{false, kRed}, std::pair{true, kBlue}}) {
    layer->SetIgnoreShapeParams(ignore);
    Paint();
    EXPECT_EQ(ColorAt(100, 20), colour) << "ignored: " << ignore;
  }
}

// A rectified drawing's shapes are drawn rectified, though each belongs to a sub-layer: the
// lower red line, stored from (20, 20) to (180, 20), is drawn halved towards (100, 100).
TEST_F(DxfPaint, ShapesOfTheSubLayersAreDrawnRectifiedAsTheDrawing) {
  layer->SetTransform(std::make_unique<vector_test::ShiftScaleRectification>(0.5, 0.5, 50, 50));
  Paint();
  EXPECT_EQ(ColorAt(100, 60), kRed);
  EXPECT_EQ(ColorAt(130, 60), kRed);
  EXPECT_EQ(Ink(20, 15, 180, 25), 0);
}
