#include "styling/params_section_vector.h"

#include <cmath>
#include <optional>

#include "styling/ini_accessor.h"
#include "styling/params_area.h"
#include "styling/params_chart.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_list.h"
#include "styling/params_marker.h"
#include "styling/params_render.h"
#include "styling/style_readers.h"
#include "styling/styled_shape.h"

TGIS_ParamsSectionVector::TGIS_ParamsSectionVector() = default;
TGIS_ParamsSectionVector::~TGIS_ParamsSectionVector() = default;

std::unique_ptr<TGIS_ParamsAbstract> TGIS_ParamsSectionVector::CreateNew() const {
  return std::make_unique<TGIS_ParamsSectionVector>();
}

template <typename T>
T& TGIS_ParamsSectionVector::Held(std::unique_ptr<T>& _slot) {
  if (!_slot) {
    _slot = std::make_unique<T>();
    _slot->SetParent(this);
  }
  return *_slot;
}

TGIS_ParamsRender& TGIS_ParamsSectionVector::Render() { return Held(FRender); }
TGIS_ParamsLine& TGIS_ParamsSectionVector::Line() { return Held(FLine); }
TGIS_ParamsArea& TGIS_ParamsSectionVector::Area() { return Held(FArea); }
TGIS_ParamsMarker& TGIS_ParamsSectionVector::Marker() { return Held(FMarker); }
TGIS_ParamsLabel& TGIS_ParamsSectionVector::Labels() { return Held(FLabels); }
TGIS_ParamsChart& TGIS_ParamsSectionVector::Chart() { return Held(FChart); }

namespace {

// The slot of `_kind`'s class, filled with a copy of `_kind` when empty.
template <typename T>
bool AdoptInto(std::unique_ptr<T>& _slot, const TGIS_ParamsVector& _kind,
               TGIS_ParamsSectionVector* _section, TGIS_ParamsVector*& _result) {
  const auto* kind = dynamic_cast<const T*>(&_kind);
  if (!kind) return false;
  if (!_slot) {
    _slot.reset(static_cast<T*>(kind->CreateCopy().release()));
    _slot->SetParent(_section);
  }
  _result = _slot.get();
  return true;
}

}  // namespace

TGIS_ParamsVector& TGIS_ParamsSectionVector::HeldLike(const TGIS_ParamsVector& _kind) {
  TGIS_ParamsVector* result = nullptr;
  // A shape's own section holds no renderer until a write reaches one through the shape; it then
  // keeps the written copy instead of dropping it.
  if (AdoptInto(FRender, _kind, this, result) || AdoptInto(FLine, _kind, this, result) ||
      AdoptInto(FArea, _kind, this, result) || AdoptInto(FMarker, _kind, this, result) ||
      AdoptInto(FLabels, _kind, this, result) || AdoptInto(FChart, _kind, this, result))
    return *result;
  // Only the concrete kinds above are ever held; any other object writes to itself.
  return const_cast<TGIS_ParamsVector&>(_kind);
}

void TGIS_ParamsSectionVector::SetQuery(const std::string& _value) {
  if (_value == FQuery) return;
  FQueryObj.reset();
  FQuery = _value;
  if (!_value.empty()) FQueryObj = styling::CompileQuery(_value);
  Touch();
}

TGIS_ParamsSectionVector& TGIS_ParamsSectionVector::GetWriteTarget() {
  styling::StyledShape* shape = Shape();
  if (!shape) return *this;
  // A layer section may still carry a shape that already has a section of its own.
  if (shape->LocalParams()) return shape->OwnParams() ? *shape->OwnParams() : *this;
  auto own = std::make_unique<TGIS_ParamsSectionVector>();
  own->SetShape(shape);
  own->CopyValues(this);
  TGIS_ParamsSectionVector& result = *own;
  shape->SetParamsInternal(std::move(own));
  return result;
}

template <typename T>
void TGIS_ParamsSectionVector::StoreOnTarget(T TGIS_ParamsSectionVector::*_field, const T& _value) {
  TGIS_ParamsSectionVector& target = GetWriteTarget();
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isnan(_value) && !std::isnan(target.*_field) && target.*_field == _value) return;
  } else {
    if (target.*_field == _value) return;
  }
  target.*_field = _value;
  target.Touch();
}

void TGIS_ParamsSectionVector::SetScaleZ(double _value) {
  GetWriteTarget().TGIS_ParamsSection::SetScaleZ(_value);
}

void TGIS_ParamsSectionVector::SetFalseZ(double _value) {
  GetWriteTarget().TGIS_ParamsSection::SetFalseZ(_value);
}

void TGIS_ParamsSectionVector::SetScaleM(double _value) {
  StoreOnTarget(&TGIS_ParamsSectionVector::FScaleM, _value);
}

double TGIS_ParamsSectionVector::FalseM() const {
  return GisShapeDrivenOffset(FFalseM, FFalseMEx, Shape());
}

void TGIS_ParamsSectionVector::SetFalseM(double _value) {
  StoreOnTarget(&TGIS_ParamsSectionVector::FFalseM, _value);
}

void TGIS_ParamsSectionVector::SetGround(TGIS_3DGroundType _value) {
  StoreOnTarget(&TGIS_ParamsSectionVector::FGround, _value);
}

void TGIS_ParamsSectionVector::SetBasement(TGIS_3DBasementType _value) {
  StoreOnTarget(&TGIS_ParamsSectionVector::FBasement, _value);
}

void TGIS_ParamsSectionVector::Assign(const TGIS_ParamsAbstract* _source) {
  GetWriteTarget().CopyValues(_source);
}

namespace {

// The parameter object `_source` holds, or nil (a new object's values) when it has none yet.
template <typename T>
void CopyHeld(T& _target, const std::unique_ptr<T>& _source) {
  _target.CopyValues(_source.get());
}

}  // namespace

void TGIS_ParamsSectionVector::CopyValues(const TGIS_ParamsAbstract* _source) {
  // Defaults are made only for a nil source: every shape with symbology of its own passes here.
  std::optional<TGIS_ParamsSectionVector> defaults;
  if (!_source) defaults.emplace();
  const TGIS_ParamsAbstract* from = _source ? _source : &*defaults;
  const auto* source = dynamic_cast<const TGIS_ParamsSectionVector*>(from);
  // An object that neither side holds yet stays unmade: made when first asked for, it has a new
  // object's values, which is what copying from nothing gives.
  const auto copyHeld = [this](auto& _slot, const auto& _sourceSlot) {
    if (_slot || _sourceSlot) CopyHeld(Held(_slot), _sourceSlot);
  };
  if (source) {
    // A shape's own section never carries a query or a renderer of its own.
    if (!Shape()) {
      SetQuery(source->FQuery);
      CopyHeld(Render(), source->FRender);
    }
    copyHeld(FLine, source->FLine);
    copyHeld(FArea, source->FArea);
    copyHeld(FMarker, source->FMarker);
    copyHeld(FLabels, source->FLabels);
    copyHeld(FChart, source->FChart);
    FScaleM = source->FScaleM;
    FFalseM = source->FalseM();
    FGround = source->FGround;
    FBasement = source->FBasement;
    FFalseMEx.Assign(&source->FFalseMEx);
  }
  TGIS_ParamsSection::Assign(from);
}

void TGIS_ParamsSectionVector::LoadFromIni(TGIS_Ini& _ini) {
  RunLoadingPass(_ini, [&] {
    AddReader("Query", T_readString([this](const std::string& v) { SetQuery(v); }, Query()));
    AddReader("FalseM", T_readFloat([this](double v) { SetFalseM(v); }, FalseM()));
    AddReader("ScaleM", T_readFloat([this](double v) { SetScaleM(v); }, ScaleM()));
    AddReader("Ground", T_readGround([this](TGIS_3DGroundType v) { SetGround(v); }, Ground()));
    AddReader("Basement",
              T_readBasement([this](TGIS_3DBasementType v) { SetBasement(v); }, Basement()));
    AddFieldReaders(_ini, "FalseMEx", FFalseMEx);
    TGIS_ParamsSection::LoadFromIni(_ini);
    Render().LoadFromIni(_ini);
    Line().LoadFromIni(_ini);
    Area().LoadFromIni(_ini);
    Marker().LoadFromIni(_ini);
    Labels().LoadFromIni(_ini);
    Chart().LoadFromIni(_ini);
  });
}

void TGIS_ParamsSectionVector::SaveToIni(TGIS_Ini& _ini) {
  TGIS_ParamsSection::SaveToIni(_ini);
  // Later sections start from section 0 when loaded, so they store their differences from it;
  // a value equal to the built-in default would otherwise come back as section 0's.
  const TGIS_ParamsSectionVector fresh;
  const auto* root =
      ParamsList() ? dynamic_cast<const TGIS_ParamsSectionVector*>(ParamsList()->Root()) : nullptr;
  const TGIS_ParamsSectionVector& def = (root && root != this) ? *root : fresh;
  _ini.WriteString("Query", Query(), def.Query());
  _ini.WriteFloat("ScaleM", ScaleM(), def.ScaleM());
  _ini.WriteFloat("FalseM", FalseM(), def.FalseM());
  _ini.WriteGround("Ground", Ground(), def.Ground());
  _ini.WriteBasement("Basement", Basement(), def.Basement());
  FFalseMEx.WriteToIni(_ini, "FalseMEx", &def.FFalseMEx);
  Render().SaveToIni(_ini);
  Line().SaveToIni(_ini);
  Area().SaveToIni(_ini);
  Marker().SaveToIni(_ini);
  Labels().SaveToIni(_ini);
  Chart().SaveToIni(_ini);
}
