/*
 * Stores the display settings of a raster layer, normalises them on the way in, and copies, loads
 * and saves them. Scalar setters funnel into Store, which skips an equal value and otherwise
 * writes the field and calls Touch; the zone lists call Touch through callbacks of their own.
 * Loading registers one reader per scalar key, each ending in a setter, and handles the zone lists
 * directly through the kZones table. Saving walks the same keys and table against a baseline taken
 * from section 0 or from a new object.
 */
#include "styling/params_pixel.h"

#include <algorithm>
#include <cmath>

#include "styling/ini_accessor.h"
#include "styling/params_list.h"
#include "styling/params_section_pixel.h"
#include "styling/style_readers.h"

namespace {

// For doubles this overload is chosen over the template. A NaN equals nothing, itself included, so
// setting GridNoValue to NaN twice counts as a change both times and calls Touch twice.
bool SameValue(double _a, double _b) { return !std::isnan(_a) && !std::isnan(_b) && _a == _b; }
template <typename T>
bool SameValue(const T& _a, const T& _b) {
  return _a == _b;
}

// Pairs an INI key with the accessor of its list. The accessors are not const, which is why the
// baseline objects in SaveToIni are not const either.
struct ZoneKey {
  const char* key;
  styling::ZoneList& (TGIS_ParamsPixel::*list)();
};

// LoadFromIni and SaveToIni both loop over this table, so a list added here is read and written
// under the same key. Assign does not use it and names each list itself.
constexpr ZoneKey kZones[] = {
    {"Pixel.TransparentZone", &TGIS_ParamsPixel::TransparentZones},
    {"Pixel.GrayMapZone", &TGIS_ParamsPixel::GrayMapZones},
    {"Pixel.RedMapZone", &TGIS_ParamsPixel::RedMapZones},
    {"Pixel.GreenMapZone", &TGIS_ParamsPixel::GreenMapZones},
    {"Pixel.BlueMapZone", &TGIS_ParamsPixel::BlueMapZones},
    {"Pixel.FullRGBMapZone", &TGIS_ParamsPixel::FullRGBMapZones},
    {"Pixel.AltitudeMapZone", &TGIS_ParamsPixel::AltitudeMapZones},
};

}  // namespace

TGIS_ParamsPixel::TGIS_ParamsPixel() = default;

std::unique_ptr<TGIS_ParamsAbstract> TGIS_ParamsPixel::CreateNew() const {
  return std::make_unique<TGIS_ParamsPixel>();
}

// The given value decides whether anything changes; what is stored is its normalised form.
template <typename T>
void TGIS_ParamsPixel::Store(T& _field, T _given, T _normalised) {
  // The comparison uses the value before normalising. With FRed at 100, SetRed(150) finds 150
  // different from 100, stores the clamped 100 again and still calls Touch; SetRed(100) returns at
  // once.
  if (SameValue(_field, _given)) return;
  _field = _normalised;
  Touch();
}

void TGIS_ParamsPixel::StoreBand(int32_t& _field, int32_t _value) {
  // Any negative band collapses to -1, so -7 is stored as -1, while 0 stays a separate value.
  Store(_field, _value, _value < 0 ? -1 : _value);
}

void TGIS_ParamsPixel::StoreAdjustment(int32_t& _field, int32_t _value) {
  // Both ends of the range are allowed values: -100 and 100 pass unchanged, and 130 becomes 100.
  Store(_field, _value, std::clamp(_value, -100, 100));
}

// A page has no -1 state as the bands do: every negative number ends up as 0, the same as the
// initial value.
void TGIS_ParamsPixel::SetPage(int32_t _value) { Store(FPage, _value, _value < 0 ? 0 : _value); }
void TGIS_ParamsPixel::SetRedBand(int32_t _value) { StoreBand(FRedBand, _value); }
void TGIS_ParamsPixel::SetGreenBand(int32_t _value) { StoreBand(FGreenBand, _value); }
void TGIS_ParamsPixel::SetBlueBand(int32_t _value) { StoreBand(FBlueBand, _value); }
void TGIS_ParamsPixel::SetAlphaBand(int32_t _value) { StoreBand(FAlphaBand, _value); }
void TGIS_ParamsPixel::SetGridBand(int32_t _value) { StoreBand(FGridBand, _value); }
void TGIS_ParamsPixel::SetGridNoValue(double _value) { Store(FGridNoValue, _value, _value); }
void TGIS_ParamsPixel::SetGridShadow(bool _value) { Store(FGridShadow, _value, _value); }
void TGIS_ParamsPixel::SetRed(int32_t _value) { StoreAdjustment(FRed, _value); }
void TGIS_ParamsPixel::SetGreen(int32_t _value) { StoreAdjustment(FGreen, _value); }
void TGIS_ParamsPixel::SetBlue(int32_t _value) { StoreAdjustment(FBlue, _value); }
void TGIS_ParamsPixel::SetBrightness(int32_t _value) { StoreAdjustment(FBrightness, _value); }
void TGIS_ParamsPixel::SetContrast(int32_t _value) { StoreAdjustment(FContrast, _value); }
void TGIS_ParamsPixel::SetInversion(bool _value) { Store(FInversion, _value, _value); }
void TGIS_ParamsPixel::SetGrayScale(bool _value) { Store(FGrayScale, _value, _value); }
void TGIS_ParamsPixel::SetHistogram(bool _value) { Store(FHistogram, _value, _value); }
void TGIS_ParamsPixel::SetHistogramPath(const std::string& _value) {
  Store(FHistogramPath, _value, _value);
}

void TGIS_ParamsPixel::Assign(const TGIS_ParamsAbstract* _source) {
  const TGIS_ParamsPixel defaults;
  // A null source is replaced by the local defaults object, so the result is a reset. A source of
  // another class makes the cast yield null, and then none of the fields below change.
  const auto* source = dynamic_cast<const TGIS_ParamsPixel*>(_source ? _source : &defaults);
  if (source) {
    // Fields are written directly and not through the setters: the source already holds normalised
    // values, and no Touch is made for each scalar.
    FPage = source->FPage;
    FRedBand = source->FRedBand;
    FGreenBand = source->FGreenBand;
    FBlueBand = source->FBlueBand;
    FAlphaBand = source->FAlphaBand;
    FGridBand = source->FGridBand;
    FGridNoValue = source->FGridNoValue;
    FGridShadow = source->FGridShadow;
    FRed = source->FRed;
    FGreen = source->FGreen;
    FBlue = source->FBlue;
    FBrightness = source->FBrightness;
    FContrast = source->FContrast;
    FInversion = source->FInversion;
    FGrayScale = source->FGrayScale;
    FHistogram = source->FHistogram;
    FHistogramPath = source->FHistogramPath;
    // Lists are refilled from the source's strings, so each keeps its own callback, which is bound
    // to this object and not to the source.
    FTransparentZones.Assign(source->FTransparentZones.Strings());
    FGrayMapZones.Assign(source->FGrayMapZones.Strings());
    FRedMapZones.Assign(source->FRedMapZones.Strings());
    FGreenMapZones.Assign(source->FGreenMapZones.Strings());
    FBlueMapZones.Assign(source->FBlueMapZones.Strings());
    FFullRGBMapZones.Assign(source->FFullRGBMapZones.Strings());
    FAltitudeMapZones.Assign(source->FAltitudeMapZones.Strings());
  }
  // The base class receives the caller's pointer as it came, null included, and not the local
  // defaults.
  TGIS_ParamsAbstract::Assign(_source);
}

void TGIS_ParamsPixel::LoadFromIni(TGIS_Ini& _ini) {
  RunLoadingPass(_ini, [&] {
    AddReader("Pixel.Page", T_readInteger([this](int32_t v) { SetPage(v); }, Page()));
    AddReader("Pixel.RedBand", T_readInteger([this](int32_t v) { SetRedBand(v); }, RedBand()));
    AddReader("Pixel.GreenBand",
              T_readInteger([this](int32_t v) { SetGreenBand(v); }, GreenBand()));
    AddReader("Pixel.BlueBand", T_readInteger([this](int32_t v) { SetBlueBand(v); }, BlueBand()));
    AddReader("Pixel.AlphaBand",
              T_readInteger([this](int32_t v) { SetAlphaBand(v); }, AlphaBand()));
    AddReader("Pixel.GridBand", T_readInteger([this](int32_t v) { SetGridBand(v); }, GridBand()));
    AddReader("Pixel.GridNoValue",
              T_readFloat([this](double v) { SetGridNoValue(v); }, GridNoValue()));
    AddReader("Pixel.GridShadow",
              T_readBoolean([this](bool v) { SetGridShadow(v); }, GridShadow()));
    AddReader("Pixel.Red", T_readInteger([this](int32_t v) { SetRed(v); }, Red()));
    AddReader("Pixel.Green", T_readInteger([this](int32_t v) { SetGreen(v); }, Green()));
    AddReader("Pixel.Blue", T_readInteger([this](int32_t v) { SetBlue(v); }, Blue()));
    AddReader("Pixel.Brightness",
              T_readInteger([this](int32_t v) { SetBrightness(v); }, Brightness()));
    AddReader("Pixel.Contrast", T_readInteger([this](int32_t v) { SetContrast(v); }, Contrast()));
    AddReader("Pixel.Inversion", T_readBoolean([this](bool v) { SetInversion(v); }, Inversion()));
    AddReader("Pixel.GrayScale", T_readBoolean([this](bool v) { SetGrayScale(v); }, GrayScale()));
    AddReader("Pixel.Histogram", T_readBoolean([this](bool v) { SetHistogram(v); }, Histogram()));
    AddReader("Pixel.HistogramPath",
              T_readString([this](const std::string& v) { SetHistogramPath(v); }, HistogramPath()));
    for (const ZoneKey& zone : kZones) {
      // Starting from the current strings gives ReadZone the present list to work on. Assign is
      // called only when the result differs, so an unchanged list is not rebuilt.
      std::vector<std::string> entries = (this->*zone.list)().Strings();
      _ini.ReadZone(zone.key, entries);
      if (entries != (this->*zone.list)().Strings()) (this->*zone.list)().Assign(entries);
    }
  });
}

void TGIS_ParamsPixel::SaveToIni(TGIS_Ini& _ini) {
  // The list comes from the parent when there is one, otherwise from this object. An empty list,
  // or a first section that is not a pixel section, leaves rootSection null and the baseline falls
  // to a new object.
  TGIS_ParamsList* list = Parent() ? Parent()->ParamsList() : ParamsList();
  auto* rootSection = list && list->Count() > 0
                          ? dynamic_cast<TGIS_ParamsSectionPixel*>(&list->getItem(0))
                          : nullptr;
  TGIS_ParamsPixel* root = rootSection ? &rootSection->Pixel() : nullptr;
  TGIS_ParamsPixel fresh;
  // When this object is section 0's own, comparing it with itself would show no differences at
  // all, so a new object takes its place.
  TGIS_ParamsPixel& def = (root && root != this) ? *root : fresh;

  _ini.WriteInteger("Pixel.Page", FPage, def.FPage);
  _ini.WriteInteger("Pixel.RedBand", FRedBand, def.FRedBand);
  _ini.WriteInteger("Pixel.GreenBand", FGreenBand, def.FGreenBand);
  _ini.WriteInteger("Pixel.BlueBand", FBlueBand, def.FBlueBand);
  _ini.WriteInteger("Pixel.AlphaBand", FAlphaBand, def.FAlphaBand);
  _ini.WriteInteger("Pixel.GridBand", FGridBand, def.FGridBand);
  _ini.WriteFloat("Pixel.GridNoValue", FGridNoValue, def.FGridNoValue);
  _ini.WriteBoolean("Pixel.GridShadow", FGridShadow, def.FGridShadow);
  _ini.WriteInteger("Pixel.Red", FRed, def.FRed);
  _ini.WriteInteger("Pixel.Green", FGreen, def.FGreen);
  _ini.WriteInteger("Pixel.Blue", FBlue, def.FBlue);
  _ini.WriteInteger("Pixel.Brightness", FBrightness, def.FBrightness);
  _ini.WriteInteger("Pixel.Contrast", FContrast, def.FContrast);
  _ini.WriteBoolean("Pixel.Inversion", FInversion, def.FInversion);
  _ini.WriteBoolean("Pixel.GrayScale", FGrayScale, def.FGrayScale);
  _ini.WriteBoolean("Pixel.Histogram", FHistogram, def.FHistogram);
  _ini.WriteString("Pixel.HistogramPath", FHistogramPath, def.FHistogramPath);
  // A later section loads over section 0's lists: an empty list has to say so.
  for (const ZoneKey& zone : kZones)
    _ini.WriteZone(zone.key, (this->*zone.list)().Strings(), (def.*zone.list)().Strings());
}
