#include "styling/params_section_vector.h"

#include <cmath>
#include <optional>
#include <type_traits>

#include "styling/ini_accessor.h"
#include "styling/params_area.h"
#include "styling/params_chart.h"
#include "styling/params_feature.h"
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

struct TGIS_ParamsSectionVector::HeldValues {
  std::shared_ptr<const TGIS_ParamsLine> Line;
  std::shared_ptr<const TGIS_ParamsArea> Area;
  std::shared_ptr<const TGIS_ParamsMarker> Marker;
  std::shared_ptr<const TGIS_ParamsLabel> Labels;
  std::shared_ptr<const TGIS_ParamsChart> Chart;

  // The values of T's objects; a renderer is never shared.
  template <typename T>
  const T* Of() const {
    if constexpr (std::is_same_v<T, TGIS_ParamsLine>) return Line.get();
    else if constexpr (std::is_same_v<T, TGIS_ParamsArea>) return Area.get();
    else if constexpr (std::is_same_v<T, TGIS_ParamsMarker>) return Marker.get();
    else if constexpr (std::is_same_v<T, TGIS_ParamsLabel>) return Labels.get();
    else if constexpr (std::is_same_v<T, TGIS_ParamsChart>) return Chart.get();
    else return nullptr;
  }
};

template <typename T>
T& TGIS_ParamsSectionVector::Held(std::unique_ptr<T>& _slot) {
  if (!_slot) {
    _slot = std::make_unique<T>();
    _slot->SetParent(this);
    if (const T* pending = FPending ? FPending->Of<T>() : nullptr) {
      // Making the object copied earlier changes none of the section's values.
      const int32_t serial = Serial();
      _slot->CopyValues(pending);
      RestoreSerial(serial);
    }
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

// Whether any value of the object is read from the served shape's field.
bool FollowsFields(const TGIS_ParamsVector& _params) {
  const auto named = [](const TGIS_ParamsField& _field) { return !_field.Field().empty(); };
  if (const auto* feature = dynamic_cast<const TGIS_ParamsFeature*>(&_params))
    if (named(feature->ColorEx()) || named(feature->OutlineWidthEx()) ||
        named(feature->OutlineColorEx()))
      return true;
  if (const auto* line = dynamic_cast<const TGIS_ParamsLine*>(&_params))
    return named(line->WidthEx()) || named(line->SymbolRotateEx());
  if (const auto* area = dynamic_cast<const TGIS_ParamsArea*>(&_params))
    return named(area->SymbolRotateEx());
  if (const auto* marker = dynamic_cast<const TGIS_ParamsMarker*>(&_params))
    return named(marker->SizeEx()) || named(marker->SymbolRotateEx());
  if (const auto* label = dynamic_cast<const TGIS_ParamsLabel*>(&_params))
    return named(label->PositionEx()) || named(label->FontColorEx()) || named(label->RotateEx());
  return false;
}

// A copy of the object made, or the values pending for it; nil when neither is there, and for
// an object whose values follow fields (copied at once, never shared).
template <typename T>
std::shared_ptr<const T> ShareOf(const std::unique_ptr<T>& _made, const T* _pending,
                                 const std::shared_ptr<const T>& _pendingShared) {
  if (!_made) return _pending ? _pendingShared : nullptr;
  if (FollowsFields(*_made)) return nullptr;
  auto copy = std::make_shared<T>();
  copy->CopyValues(_made.get());
  return copy;
}

}  // namespace

std::shared_ptr<const TGIS_ParamsSectionVector::HeldValues> TGIS_ParamsSectionVector::SharedHeld()
    const {
  if (FShared) return FShared;
  static const HeldValues kNone;
  const HeldValues& pending = FPending ? *FPending : kNone;
  auto values = std::make_shared<HeldValues>();
  values->Line = ShareOf(FLine, pending.Line.get(), pending.Line);
  values->Area = ShareOf(FArea, pending.Area.get(), pending.Area);
  values->Marker = ShareOf(FMarker, pending.Marker.get(), pending.Marker);
  values->Labels = ShareOf(FLabels, pending.Labels.get(), pending.Labels);
  values->Chart = ShareOf(FChart, pending.Chart.get(), pending.Chart);
  FShared = std::move(values);
  return FShared;
}

void TGIS_ParamsSectionVector::Touch() {
  FShared.reset();
  TGIS_ParamsSection::Touch();
}

TGIS_ParamsVector& TGIS_ParamsSectionVector::HeldLike(const TGIS_ParamsVector& _kind) {
  TGIS_ParamsVector* result = nullptr;
  // The slot of `_kind`'s class; when empty, it takes the values this section was copied with,
  // or else a copy of `_kind`.
  const auto adopt = [&](auto& _slot) {
    using T = typename std::decay_t<decltype(_slot)>::element_type;
    const auto* kind = dynamic_cast<const T*>(&_kind);
    if (!kind) return false;
    if (!_slot && FPending && FPending->Of<T>()) Held(_slot);
    if (!_slot) {
      _slot.reset(static_cast<T*>(kind->CreateCopy().release()));
      _slot->SetParent(this);
    }
    result = _slot.get();
    return true;
  };
  // A shape's own section holds no renderer until a write reaches one through the shape; it then
  // keeps the written copy instead of dropping it.
  if (adopt(FRender) || adopt(FLine) || adopt(FArea) || adopt(FMarker) || adopt(FLabels) ||
      adopt(FChart))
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

void TGIS_ParamsSectionVector::CopyValues(const TGIS_ParamsAbstract* _source) {
  // Defaults are made only for a nil source: every shape with symbology of its own passes here.
  std::optional<TGIS_ParamsSectionVector> defaults;
  if (!_source) defaults.emplace();
  const TGIS_ParamsAbstract* from = _source ? _source : &*defaults;
  const auto* source = dynamic_cast<const TGIS_ParamsSectionVector*>(from);
  if (source) {
    // A shape's own section never carries a query or a renderer of its own.
    if (!Shape()) {
      SetQuery(source->FQuery);
      Render().CopyValues(source->FRender.get());
    }
    std::shared_ptr<const HeldValues> shared = source->SharedHeld();
    FPending.reset();
    // An object made here takes the source's values now (nil: a new object's). One the source
    // holds with values read from the served shape is copied now, while it serves that shape.
    // Any other is made from the shared values when first asked for: an object that neither
    // side holds then has a new object's values, which is what copying from nothing gives.
    const auto copyHeld = [&](auto& _slot, const auto& _sourceSlot) {
      using T = typename std::decay_t<decltype(_slot)>::element_type;
      if (_slot) _slot->CopyValues(_sourceSlot ? _sourceSlot.get() : shared->Of<T>());
      else if (_sourceSlot && FollowsFields(*_sourceSlot)) Held(_slot).CopyValues(_sourceSlot.get());
    };
    copyHeld(FLine, source->FLine);
    copyHeld(FArea, source->FArea);
    copyHeld(FMarker, source->FMarker);
    copyHeld(FLabels, source->FLabels);
    copyHeld(FChart, source->FChart);
    FPending = std::move(shared);
    FScaleM = source->FScaleM;
    FFalseM = source->FalseM();
    FGround = source->FGround;
    FBasement = source->FBasement;
    FFalseMEx.Assign(&source->FFalseMEx);
  }
  TGIS_ParamsSection::Assign(from);
}

void TGIS_ParamsSectionVector::CollectFieldLinks(std::vector<TGIS_ParamsField*>& _links) {
  TGIS_ParamsSection::CollectFieldLinks(_links);
  _links.push_back(&FFalseMEx);
}

void TGIS_ParamsSectionVector::LoadFromIni(TGIS_Ini& _ini) {
  // Loading is writing: a section serving a shape loads into the shape's own.
  TGIS_ParamsSectionVector& target = GetWriteTarget();
  if (&target != this) {
    target.LoadFromIni(_ini);
    return;
  }
  RunLoadingPass(_ini, [&] {
    AddReader("Query", T_readString([this](const std::string& v) { SetQuery(v); }, Query()));
    AddReader("FalseM", T_readFloat([this](double v) { SetFalseM(v); }, FalseM()));
    AddReader("ScaleM", T_readFloat([this](double v) { SetScaleM(v); }, ScaleM()));
    AddReader("Ground", T_readGround([this](TGIS_3DGroundType v) { SetGround(v); }, Ground()));
    AddReader("Basement",
              T_readBasement([this](TGIS_3DBasementType v) { SetBasement(v); }, Basement()));
    AddFieldReaders(_ini, "FalseMEx", FFalseMEx);
    TGIS_ParamsSection::LoadFromIni(_ini);
    // An object the section has no keys for would read nothing: it stays as it is, or unmade
    // until first asked for (a project's layers mostly name one object, if any).
    const styling::SectionKeyGroups groups(_ini);
    if (groups.Names("Render")) Render().LoadFromIni(_ini);
    if (groups.Names("Line")) Line().LoadFromIni(_ini);
    if (groups.Names("Area")) Area().LoadFromIni(_ini);
    if (groups.Names("Marker")) Marker().LoadFromIni(_ini);
    if (groups.Names("Label")) Labels().LoadFromIni(_ini);
    if (groups.Names("Chart")) Chart().LoadFromIni(_ini);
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

template <typename T>
const T* TGIS_ParamsSectionVector::ValuesOf(const std::unique_ptr<T>& _slot) const {
  if (_slot) return _slot.get();
  return FPending ? FPending->Of<T>() : nullptr;
}

namespace {

// Two objects' values, nil standing for a new object's. Values pending from one source are the
// same values; objects made are compared value by value, so that a NaN never equals.
template <typename T>
bool SameHeld(const T* _a, bool _aMade, const T* _b, bool _bMade) {
  if (_a == _b && !_aMade && !_bMade) return true;
  static const T kNew;
  return (_a ? *_a : kNew).SameValues(_b ? *_b : kNew);
}

template <typename T>
std::size_t HeldHash(const T* _held) {
  static const std::size_t kNewHash = T().ValuesHash();
  return _held ? _held->ValuesHash() : kNewHash;
}

}  // namespace

// A new field must be compared in SameValues too, or shapes that look different share a section.
static_assert(sizeof(TGIS_ParamsSectionVector) == 328);

bool TGIS_ParamsSectionVector::SameValues(const TGIS_ParamsSectionVector& _other) const {
  if (!FQuery.empty() || !_other.FQuery.empty()) return false;
  return SameSectionValues(_other) && FGround == _other.FGround && FBasement == _other.FBasement &&
         FScaleM == _other.FScaleM && FFalseM == _other.FFalseM &&
         !FFalseMEx.IsDifferent(&_other.FFalseMEx) &&
         SameHeld(ValuesOf(FLine), !!FLine, _other.ValuesOf(_other.FLine), !!_other.FLine) &&
         SameHeld(ValuesOf(FArea), !!FArea, _other.ValuesOf(_other.FArea), !!_other.FArea) &&
         SameHeld(ValuesOf(FMarker), !!FMarker, _other.ValuesOf(_other.FMarker),
                  !!_other.FMarker) &&
         SameHeld(ValuesOf(FLabels), !!FLabels, _other.ValuesOf(_other.FLabels),
                  !!_other.FLabels) &&
         SameHeld(ValuesOf(FChart), !!FChart, _other.ValuesOf(_other.FChart), !!_other.FChart) &&
         SameHeld(FRender.get(), !!FRender, _other.FRender.get(), !!_other.FRender);
}

std::size_t TGIS_ParamsSectionVector::ValuesHash() const {
  std::size_t hash = SectionHash();
  for (const std::size_t held :
       {HeldHash(ValuesOf(FLine)), HeldHash(ValuesOf(FArea)), HeldHash(ValuesOf(FMarker)),
        HeldHash(ValuesOf(FLabels)), HeldHash(ValuesOf(FChart)), HeldHash(FRender.get())})
    hash = hash * 1099511628211ull ^ held;
  return hash;
}
