// Thematic rendering through the layer: the expression evaluated for a shape drives the marked
// sizes and colours of the layer's section, which gets its stored values back afterwards.
#include <gtest/gtest.h>

#include "styling/params_chart.h"
#include "styling/params_line.h"
#include "styling/params_render.h"
#include "styling/params_section_vector.h"
#include "styling/style_value_texts.h"
#include "tests/vector/memory_layer.h"

namespace {

using vector_test::AddPoint;
using vector_test::MemoryLayer;

// Fixture whose layer holds two points, VALUE 50 (uid 1) and VALUE 150 (uid 2), against a render
// range of 0 to 100, so one value falls inside the range and the other above it.
class RenderedLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    layer.AddField("VALUE", gisFieldTypeNumber, 8, 2);
    for (const double value : {50.0, 150.0}) AddPoint(layer, value, 0)->SetField("VALUE", value);
    TGIS_ParamsSectionVector& section = *layer.VectorParams();
    TGIS_ParamsRender& render = section.Render();
    render.SetExpression("VALUE");
    render.SetMinVal(0);
    render.SetMaxVal(100);
    render.SetZones(4);
    render.SetStartColor(0x000000);
    render.SetEndColor(0xFFFFFF);
    render.SetColorDefault(0x0000FF);
    // The marker stands where a fixed colour would. ApplyRender replaces it with the computed
    // colour and RestoreRender brings it back, so in these tests each apply that returns true is
    // paired with a restore.
    section.Line().SetColor(kGisRenderColor);
  }
  TGIS_ParamsSectionVector& Section() { return *layer.VectorParams(); }
  MemoryLayer layer;
};

TEST_F(RenderedLayer, ShapeValuePicksTheColourAndTheSectionGetsItsValuesBack) {
  const int32_t serial = Section().Serial();
  ASSERT_TRUE(layer.ApplyRender(layer.GetShape(1), 0, 0));
  // 50 is halfway from 0 to 100, so each channel lands halfway between 0x00 and 0xFF, at 127.5,
  // which comes out as 0x80.
  EXPECT_EQ(Section().Line().Color(), 0x808080u);
  layer.RestoreRender();
  EXPECT_EQ(Section().Line().Color(), kGisRenderColor);
  // The serial must survive the round trip too, or rendering a shape would look like a change of
  // the section.
  EXPECT_EQ(Section().Serial(), serial);

  ASSERT_TRUE(layer.ApplyRender(layer.GetShape(2), 0, 0));
  EXPECT_EQ(Section().Line().Color(), 0x0000FFu);  // above the range: the default
  layer.RestoreRender();
}

TEST_F(RenderedLayer, ChartValuesComeFromTheChartExpressions) {
  Section().Render().SetChart("0:100:VALUE::VALUE*2");
  Section().Chart().SetValues("0:1:2");
  ASSERT_TRUE(layer.ApplyRender(layer.GetShape(1), 0, 0));
  // Colons split the chart text into five items: the constants 0 and 100, VALUE as 50, an empty
  // item that keeps its place as kEmptyValue, and VALUE*2 as 100.
  EXPECT_EQ(Section().Chart().ValuesInternal(),
            (std::vector<double>{0, 100, 50, TGIS_ParamsChart::kEmptyValue, 100}));
  layer.RestoreRender();
  EXPECT_EQ(Section().Chart().Values(), "0:1:2");
}

TEST_F(RenderedLayer, AnExpressionThatFailsHidesTheShapeOnlyWhenTheDefaultIsTheMarker) {
  Section().Render().SetExpression("VALUE +");
  Section().Render().SetColorDefault(kGisRenderColor);
  // A false result means there is nothing to draw, and no RestoreRender follows it.
  EXPECT_FALSE(layer.ApplyRender(layer.GetShape(1), 0, 0));
  Section().Render().SetExpression("VALUE -");
  Section().Render().SetColorDefault(0x00FF00);
  ASSERT_TRUE(layer.ApplyRender(layer.GetShape(1), 0, 0));
  EXPECT_EQ(Section().Line().Color(), 0x00FF00u);
  layer.RestoreRender();
}

TEST_F(RenderedLayer, LegendEntriesTakeTheZoneValues) {
  TGIS_ParamsSectionVector entry;
  layer.LegendInfo(1, entry);
  EXPECT_EQ(entry.Legend(), "0");
  EXPECT_EQ(entry.Line().Color(), 0x010101u);  // black, stored as the engine's non-zero black
  // Four zones have five borders, so the entries run from 1 (value 0) to 5 (value 100); number 6
  // leaves the passed section as it came.
  layer.LegendInfo(5, entry);
  EXPECT_EQ(entry.Legend(), "100");
  EXPECT_EQ(entry.Line().Color(), 0xFFFFFFu);

  TGIS_ParamsSectionVector untouched;
  layer.LegendInfo(6, untouched);
  EXPECT_EQ(untouched.Legend(), "");
  EXPECT_EQ(Section().Line().Color(), kGisRenderColor);
}

}  // namespace
