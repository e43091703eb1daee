/*
 * Keeps a chart's value list and legend consistent with their ":"-separated text form, and copies,
 * loads and saves them with the chart's style and size. The values live as numbers and are turned
 * into text on request, whereas the legend stays text. Loading passes through SetValues and
 * SetLegend, so text from a settings file meets the same rules as text set by a program.
 */
#include "styling/params_chart.h"

#include "foundation/number_text.h"
#include "styling/chart_text_items.h"
#include "styling/ini_accessor.h"
#include "styling/params_section_vector.h"
#include "styling/style_readers.h"

TGIS_ParamsChart::TGIS_ParamsChart() {
  // A chart draws none of the feature's fill or outline; they stay zero.
  FColor = 0;
  // Assigned directly, because SetOutlineColor would pass the zero through GisColorNonZero.
  FOutlineColor = 0;
  FOutlineBackcolor = 0;
  FOutlineWidth = 0;
  FSmartSize = 0;
}

std::unique_ptr<TGIS_ParamsAbstract> TGIS_ParamsChart::CreateNew() const {
  return std::make_unique<TGIS_ParamsChart>();
}

std::string TGIS_ParamsChart::Values() const {
  std::string text;
  for (size_t i = 0; i < FValues.size(); ++i) {
    if (i > 0) text += ':';
    text += GisFloatToDotStr(FValues[i]);
  }
  return text;
}

void TGIS_ParamsChart::SetValues(const std::string& _value) {
  auto& target = static_cast<TGIS_ParamsChart&>(GetWriteTarget());
  // The comparison is with the text rebuilt from the stored numbers. A text that was emptied, such
  // as "0:100", therefore differs from the stored "" and counts as a change each time it is set.
  if (target.Values() == _value) return;
  const std::vector<std::string> items = styling::ChartTextItems(_value);
  std::vector<double> values;
  bool hasValue = false;
  for (size_t i = 0; i < items.size(); ++i) {
    double value = kEmptyValue;
    if (!items[i].empty()) {
      try {
        value = GisStrToFloatTolerant(items[i]);
        // Items 0 and 1 are the scale, so they do not count as values. "0:100:5::x" gives 0, 100,
        // 5, kEmptyValue and 0, and is kept because of the 5; "0:100:x" has no readable value and
        // ends up empty.
        if (i >= 2) hasValue = true;
      } catch (const std::exception&) {
        value = 0;
      }
    }
    values.push_back(value);
  }
  if (!hasValue) values.clear();
  target.FValues = std::move(values);
  target.Touch();
}

void TGIS_ParamsChart::SetLegend(const std::string& _value) {
  auto& target = static_cast<TGIS_ParamsChart&>(GetWriteTarget());
  if (target.FLegend == _value) return;
  const std::vector<std::string> items = styling::ChartTextItems(_value);
  bool hasThird = false;
  // One non-empty item from the third on is enough: "a:b:c" is kept whole, while "a:b" and "a:b:"
  // become an empty legend.
  for (size_t i = 2; i < items.size(); ++i) hasThird = hasThird || !items[i].empty();
  target.FLegend = hasThird ? _value : std::string();
  target.Touch();
}

void TGIS_ParamsChart::CopyValues(const TGIS_ParamsAbstract* _source) {
  std::unique_ptr<TGIS_ParamsChart> defaults;
  const auto* source = SourceOrDefaults(_source, defaults);
  if (source) {
    FStyle = source->FStyle;
    FSize = source->FSize;
    // The numbers are copied as they are, without a detour through text that could alter them.
    FValues = source->FValues;
    FLegend = source->FLegend;
  }
  TGIS_ParamsFeature::CopyValues(_source ? _source : defaults.get());
}

void TGIS_ParamsChart::LoadFromIni(TGIS_Ini& _ini) {
  if (LoadedIntoWriteTarget(_ini)) return;
  // Of the shared feature values just ShowLegend is read, matching SaveToIni; the fill, outline
  // and smart size of a chart have no keys.
  RunLoadingPass(_ini, [&] {
    AddReader("Chart.Style", T_readChart([this](TGIS_ChartStyle v) { SetStyle(v); }, Style()));
    AddReader("Chart.Size", T_readInteger([this](int32_t v) { SetSize(v); }, Size()));
    AddReader("Chart.Values",
              T_readString([this](const std::string& v) { SetValues(v); }, Values()));
    AddReader("Chart.Legend",
              T_readString([this](const std::string& v) { SetLegend(v); }, Legend()));
    AddReader("Chart.ShowLegend",
              T_readBoolean([this](bool v) { SetShowLegend(v); }, ShowLegend()));
  });
}

void TGIS_ParamsChart::SaveToIni(TGIS_Ini& _ini) {
  TGIS_ParamsSectionVector* root = GetRoot();
  const TGIS_ParamsChart* rootChart = root ? &root->Chart() : nullptr;
  const TGIS_ParamsChart fresh;
  // A chart is compared with the root section's chart, except the root's own, which needs the
  // fresh defaults to have something to differ from.
  const TGIS_ParamsChart& def = (rootChart && rootChart != this) ? *rootChart : fresh;

  _ini.WriteChart("Chart.Style", Style(), def.Style());
  _ini.WriteInteger("Chart.Size", Size(), def.Size());
  _ini.WriteString("Chart.Values", Values(), def.Values());
  _ini.WriteString("Chart.Legend", Legend(), def.Legend());
  _ini.WriteBoolean("Chart.ShowLegend", ShowLegend(), def.ShowLegend());
}
