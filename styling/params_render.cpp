/*
 * Keeps a vector layer's thematic settings, including an expression and chart texts that are held
 * both as text and as prepared queries. SetExpression and SetChart first pick the write target,
 * then let StoreExpression or StoreChart rebuild text and queries together, and call Touch last.
 * CopyValues uses the same two Store methods on this object, since queries are held by unique_ptr
 * and have to be prepared again. Loading goes through the setters, and saving compares with
 * section 0's renderer or a new one.
 */
#include "styling/params_render.h"

#include "styling/chart_text_items.h"
#include "styling/ini_accessor.h"
#include "styling/params_section_vector.h"
#include "styling/style_readers.h"

namespace {

// A chart expression that cannot be prepared counts as the constant 0.
std::unique_ptr<styling::CompiledQuery> CompileOrZero(const std::string& _text) {
  try {
    return styling::CompileQuery(_text);
  } catch (const std::exception&) {
    // This second call is outside the try block, so an exception raised while preparing "0" would
    // reach the caller.
    return styling::CompileQuery("0");
  }
}

}  // namespace

std::unique_ptr<TGIS_ParamsAbstract> TGIS_ParamsRender::CreateNew() const {
  return std::make_unique<TGIS_ParamsRender>();
}

void TGIS_ParamsRender::StoreExpression(const std::string& _value) {
  if (_value == FExpression) return;
  // The old query is dropped before the text changes, so a query never stands beside a text it was
  // not built from, even if CompileQuery throws. An empty text leaves the query null.
  FExpressionObj.reset();
  FExpression = _value;
  if (!_value.empty()) FExpressionObj = styling::CompileQuery(_value);
}

void TGIS_ParamsRender::SetExpression(const std::string& _value) {
  // Setters may have to write to an object other than this one, so the comparison, the store and
  // Touch all use the target.
  auto& target = static_cast<TGIS_ParamsRender&>(GetWriteTarget());
  if (_value == target.FExpression) return;
  target.StoreExpression(_value);
  target.Touch();
}

void TGIS_ParamsRender::StoreChart(const std::string& _value) {
  // FChart is emptied before _value is read, so _value must not refer to FChart itself. Both
  // callers ensure this by skipping a text equal to the stored one.
  FChartObj.clear();
  FChart.clear();
  if (_value.empty()) return;
  bool anyText = false;
  for (const std::string& item : styling::ChartTextItems(_value)) {
    ChartExpression expression;
    if (!item.empty()) {
      expression.text = item;
      anyText = true;
    } else if (FChartObj.size() < 2) {
      // The entries built so far give the position, so only the first two items can get this
      // default. The text "::POP" gives "0", "0" and "POP"; in "0:100::POP" the third item is a
      // gap, pushed with neither text nor query so that POP keeps its place as the fourth.
      expression.text = "0";
    }
    if (expression.text) expression.query = CompileOrZero(*expression.text);
    FChartObj.push_back(std::move(expression));
  }
  // The text is kept as given, empty items included, but only if at least one item had content;
  // otherwise FChart stays empty.
  if (anyText) FChart = _value;
}

void TGIS_ParamsRender::SetChart(const std::string& _value) {
  auto& target = static_cast<TGIS_ParamsRender&>(GetWriteTarget());
  if (_value == target.FChart) return;
  target.StoreChart(_value);
  target.Touch();
}

void TGIS_ParamsRender::CopyValues(const TGIS_ParamsAbstract* _source) {
  std::unique_ptr<TGIS_ParamsRender> defaults;
  const auto* source = SourceOrDefaults(_source, defaults);
  if (source) {
    StoreExpression(source->FExpression);
    // Preparing every chart expression again is skipped when the texts match. StoreExpression
    // makes the same check itself, so the line above needs none.
    if (source->FChart != FChart) StoreChart(source->FChart);
    FMinVal = source->FMinVal;
    FMaxVal = source->FMaxVal;
    FZones = source->FZones;
    FMinValEx = source->FMinValEx;
    FMaxValEx = source->FMaxValEx;
    FZonesEx = source->FZonesEx;
    FSizeDefault = source->FSizeDefault;
    FColorDefault = source->FColorDefault;
    FStartSize = source->FStartSize;
    FEndSize = source->FEndSize;
    FStartColor = source->FStartColor;
    FEndColor = source->FEndColor;
    FStartSizeEx = source->FStartSizeEx;
    FEndSizeEx = source->FEndSizeEx;
    FStartColorEx = source->FStartColorEx;
    FEndColorEx = source->FEndColorEx;
    FRound = source->FRound;
  }
  TGIS_ParamsVector::CopyValues(_source ? _source : defaults.get());
}

void TGIS_ParamsRender::LoadFromIni(TGIS_Ini& _ini) {
  // A true result ends the load here, before any reader is registered on this object.
  if (LoadedIntoWriteTarget(_ini)) return;
  RunLoadingPass(_ini, [&] {
    AddReader("Render.Expression",
              T_readString([this](const std::string& v) { SetExpression(v); }, Expression()));
    AddReader("Render.Chart", T_readString([this](const std::string& v) { SetChart(v); }, Chart()));
    AddReader("Render.MinVal", T_readFloat([this](double v) { SetMinVal(v); }, MinVal()));
    AddReader("Render.MaxVal", T_readFloat([this](double v) { SetMaxVal(v); }, MaxVal()));
    AddReader("Render.Zones", T_readInteger([this](int32_t v) { SetZones(v); }, Zones()));
    AddReader("Render.MinValEx", T_readFloat([this](double v) { SetMinValEx(v); }, MinValEx()));
    AddReader("Render.MaxValEx", T_readFloat([this](double v) { SetMaxValEx(v); }, MaxValEx()));
    AddReader("Render.ZonesEx", T_readInteger([this](int32_t v) { SetZonesEx(v); }, ZonesEx()));
    AddReader("Render.SizeDefault",
              T_readInteger([this](int32_t v) { SetSizeDefault(v); }, SizeDefault()));
    AddReader("Render.ColorDefault",
              T_readColor([this](uint32_t v) { SetColorDefault(v); }, ColorDefault()));
    AddReader("Render.StartSize",
              T_readInteger([this](int32_t v) { SetStartSize(v); }, StartSize()));
    AddReader("Render.EndSize", T_readInteger([this](int32_t v) { SetEndSize(v); }, EndSize()));
    AddReader("Render.StartColor",
              T_readColor([this](uint32_t v) { SetStartColor(v); }, StartColor()));
    AddReader("Render.EndColor", T_readColor([this](uint32_t v) { SetEndColor(v); }, EndColor()));
    AddReader("Render.StartSizeEx",
              T_readInteger([this](int32_t v) { SetStartSizeEx(v); }, StartSizeEx()));
    AddReader("Render.EndSizeEx",
              T_readInteger([this](int32_t v) { SetEndSizeEx(v); }, EndSizeEx()));
    AddReader("Render.StartColorEx",
              T_readColor([this](uint32_t v) { SetStartColorEx(v); }, StartColorEx()));
    AddReader("Render.EndColorEx",
              T_readColor([this](uint32_t v) { SetEndColorEx(v); }, EndColorEx()));
    AddReader("Render.Round", T_readInteger([this](int32_t v) { SetRound(v); }, Round()));
  });
}

void TGIS_ParamsRender::SaveToIni(TGIS_Ini& _ini) {
  TGIS_ParamsSectionVector* root = GetRoot();
  const TGIS_ParamsRender* rootRender = root ? &root->Render() : nullptr;
  const TGIS_ParamsRender fresh;
  // A later section's values are measured against section 0, not against the class defaults. If
  // section 0 has EndSize 200, a later section with 480 differs from its baseline although 480 is
  // what a new renderer holds.
  const TGIS_ParamsRender& def = (rootRender && rootRender != this) ? *rootRender : fresh;

  _ini.WriteString("Render.Expression", Expression(), def.Expression());
  _ini.WriteString("Render.Chart", Chart(), def.Chart());
  _ini.WriteFloat("Render.MinVal", MinVal(), def.MinVal());
  _ini.WriteFloat("Render.MaxVal", MaxVal(), def.MaxVal());
  _ini.WriteInteger("Render.Zones", Zones(), def.Zones());
  _ini.WriteFloat("Render.MinValEx", MinValEx(), def.MinValEx());
  _ini.WriteFloat("Render.MaxValEx", MaxValEx(), def.MaxValEx());
  _ini.WriteInteger("Render.ZonesEx", ZonesEx(), def.ZonesEx());
  _ini.WriteInteger("Render.SizeDefault", SizeDefault(), def.SizeDefault());
  _ini.WriteColor("Render.ColorDefault", ColorDefault(), def.ColorDefault());
  _ini.WriteInteger("Render.StartSize", StartSize(), def.StartSize());
  _ini.WriteInteger("Render.EndSize", EndSize(), def.EndSize());
  _ini.WriteColor("Render.StartColor", StartColor(), def.StartColor());
  _ini.WriteColor("Render.EndColor", EndColor(), def.EndColor());
  _ini.WriteInteger("Render.StartSizeEx", StartSizeEx(), def.StartSizeEx());
  _ini.WriteInteger("Render.EndSizeEx", EndSizeEx(), def.EndSizeEx());
  _ini.WriteColor("Render.StartColorEx", StartColorEx(), def.StartColorEx());
  _ini.WriteColor("Render.EndColorEx", EndColorEx(), def.EndColorEx());
  _ini.WriteInteger("Render.Round", Round(), def.Round());
}
