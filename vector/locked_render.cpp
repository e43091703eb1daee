/*
 * Swaps the render markers in a section's line, area, marker, label and chart parameters for one
 * shape's computed size and colour, and afterwards puts the old parameters back. Apply goes
 * through the kinds in turn and copies a whole kind just before its first change; Restore copies
 * back the kinds whose held flag is set. The copies are allocated once and reused from shape to
 * shape. An Apply needs its Restore, on the same section, before the next Apply, which forgets
 * what was held.
 */
#include "vector/locked_render.h"

#include "foundation/number_text.h"
#include "styling/params_area.h"
#include "styling/params_chart.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "styling/style_value_texts.h"

namespace vector {

namespace {

// Keeps a copy of `_params` before its first change. The copy is made on the first need: most
// layers never draw a shape in the renderer's style.
template <typename Saved, typename T>
void Keep(Saved& _saved, T& _params) {
  // With both the width and the colour of a line marked, the width's call makes the copy and the
  // colour's call returns here; copying again would save the already replaced width.
  if (_saved.held) return;
  if (!_saved.copy) _saved.copy = std::make_unique<T>();
  _saved.copy->CopyValues(&_params);
  _saved.held = true;
}

template <typename Saved, typename T>
void PutBack(Saved& _saved, T& _params) {
  if (!_saved.held) return;
  _params.CopyValues(_saved.copy.get());
  _saved.held = false;
}

// While a section serves a shape its writes go to that shape's own section; the renderer writes
// to the layer's section itself.
class DetachedShape {
 public:
  // The shape is read before the body detaches it, and the destructor hands it back even when a
  // style setter throws.
  explicit DetachedShape(TGIS_ParamsSectionVector& _section)
      : section(_section), shape(_section.Shape()) {
    section.SetShape(nullptr);
  }
  ~DetachedShape() { section.SetShape(shape); }
  DetachedShape(const DetachedShape&) = delete;
  DetachedShape& operator=(const DetachedShape&) = delete;

 private:
  TGIS_ParamsSectionVector& section;
  styling::StyledShape* shape;
};

// Joins the values with colons in the order given, so three values give two colons and none give
// an empty text.
std::string ChartValuesText(const std::vector<double>& _values) {
  std::string text;
  for (std::size_t i = 0; i < _values.size(); ++i) {
    if (i > 0) text += ':';
    text += GisFloatToDotStr(_values[i]);
  }
  return text;
}

}  // namespace

LockedRender::LockedRender() = default;

LockedRender::~LockedRender() = default;

void LockedRender::Apply(TGIS_ParamsSectionVector& _section, const RenderedStyle& _style,
                         const std::vector<double>* _chartValues) {
  const DetachedShape detached(_section);
  oldSerial = _section.Serial();
  pLine.held = pArea.held = pMarker.held = pLabel.held = pChart.held = false;

  // The setter comes in as a member pointer, so one test serves all five kinds. A value other than
  // the marker returns before Keep and leaves its kind uncopied.
  const auto size = [&](auto& _saved, auto& _params, int32_t _value, auto _set) {
    if (_value != kGisRenderSize) return;
    Keep(_saved, _params);
    (_params.*_set)(_style.Size);
  };
  const auto color = [&](auto& _saved, auto& _params, uint32_t _value, auto _set) {
    if (_value != kGisRenderColor) return;
    Keep(_saved, _params);
    (_params.*_set)(_style.Color);
  };

  TGIS_ParamsLine& line = _section.Line();
  size(pLine, line, line.Width(), &TGIS_ParamsLine::SetWidth);
  color(pLine, line, line.Color(), &TGIS_ParamsLine::SetColor);
  size(pLine, line, line.OutlineWidth(), &TGIS_ParamsLine::SetOutlineWidth);
  color(pLine, line, line.OutlineColor(), &TGIS_ParamsLine::SetOutlineColor);

  TGIS_ParamsArea& area = _section.Area();
  color(pArea, area, area.Color(), &TGIS_ParamsArea::SetColor);
  color(pArea, area, area.OutlineColor(), &TGIS_ParamsArea::SetOutlineColor);
  size(pArea, area, area.OutlineWidth(), &TGIS_ParamsArea::SetOutlineWidth);

  TGIS_ParamsMarker& marker = _section.Marker();
  size(pMarker, marker, marker.Size(), &TGIS_ParamsMarker::SetSize);
  color(pMarker, marker, marker.Color(), &TGIS_ParamsMarker::SetColor);
  color(pMarker, marker, marker.OutlineColor(), &TGIS_ParamsMarker::SetOutlineColor);
  size(pMarker, marker, marker.OutlineWidth(), &TGIS_ParamsMarker::SetOutlineWidth);

  TGIS_ParamsLabel& label = _section.Labels();
  color(pLabel, label, label.Color(), &TGIS_ParamsLabel::SetColor);
  color(pLabel, label, label.OutlineColor(), &TGIS_ParamsLabel::SetOutlineColor);
  size(pLabel, label, label.OutlineWidth(), &TGIS_ParamsLabel::SetOutlineWidth);
  // The font is edited as a local copy and set back whole, so SetFont is called once even when
  // both its size and its colour are marked.
  TFont font = label.Font();
  if (font.Size == kGisRenderSize || font.Color == kGisRenderColor) {
    Keep(pLabel, label);
    if (font.Size == kGisRenderSize) font.Size = _style.Size;
    if (font.Color == kGisRenderColor) font.Color = _style.Color;
    label.SetFont(font);
  }

  TGIS_ParamsChart& chart = _section.Chart();
  // The chart values are the shape's own too: kept like the marked values, so the stored style
  // never ends up with the last drawn shape's values.
  if (_chartValues) {
    Keep(pChart, chart);
    chart.SetValues(ChartValuesText(*_chartValues));
  }
  size(pChart, chart, chart.Size(), &TGIS_ParamsChart::SetSize);
}

void LockedRender::Restore(TGIS_ParamsSectionVector& _section) {
  const DetachedShape detached(_section);
  PutBack(pLine, _section.Line());
  PutBack(pArea, _section.Area());
  PutBack(pMarker, _section.Marker());
  PutBack(pLabel, _section.Labels());
  PutBack(pChart, _section.Chart());
  // Set after the copies have been put back, so that writes made by them do not show in the
  // serial.
  _section.RestoreSerial(oldSerial);
}

}  // namespace vector
