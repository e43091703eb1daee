/*
 * Gives a marker style its starting values, copies it from another style and moves it to and from
 * an INI store. The marker's own fields are handled here, while fill, outline and closing keys go
 * through helpers inherited from the base class. Loading registers readers that store through the
 * setters; saving hands the writers each value beside a baseline, which is section 0's marker or a
 * new one.
 */
#include "styling/params_marker.h"

#include "styling/ini_accessor.h"
#include "styling/params_section_vector.h"
#include "styling/style_readers.h"

TGIS_ParamsMarker::TGIS_ParamsMarker() {
  // Both fields are inherited, so the marker's own defaults for them are set in the body; the
  // fresh baseline in SaveToIni depends on them too.
  FColor = 0x0000FF;
  FOutlineWidth = 0;
}

std::unique_ptr<TGIS_ParamsAbstract> TGIS_ParamsMarker::CreateNew() const {
  return std::make_unique<TGIS_ParamsMarker>();
}

void TGIS_ParamsMarker::CopyValues(const TGIS_ParamsAbstract* _source) {
  std::unique_ptr<TGIS_ParamsMarker> defaults;
  const auto* source = SourceOrDefaults(_source, defaults);
  if (source) {
    FStyle = source->FStyle;
    // Size() and SymbolRotate() resolve the field links, so the number copied is the one in effect
    // at the source rather than its raw field.
    FSize = source->Size();
    FSizeEx.Assign(&source->FSizeEx);
    FSymbol = source->FSymbol;
    FSymbolRotate = source->SymbolRotate();
    FSymbolRotateEx.Assign(&source->FSymbolRotateEx);
  }
  TGIS_ParamsFeature::CopyValues(_source ? _source : defaults.get());
}

void TGIS_ParamsMarker::CollectFieldLinks(std::vector<TGIS_ParamsField*>& _links) {
  TGIS_ParamsFeature::CollectFieldLinks(_links);
  _links.insert(_links.end(), {&FSymbolRotateEx, &FSizeEx});
}

void TGIS_ParamsMarker::LoadFromIni(TGIS_Ini& _ini) {
  if (LoadedIntoWriteTarget(_ini)) return;
  RunLoadingPass(_ini, [&] {
    AddReader("Marker.Style", T_readMarker([this](TGIS_MarkerStyle v) { SetStyle(v); }, Style()));
    AddReader("Marker.Size", T_readInteger([this](int32_t v) { SetSize(v); }, Size()));
    AddFieldReaders(_ini, "Marker.SizeEx", FSizeEx);
    RegisterFillReaders(_ini, "Marker");
    AddReader("Marker.Symbol", T_readSymbol([this](const auto& v) { SetSymbol(v); }, Symbol()));
    AddReader("Marker.SymbolRotate",
              T_readFloat([this](double v) { SetSymbolRotate(v); }, SymbolRotate()));
    AddFieldReaders(_ini, "Marker.SymbolRotateEx", FSymbolRotateEx);
    RegisterOutlineReaders(_ini, "Marker");
    RegisterClosingReaders("Marker");
  });
}

void TGIS_ParamsMarker::SaveToIni(TGIS_Ini& _ini) {
  TGIS_ParamsSectionVector* root = GetRoot();
  const TGIS_ParamsMarker* rootMarker = root ? &root->Marker() : nullptr;
  const TGIS_ParamsMarker fresh;
  // Section 0's marker would equal itself in every value, so it is measured against a new one,
  // whose Size is 100.
  const TGIS_ParamsMarker& def = (rootMarker && rootMarker != this) ? *rootMarker : fresh;

  _ini.WriteMarker("Marker.Style", Style(), def.Style());
  _ini.WriteInteger("Marker.Size", Size(), def.Size());
  FSizeEx.WriteToIni(_ini, "Marker.SizeEx", &def.FSizeEx);
  WriteFill(_ini, "Marker", def);
  _ini.WriteSymbol("Marker.Symbol", Symbol().get(), def.Symbol().get());
  _ini.WriteFloat("Marker.SymbolRotate", SymbolRotate(), def.SymbolRotate());
  FSymbolRotateEx.WriteToIni(_ini, "Marker.SymbolRotateEx", &def.FSymbolRotateEx);
  WriteOutline(_ini, "Marker", def);
  WriteClosing(_ini, "Marker", def);
}
