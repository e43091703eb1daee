// Lines and area outlines with line symbols drawn offscreen on the antialiased device.
#include <gtest/gtest.h>

#include <memory>

#include "shapes/shape_arc.h"
#include "shapes/shape_polygon.h"
#include "styling/params_area.h"
#include "styling/params_line.h"
#include "styling/symbol_list.h"
#include "tests/shapes/drawing_viewer.h"

namespace {

using shapes_test::DrawingViewer;

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;

class LineSymbolDrawing : public ::testing::Test {
 protected:
  void SetUp() override { viewer.SetColor(kGreen); }  // dash gaps show the background colour
  void TearDown() override { GisSymbolList().Clear(); }
  DrawingViewer viewer;
};

}  // namespace

TEST_F(LineSymbolDrawing, DashedLineAlternatesColourAndBackground) {
  auto shape =
      std::make_unique<TGIS_ShapeArc>(nullptr, shapes::RecordBlocks{}, false, 1, viewer.layer);
  shape->Lock(gisLockExtent);
  shape->AddPart();
  shape->AddPoint({20, 100});
  shape->AddPoint({80, 100});
  shape->Unlock();
  TGIS_ParamsLine& line = shape->Params().Line();
  line.SetColor(kBlue);
  line.SetWidth(-3);
  line.SetSymbol(GisSymbolList().Prepare("<[4W 2W]>"));
  shape->Draw();
  // Twelve pixels of blue, six of background, from x = 20 to the end at 80.
  const struct {
    int x;
    TColor colour;
  } samples[] = {{26, kBlue},  {35, kGreen}, {44, kBlue},  {53, kGreen}, {62, kBlue},
                 {71, kGreen}, {77, kBlue},  {85, kWhite}, {10, kWhite}};
  for (const auto& s : samples) EXPECT_EQ(viewer.PixelColor(s.x, 100), s.colour) << s.x;
  EXPECT_EQ(viewer.PixelColor(44, 96), kWhite);
}

TEST_F(LineSymbolDrawing, PolygonOutlineSymbolRunsAlongEachRing) {
  auto shape =
      std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, 1, viewer.layer);
  shape->Lock(gisLockExtent);
  shape->AddPart();
  for (const TGIS_Point& p : {TGIS_Point{20, 20}, TGIS_Point{20, 180}, TGIS_Point{180, 180},
                              TGIS_Point{180, 20}, TGIS_Point{20, 20}})
    shape->AddPoint(p);
  shape->Unlock();
  TGIS_ParamsArea& area = shape->Params().Area();
  area.SetColor(kRed);
  area.SetOutlineColor(kBlue);
  area.SetOutlineWidth(-3);
  area.SetOutlineSymbol(GisSymbolList().Prepare("&FOR() D(40W,0) M(20W,0) E()"));
  shape->Draw();
  EXPECT_EQ(viewer.PixelColor(100, 100), kRed);
  // The left edge, from (20, 180) on the screen upwards: dashes of twelve pixels in the outline
  // colour with six-pixel gaps that show the fill inside and the background outside the ring.
  int blue = 0;
  int gaps = 0;
  for (int y = 170; y > 30; --y) {
    const TColor c = viewer.PixelColor(20, y);
    if (c == kBlue) ++blue;
    if (c == kRed || c == kWhite) ++gaps;
  }
  EXPECT_GT(blue, 80);
  EXPECT_GT(gaps, 30);
  EXPECT_EQ(viewer.PixelColor(20, 180 - 6), kBlue);
  EXPECT_NE(viewer.PixelColor(20, 180 - 15), kBlue);
}
