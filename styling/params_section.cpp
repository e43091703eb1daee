#include "styling/params_section.h"

#include <cmath>
#include <utility>

#include "styling/ini_accessor.h"
#include "styling/params_list.h"
#include "styling/style_readers.h"

namespace {

// Ranges whose bounds lie beyond this are unbounded.
constexpr double kUnboundedFrom = 8.5e307;

bool SameValue(double _a, double _b) { return _a == _b; }  // a NaN never is the same
bool SameValue(const std::string& _a, const std::string& _b) { return _a == _b; }
bool SameValue(bool _a, bool _b) { return _a == _b; }

}  // namespace

template <typename T>
void TGIS_ParamsSection::Store(T& _field, const T& _value) {
  if (SameValue(_field, _value)) return;
  _field = _value;
  Touch();
}

double TGIS_ParamsSection::FalseZ() const {
  return GisShapeDrivenOffset(FFalseZ, FFalseZEx, FShape);
}

void TGIS_ParamsSection::SetStyle(const std::string& _value) { Store(FStyle, _value); }
void TGIS_ParamsSection::SetVisible(bool _value) { Store(FVisible, _value); }
void TGIS_ParamsSection::SetMinZoom(double _value) { Store(FMinZoom, _value); }
void TGIS_ParamsSection::SetMaxZoom(double _value) { Store(FMaxZoom, _value); }
void TGIS_ParamsSection::SetMinScale(double _value) { Store(FMinScale, _value); }
void TGIS_ParamsSection::SetMaxScale(double _value) { Store(FMaxScale, _value); }
void TGIS_ParamsSection::SetLegend(const std::string& _value) { Store(FLegend, _value); }
void TGIS_ParamsSection::SetScaleZ(double _value) { Store(FScaleZ, _value); }
void TGIS_ParamsSection::SetFalseZ(double _value) { Store(FFalseZ, _value); }

std::unique_ptr<TGIS_ParamsAbstract> TGIS_ParamsSection::CreateNew() const {
  return std::make_unique<TGIS_ParamsSection>();
}

void TGIS_ParamsSection::Assign(const TGIS_ParamsAbstract* _source) {
  const TGIS_ParamsSection defaults;
  const auto* source = dynamic_cast<const TGIS_ParamsSection*>(_source ? _source : &defaults);
  if (source) {
    FStyle = source->FStyle;
    FVisible = source->FVisible;
    FMinZoom = source->FMinZoom;
    FMaxZoom = source->FMaxZoom;
    FMinScale = source->FMinScale;
    FMaxScale = source->FMaxScale;
    FLegend = source->FLegend;
    FScaleZ = source->FScaleZ;
    FFalseZ = source->FalseZ();
    FFalseZEx.Assign(&source->FFalseZEx);
  }
  TGIS_ParamsAbstract::Assign(_source);
}

void TGIS_ParamsSection::LoadFromIni(TGIS_Ini& _ini) {
  OpenReaders();
  try {
    SetStyle(_ini.ReadString("Style", FStyle));
    SetVisible(_ini.ReadBoolean("Visible", FVisible));
    SetMinZoom(_ini.ReadFloat("MinZoom", FMinZoom));
    SetMaxZoom(_ini.ReadFloat("MaxZoom", FMaxZoom));
    SetMinScale(_ini.ReadFloat("MinScale", FMinScale));
    SetMaxScale(_ini.ReadFloat("MaxScale", FMaxScale));
    SetLegend(_ini.ReadString("Legend", FLegend));
    SetFalseZ(_ini.ReadFloat("FalseZ", FalseZ()));
    SetScaleZ(_ini.ReadFloat("ScaleZ", FScaleZ));
    AddFieldReaders(_ini, "FalseZEx", FFalseZEx);
    if (FMaxScale > 1e30) SetMaxScale(kNoUpperBound);
    if (std::fabs(FMinZoom) > std::fabs(FMaxZoom)) {
      std::swap(FMinZoom, FMaxZoom);
      Touch();
    }
    if (std::fabs(FMinScale) > std::fabs(FMaxScale)) {
      std::swap(FMinScale, FMaxScale);
      Touch();
    }
  } catch (...) {
    ApplyReaders(_ini);
    throw;
  }
  ApplyReaders(_ini);
}

void TGIS_ParamsSection::SaveToIni(TGIS_Ini& _ini) {
  const TGIS_ParamsSection builtIn;
  const TGIS_ParamsSection* root = ParamsList() ? ParamsList()->Root() : nullptr;
  const TGIS_ParamsSection& def = (root && root != this) ? *root : builtIn;

  _ini.WriteString("Style", FStyle, def.FStyle);
  _ini.WriteBoolean("Visible", FVisible, !FVisible);
  _ini.WriteFloat("MinScale", 0, 0);
  _ini.WriteFloat("MaxScale", kNoUpperBound, kNoUpperBound);
  _ini.WriteFloat("MinZoom", 0, 0);
  _ini.WriteFloat("MaxZoom", kNoUpperBound, kNoUpperBound);
  if (FMinScale != 0 || FMaxScale < kUnboundedFrom) {
    _ini.WriteFloat("MinScale", FMinScale, -1);
    _ini.WriteFloat("MaxScale", FMaxScale, -1);
  } else if (FMinZoom != 0 || FMaxZoom < kUnboundedFrom) {
    _ini.WriteFloat("MinScale", 0, -1);
    _ini.WriteFloat("MaxScale", kNoUpperBound, -1);
    _ini.WriteFloat("MinZoom", FMinZoom, -1);
    _ini.WriteFloat("MaxZoom", FMaxZoom, -1);
  }
  _ini.WriteString("Legend", FLegend, def.FLegend);
  _ini.WriteFloat("ScaleZ", FScaleZ, def.FScaleZ);
  _ini.WriteFloat("FalseZ", FalseZ(), def.FalseZ());
  FFalseZEx.WriteToIni(_ini, "FalseZEx", &def.FFalseZEx);
}
