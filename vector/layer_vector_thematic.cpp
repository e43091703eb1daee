// Thematic rendering: the layer's section borrows a size and a colour computed for each shape.
#include <vector>

#include "styling/params_chart.h"
#include "styling/params_render.h"
#include "styling/params_section_vector.h"
#include "vector/layer_style_queries.h"
#include "vector/layer_vector.h"
#include "vector/legend_value.h"
#include "vector/render_ramp.h"

// Computes a style for a shape, or for a bare value when _shape is null, and lends it to the
// layer's section. After true the caller must call RestoreRender; after false the section is
// unchanged.
bool TGIS_LayerVector::ApplyRender(TGIS_Shape* _shape, double _value, std::int32_t _cursor) {
  TGIS_ParamsSectionVector& section = *VectorParams();
  const TGIS_ParamsRender& render = section.Render();
  std::function<double(double)> evaluate;
  // Without a shape the function stays empty, and the ramp has only _value to go by.
  if (_shape)
    evaluate = [&](double _default) {
      return vector::StyleExpressionValue(*this, render.ExpressionObj(), *_shape, _default,
                                          _cursor);
    };
  const std::optional<vector::RenderedStyle> style =
      vector::RenderRampStyle(render, evaluate, _value);
  if (!style) return false;

  std::vector<double> chart;
  const bool withChart = _shape && !render.Chart().empty();
  if (withChart) {
    for (const TGIS_ParamsRender::ChartExpression& entry : render.ChartObj()) {
      if (!entry.query) {
        // An entry without a query still takes a slot, so the values after it keep their
        // positions.
        chart.push_back(TGIS_ParamsChart::kEmptyValue);
        continue;
      }
      double value = 0;
      try {
        value = vector::StyleExpressionValue(*this, entry.query.get(), *_shape, 0, _cursor);
      } catch (const std::exception&) {
        // The report of an expression that did not compile; it counts as the default.
      }
      chart.push_back(value);
    }
  }
  rLockedRender.Apply(section, *style, withChart ? &chart : nullptr);
  return true;
}

void TGIS_LayerVector::RestoreRender() { rLockedRender.Restore(*VectorParams()); }

// An id that belongs to no zone leaves _params as they were.
void TGIS_LayerVector::LegendInfo(std::int32_t _id, TGIS_ParamsSectionVector& _params) {
  TGIS_ParamsSectionVector& section = *VectorParams();
  const std::optional<vector::LegendZone> zone = vector::LegendZoneOf(section.Render(), _id);
  if (!zone) return;
  if (ApplyRender(nullptr, zone->Value, 0)) {
    // The copy is taken while the section still holds the rendered style, before it is restored.
    _params.Assign(&section);
    RestoreRender();
  }
  // The text is set last, after Assign, and also when no style was rendered.
  _params.SetLegend(vector::LegendValueText(*zone, section.Render().Round()));
}
