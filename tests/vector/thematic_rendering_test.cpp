// Thematic rendering: sizes and colours from a value on the renderer's ramps, the legend's
// values and texts, and the section values a rendered shape borrows and gives back.
#include <gtest/gtest.h>

#include <stdexcept>

#include "styling/params_area.h"
#include "styling/params_chart.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_marker.h"
#include "styling/params_render.h"
#include "styling/params_section_vector.h"
#include "styling/style_value_texts.h"
#include "vector/legend_value.h"
#include "vector/locked_render.h"
#include "vector/render_ramp.h"
#include "vector/style_query.h"

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t Grey(uint32_t _level) { return _level | _level << 8 | _level << 16; }

// A renderer over 0..100 in five zones from black to white, sizes 10 to 110.
void SetUpFirstRange(TGIS_ParamsRender& _render) {
  vector::InstallStyleQueryCompiler();
  _render.SetExpression("VALUE");
  _render.SetMinVal(0);
  _render.SetMaxVal(100);
  _render.SetZones(5);
  _render.SetStartColor(kBlack);
  _render.SetEndColor(kWhite);
  _render.SetStartSize(10);
  _render.SetEndSize(110);
  _render.SetColorDefault(0x0000FF);
  _render.SetSizeDefault(7);
}

std::optional<vector::RenderedStyle> StyleOf(const TGIS_ParamsRender& _render, double _value) {
  return vector::RenderRampStyle(_render, [&](double) { return _value; }, 0);
}

TEST(RenderRamp, LinearRangeInterpolatesAndOutsideKeepsTheDefaults) {
  TGIS_ParamsRender render;
  SetUpFirstRange(render);
  struct Case {
    double value;
    uint32_t color;
    int32_t size;
  } cases[] = {
      {50, Grey(128), 60},        // 0 + round(50 * 255 / 100): 127.5 goes to the even 128
      {0, kBlack, 10},   {100, kWhite, 110}, {25, Grey(64), 35},
      {150, 0x0000FF, 7},  // above the range, no second range
      {-1, 0x0000FF, 7},
  };
  for (const Case& c : cases) {
    const auto style = StyleOf(render, c.value);
    ASSERT_TRUE(style) << c.value;
    EXPECT_EQ(style->Color, c.color) << c.value;
    EXPECT_EQ(style->Size, c.size) << c.value;
  }
  // Bounds stored the wrong way round mean the same range.
  render.SetMinVal(100);
  render.SetMaxVal(0);
  EXPECT_EQ(StyleOf(render, 50)->Color, Grey(128));
  // Without a shape the given value is used.
  EXPECT_EQ(vector::RenderRampStyle(render, nullptr, 25)->Size, 35);
}

TEST(RenderRamp, LogarithmicZonesAndTheSecondRange) {
  TGIS_ParamsRender render;
  SetUpFirstRange(render);
  render.SetMinVal(1);
  render.SetMaxVal(1000);
  render.SetZones(-3);
  render.SetStartSize(0);
  render.SetEndSize(300);
  // log10 10 = 1 lies at a third of [0, 3].
  EXPECT_EQ(StyleOf(render, 10)->Size, 100);
  EXPECT_EQ(StyleOf(render, 10)->Color, Grey(85));

  render.SetMinValEx(2000);
  render.SetMaxValEx(3000);
  render.SetZonesEx(2);
  render.SetStartColorEx(0x0000FF);
  render.SetEndColorEx(0x00FF00);
  render.SetStartSizeEx(1);
  render.SetEndSizeEx(3);
  const auto style = StyleOf(render, 2500);
  // Halfway: green 0 + round(127.5) = 128, red 255 + round(-127.5) = 127.
  EXPECT_EQ(style->Color, 0x00807Fu);
  EXPECT_EQ(style->Size, 2);
}

TEST(RenderRamp, FailuresKeepTheDefaultsUnlessADefaultIsTheMarker) {
  TGIS_ParamsRender render;
  SetUpFirstRange(render);
  const auto failing = [](double) -> double { throw std::runtime_error("no such field"); };
  EXPECT_EQ(vector::RenderRampStyle(render, failing, 0)->Size, 7);
  render.SetColorDefault(kGisRenderColor);
  EXPECT_FALSE(vector::RenderRampStyle(render, failing, 0));
  // An expression that yields nothing gets a value below the ranges.
  const auto nothing = [](double _default) { return _default; };
  EXPECT_EQ(vector::RenderRampStyle(render, nothing, 0)->Color, kGisRenderColor);
  // No expression: the defaults.
  render.SetExpression("");
  EXPECT_EQ(StyleOf(render, 50)->Color, kGisRenderColor);
}

TEST(LegendValue, EntriesOfBothRangesAndTheirTexts) {
  TGIS_ParamsRender render;
  SetUpFirstRange(render);
  render.SetZones(4);
  struct Case {
    int32_t id;
    int32_t round;
    const char* text;  // nullptr: no such entry
  } cases[] = {
      {1, 0, "0"},    {2, 0, "25"},   {5, 0, "100"}, {6, 0, nullptr},
      {0, 0, nullptr}, {-1, 0, nullptr},  // no second range
      {2, 2, "25.00"}, {2, -2, "20"},  // to a multiple of 10, the half to the even one
  };
  for (const Case& c : cases) {
    render.SetRound(c.round);
    const auto zone = vector::LegendZoneOf(render, c.id);
    if (!c.text) {
      EXPECT_FALSE(zone) << c.id;
      continue;
    }
    ASSERT_TRUE(zone) << c.id;
    EXPECT_EQ(vector::LegendValueText(*zone, c.round), c.text) << c.id << " " << c.round;
  }

  render.SetMinValEx(1);
  render.SetMaxValEx(1000);
  render.SetZonesEx(-3);
  render.SetRound(0);
  const auto third = vector::LegendZoneOf(render, -3);
  ASSERT_TRUE(third);
  EXPECT_DOUBLE_EQ(third->Value, 100);
  EXPECT_DOUBLE_EQ(third->FirstStep, 9);
  EXPECT_DOUBLE_EQ(third->LastStep, 900);
  EXPECT_EQ(vector::LegendValueText(*third, 0), "100");
  EXPECT_FALSE(vector::LegendZoneOf(render, -4));
}

// Zone boundaries are computed in binary and fall a hair below or above their decimal values:
// the labels are rounded, never cut.
TEST(LegendValue, BoundariesAreRoundedToTheirDigits) {
  struct Case {
    double min, max;
    int32_t zones;
    int32_t round;
    std::vector<std::string> texts;
  } cases[] = {
      {0, 0.7, 7, 1, {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7"}},
      {-0.7, 0, 7, 1, {"-0.7", "-0.6", "-0.5", "-0.4", "-0.3", "-0.2", "-0.1", "0.0"}},
      {0, 3, 10, 1, {"0.0", "0.3", "0.6", "0.9", "1.2", "1.5", "1.8", "2.1", "2.4", "2.7", "3.0"}},
      {0, 0.7, 7, 0, {"0.00", "0.10", "0.20", "0.30", "0.40", "0.50", "0.60", "0.70"}},
      {0, 0.03, 3, 0, {"0.000", "0.010", "0.020", "0.030"}},
      {0, 700, 7, -2, {"0", "100", "200", "300", "400", "500", "600", "700"}},
  };
  for (const Case& c : cases) {
    TGIS_ParamsRender render;
    render.SetMinVal(c.min);
    render.SetMaxVal(c.max);
    render.SetZones(c.zones);
    std::vector<std::string> texts;
    for (int32_t id = 1; id <= c.zones + 1; ++id)
      texts.push_back(vector::LegendValueText(*vector::LegendZoneOf(render, id), c.round));
    EXPECT_EQ(texts, c.texts) << c.min << " " << c.max;
  }
}

TEST(LegendValue, TextForms) {
  struct Case {
    vector::LegendZone zone;
    int32_t round;
    const char* text;
  } cases[] = {
      {{0.123456, 1.7e308, 0.01}, 0, "0.123"},  // -round(log10 0.01 - 1) = 3 digits
      {{123.456789, 0, 0}, 12, "1.2346E+002"},
      {{-7.99, 0, 0}, 1, "-8.0"},
      {{-0.04, 0, 0}, 1, "0.0"},
      {{1.7e308, 0, 0}, 0, "#ERR"},
      {{5, 0, 0}, 0, "5.00000000"},  // no step width: eight digits
  };
  for (const Case& c : cases)
    EXPECT_EQ(vector::LegendValueText(c.zone, c.round), c.text) << c.zone.Value;
}

TEST(LockedRender, MarkedValuesAreBorrowedAndGivenBack) {
  TGIS_ParamsSectionVector section;
  section.Line().SetColor(kGisRenderColor);
  section.Line().SetWidth(3);
  section.Area().SetOutlineWidth(kGisRenderSize);
  TFont font = section.Labels().Font();
  font.Size = kGisRenderSize;
  section.Labels().SetFont(font);
  section.Marker().SetColor(0x00FF00);
  section.Chart().SetValues("0:10:1:2");
  const int32_t serial = section.Serial();

  vector::LockedRender locked;
  const std::vector<double> chart{0, 10, 5, TGIS_ParamsChart::kEmptyValue};
  locked.Apply(section, {42, 0x123456}, &chart);
  EXPECT_EQ(section.Line().Color(), 0x123456u);
  EXPECT_EQ(section.Line().Width(), 3);
  EXPECT_EQ(section.Area().OutlineWidth(), 42);
  EXPECT_EQ(section.Labels().Font().Size, 42);
  EXPECT_EQ(section.Marker().Color(), 0x00FF00u);
  EXPECT_EQ(section.Chart().ValuesInternal(), chart);

  locked.Restore(section);
  EXPECT_EQ(section.Line().Color(), kGisRenderColor);
  EXPECT_EQ(section.Area().OutlineWidth(), kGisRenderSize);
  EXPECT_EQ(section.Labels().Font().Size, kGisRenderSize);
  EXPECT_EQ(section.Chart().Values(), "0:10:1:2");
  EXPECT_EQ(section.Serial(), serial);
}

}  // namespace
