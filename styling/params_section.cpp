/*
 * Keeps the section's plain values and moves them between callers, other sections and an ini. The
 * setters share one template that picks the object to write to, skips equal values and calls Touch
 * on a change. Loading feeds what it reads through those setters, with the current values as
 * defaults, and then puts the ranges in order. Copying writes the fields directly instead. Saving
 * measures the values against the list's root section or a newly made one.
 */
#include "styling/params_section.h"

#include <cmath>
#include <utility>

#include "foundation/code_page.h"
#include "styling/ini_accessor.h"
#include "styling/params_list.h"
#include "styling/params_section_vector.h"
#include "styling/style_readers.h"
#include "styling/style_value_texts.h"
#include "styling/styled_layer.h"
#include "styling/styled_shape.h"

namespace {

// Ranges whose bounds lie beyond this are unbounded.
constexpr double kUnboundedFrom = 8.5e307;

bool SameValue(double _a, double _b) { return _a == _b; }  // a NaN never is the same
bool SameValue(const std::string& _a, const std::string& _b) { return _a == _b; }
bool SameValue(bool _a, bool _b) { return _a == _b; }

}  // namespace

template <typename T>
void TGIS_ParamsSection::Store(T TGIS_ParamsSection::*_field, const T& _value) {
  // A shape's section (one outside a layer's list) that shapes share, or shared until the
  // served shape wrote to it, is never written: the write goes to the shape's own copy.
  TGIS_ParamsSection* target = this;
  if (FShape && !ParamsList() && FShape->LocalParams())
    if (TGIS_ParamsSection* own = FShape->OwnParams()) target = own;
  // The comparison uses the target chosen above, since this section may hold a different value
  // from the shape's own copy. Equal values return before Touch; a NaN never compares equal, so it
  // is stored and touched every time.
  if (SameValue(target->*_field, _value)) return;
  target->*_field = _value;
  target->Touch();
}

int32_t TGIS_ParamsSection::CodePage() const {
  const styling::StyledLayer* layer = ParamsList() ? ParamsList()->Layer() : nullptr;
  return layer ? layer->CodePage() : GisSystemCodePage();
}

int32_t TGIS_ParamsSection::OutCodePage() const {
  const styling::StyledLayer* layer = ParamsList() ? ParamsList()->Layer() : nullptr;
  return layer ? layer->OutCodePage() : GisSystemCodePage();
}

double TGIS_ParamsSection::FalseZ() const {
  return GisShapeDrivenOffset(FFalseZ, FFalseZEx, FShape);
}

void TGIS_ParamsSection::SetStyle(const std::string& _value) {
  Store(&TGIS_ParamsSection::FStyle, _value);
}
void TGIS_ParamsSection::SetVisible(bool _value) { Store(&TGIS_ParamsSection::FVisible, _value); }
void TGIS_ParamsSection::SetMinZoom(double _value) { Store(&TGIS_ParamsSection::FMinZoom, _value); }
void TGIS_ParamsSection::SetMaxZoom(double _value) { Store(&TGIS_ParamsSection::FMaxZoom, _value); }
void TGIS_ParamsSection::SetMinScale(double _value) {
  Store(&TGIS_ParamsSection::FMinScale, _value);
}
void TGIS_ParamsSection::SetMaxScale(double _value) {
  Store(&TGIS_ParamsSection::FMaxScale, _value);
}
void TGIS_ParamsSection::SetLegend(const std::string& _value) {
  Store(&TGIS_ParamsSection::FLegend, _value);
}
// The vector section overrides this setter and the next to find or make the shape's own section
// first, then runs these bodies on it. The setters above have only Store to redirect them.
void TGIS_ParamsSection::SetScaleZ(double _value) { Store(&TGIS_ParamsSection::FScaleZ, _value); }
void TGIS_ParamsSection::SetFalseZ(double _value) { Store(&TGIS_ParamsSection::FFalseZ, _value); }

std::unique_ptr<TGIS_ParamsAbstract> TGIS_ParamsSection::CreateNew() const {
  return std::make_unique<TGIS_ParamsSection>();
}

void TGIS_ParamsSection::Assign(const TGIS_ParamsAbstract* _source) {
  const TGIS_ParamsSection defaults;
  // A source of an unrelated class gives nil here: the section values then stay as they are and
  // only the base class handles it.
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
    // Takes the effective offset, so a number that the source draws from its shape's field becomes
    // this section's plain offset, next to the copied field link.
    FFalseZ = source->FalseZ();
    FFalseZEx.Assign(&source->FFalseZEx);
  }
  TGIS_ParamsAbstract::Assign(_source);
}

void TGIS_ParamsSection::CollectFieldLinks(std::vector<TGIS_ParamsField*>& _links) {
  // Derived sections call this first and then append their own links.
  _links.push_back(&FFalseZEx);
}

void TGIS_ParamsSection::LoadFromIni(TGIS_Ini& _ini) {
  // Opens the pass that ApplyReaders ends on both ways out, so a failed read still closes it
  // before the exception travels on.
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
    // Must come before the swap test: with a minimum of 1000, a stored maximum of 1e31 becomes
    // 1.7e308 here and the pair stays in order.
    if (FMaxScale > 1e30) SetMaxScale(kNoUpperBound);
    // Compares magnitudes, so 500 and 20 become 20 and 500. The swap bypasses the setters, which
    // is why Touch is called by hand.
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
  // The root must not be compared with itself, or it would show no differences to store.
  const TGIS_ParamsSection& def = (root && root != this) ? *root : builtIn;

  _ini.WriteString("Style", FStyle, def.FStyle);
  _ini.WriteBoolean("Visible", FVisible, !FVisible);
  _ini.WriteFloat("MinScale", 0, 0);
  _ini.WriteFloat("MaxScale", kNoUpperBound, kNoUpperBound);
  _ini.WriteFloat("MinZoom", 0, 0);
  _ini.WriteFloat("MaxZoom", kNoUpperBound, kNoUpperBound);
  // A scale range, or else a zoom range, is stored with its bounds when it is set. Whatever else
  // a reload would not give back is stored too: section 0's zoom range beside its scale range,
  // and a later section's range that differs from section 0's (an unset one included), since a
  // later section is loaded over section 0's values.
  const bool later = &def != &builtIn;
  // A maximum of 1.7e308 is not below 8.5e307 and counts as unset, while 0 to 5000 is set through
  // its upper bound alone.
  const bool scaleSet = FMinScale != 0 || FMaxScale < kUnboundedFrom;
  const bool zoomSet = FMinZoom != 0 || FMaxZoom < kUnboundedFrom;
  const bool scaleDiffers =
      later && (!SameValue(FMinScale, def.FMinScale) || !SameValue(FMaxScale, def.FMaxScale));
  const bool zoomDiffers =
      later && (!SameValue(FMinZoom, def.FMinZoom) || !SameValue(FMaxZoom, def.FMaxZoom));
  const auto store = [&](const char* _key, double _value) {
    _ini.WriteRaw(_key, GisFloatToText(_value), std::string());  // never empty: always stored
  };
  if (scaleSet || zoomSet || scaleDiffers) {
    store("MinScale", FMinScale);
    store("MaxScale", FMaxScale);
  }
  // Take a later section whose zoom range, 5 to 20, equals section 0's: with a scale range set as
  // well, neither test holds and no zoom bounds are stored; without one, the first test holds and
  // both are.
  if ((zoomSet && !scaleSet) || (later ? zoomDiffers : zoomSet)) {
    store("MinZoom", FMinZoom);
    store("MaxZoom", FMaxZoom);
  }
  _ini.WriteString("Legend", FLegend, def.FLegend);
  _ini.WriteFloat("ScaleZ", FScaleZ, def.FScaleZ);
  _ini.WriteFloat("FalseZ", FalseZ(), def.FalseZ());
  FFalseZEx.WriteToIni(_ini, "FalseZEx", &def.FFalseZEx);
}
