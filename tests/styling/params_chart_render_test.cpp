/*
 * Checks that chart parameters normalise colon-separated value and legend texts, and that render
 * parameters turn expression and chart texts into compiled queries. The chart test needs no
 * compiler. The render test first installs a stub compiler that wraps the text it is given, so a
 * query can be checked by reading that text back. One render object then goes through the whole
 * test, so later steps start from the texts and serial that earlier ones left.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "styling/compiled_query.h"
#include "styling/params_chart.h"
#include "styling/params_render.h"

namespace {

struct TextQuery : styling::CompiledQuery {
  explicit TextQuery(std::string _text) : text(std::move(_text)) {}
  std::string text;
};

// Compiles every text but "bad", which fails unexpectedly.
class CompilerScope {
 public:
  // Registers the compiler through a free function, so it serves every render object made while
  // the scope lives, not one instance.
  CompilerScope() {
    styling::SetQueryCompiler(
        [](const std::string& text) -> std::unique_ptr<styling::CompiledQuery> {
          if (text == "bad") throw std::runtime_error("cannot prepare");
          return std::make_unique<TextQuery>(text);
        });
  }
  // Resets to null instead of restoring an earlier compiler, so these scopes must not be nested.
  ~CompilerScope() { styling::SetQueryCompiler(nullptr); }
};

// The cast is unchecked: pass only queries compiled while a CompilerScope was active.
std::string TextOf(const styling::CompiledQuery* _query) {
  return _query ? static_cast<const TextQuery*>(_query)->text : "<none>";
}

}  // namespace

TEST(ParamsChart, ValuesAndLegendTexts) {
  struct Case {
    const char* given;
    const char* values;
  } values[] = {
      {"0:100:5:7", "0:100:5:7"}, {"::5", "1.7E308:1.7E308:5"}, {"0:100", ""}, {"0:100:x", ""},
      {"0:100:x:2", "0:100:0:2"}, {"1:2:3:", "1:2:3"},
  };
  for (const Case& c : values) {
    TGIS_ParamsChart chart;
    chart.SetValues(c.given);
    EXPECT_EQ(chart.Values(), c.values) << c.given;
  }

  TGIS_ParamsChart chart;
  chart.SetValues("0:100:5");
  const int32_t serial = chart.Serial();
  chart.SetValues("0:100:5");
  EXPECT_EQ(chart.Serial(), serial);
  // "0:100" is stored as an empty text, which differs from "0:100:5", so it counts once.
  chart.SetValues("0:100");
  EXPECT_EQ(chart.Serial(), serial + 1);

  struct LegendCase {
    const char* given;
    const char* kept;
  } legends[] = {{"a:b:c", "a:b:c"}, {"a:b", ""}, {"a:b::", ""}, {":::d", ":::d"}};
  // A legend survives here only with text after its second part: ":::d" stays, while "a:b::"
  // becomes empty.
  for (const LegendCase& c : legends) {
    TGIS_ParamsChart legend;
    legend.SetLegend(c.given);
    EXPECT_EQ(legend.Legend(), c.kept) << c.given;
  }
}

TEST(ParamsRender, ExpressionAndChartQueries) {
  CompilerScope compiler;
  TGIS_ParamsRender render;
  EXPECT_EQ(render.SizeDefault(), 120);
  EXPECT_EQ(render.ColorDefault(), 0x800000u);

  const int32_t serial = render.Serial();
  render.SetExpression("");
  EXPECT_EQ(render.Serial(), serial);
  render.SetExpression("POP / AREA");
  EXPECT_EQ(TextOf(render.ExpressionObj()), "POP / AREA");
  render.SetExpression("POP / AREA");
  EXPECT_EQ(render.Serial(), serial + 1);
  // The text is stored before it is compiled, so it remains readable after the exception.
  EXPECT_THROW(render.SetExpression("bad"), std::runtime_error);
  EXPECT_EQ(render.Expression(), "bad");

  render.SetChart("::");
  EXPECT_EQ(render.Chart(), "");
  ASSERT_EQ(render.ChartObj().size(), 2u);
  EXPECT_EQ(TextOf(render.ChartObj()[1].query.get()), "0");

  // The closing colon adds no fourth entry. The empty second part is compiled as "0", and the
  // chart text keeps "bad" even though its query falls back.
  render.SetChart("a::bad:");
  EXPECT_EQ(render.Chart(), "a::bad:");
  ASSERT_EQ(render.ChartObj().size(), 3u);
  EXPECT_EQ(TextOf(render.ChartObj()[0].query.get()), "a");
  EXPECT_EQ(TextOf(render.ChartObj()[1].query.get()), "0");
  EXPECT_EQ(TextOf(render.ChartObj()[2].query.get()), "0");  // failed to prepare

  render.SetChart("a:b::c");
  EXPECT_FALSE(render.ChartObj()[2].text.has_value());  // a gap among the values

  // The stored expression is still "bad", which the installed compiler refuses, so it is cleared
  // before copying.
  render.SetExpression("");
  TGIS_ParamsRender copy;
  copy.Assign(&render);
  EXPECT_EQ(copy.Chart(), "a:b::c");
  // The copy has to own a query of its own; a shared pointer would fail here.
  EXPECT_NE(copy.ChartObj()[0].query.get(), render.ChartObj()[0].query.get());
}
