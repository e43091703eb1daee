/*
 * Gives an area style its starting values, its copying and its ini persistence. Copying, loading
 * and saving each handle the symbol values here and call TGIS_ParamsFeature for the fill, outline
 * and closing values. Loading registers readers whose callbacks go through the setters, while
 * copying assigns the fields directly.
 */
#include "styling/params_area.h"

#include "styling/ini_accessor.h"
#include "styling/params_section_vector.h"
#include "styling/style_readers.h"

// Sets just the two values that differ from the feature defaults: a grey fill instead of 0x010101
// and an outline width of 1 instead of 0.
TGIS_ParamsArea::TGIS_ParamsArea() {
  FColor = 0xC0C0C0;
  FOutlineWidth = 1;
}

std::unique_ptr<TGIS_ParamsAbstract> TGIS_ParamsArea::CreateNew() const {
  return std::make_unique<TGIS_ParamsArea>();
}

void TGIS_ParamsArea::CopyValues(const TGIS_ParamsAbstract* _source) {
  std::unique_ptr<TGIS_ParamsArea> defaults;
  const auto* source = SourceOrDefaults(_source, defaults);
  if (source) {
    FSymbol = source->FSymbol;
    FSymbolSize = source->FSymbolSize;
    FSymbolGap = source->FSymbolGap;
    // Read through the getter, so the copy stores the angle as resolved through the source's field
    // link; the link itself is copied next.
    FSymbolRotate = source->SymbolRotate();
    FSymbolRotateEx.Assign(&source->FSymbolRotateEx);
    FOutlineStyleEx = source->FOutlineStyleEx;
    FOutlineSymbol = source->FOutlineSymbol;
    FOutlineSymbolGap = source->FOutlineSymbolGap;
    FOutlineSymbolRotate = source->FOutlineSymbolRotate;
  }
  // The base receives the caller's source even if the cast above gave nil, so another kind of
  // feature style can still pass on the shared values.
  TGIS_ParamsFeature::CopyValues(_source ? _source : defaults.get());
}

void TGIS_ParamsArea::CollectFieldLinks(std::vector<TGIS_ParamsField*>& _links) {
  // The base links come first, which keeps this class's link in fourth place; the order has to
  // stay the same for every object of the class.
  TGIS_ParamsFeature::CollectFieldLinks(_links);
  _links.push_back(&FSymbolRotateEx);
}

void TGIS_ParamsArea::LoadFromIni(TGIS_Ini& _ini) {
  if (LoadedIntoWriteTarget(_ini)) return;
  RunLoadingPass(_ini, [&] {
    RegisterFillReaders(_ini, "Area");
    AddReader("Area.Symbol", T_readSymbol([this](const auto& v) { SetSymbol(v); }, Symbol()));
    AddReader("Area.SymbolSize",
              T_readInteger([this](int32_t v) { SetSymbolSize(v); }, SymbolSize()));
    AddReader("Area.SymbolGap", T_readInteger([this](int32_t v) { SetSymbolGap(v); }, SymbolGap()));
    AddReader("Area.SymbolRotate",
              T_readFloat([this](double v) { SetSymbolRotate(v); }, SymbolRotate()));
    AddFieldReaders(_ini, "Area.SymbolRotateEx", FSymbolRotateEx);
    RegisterOutlineReaders(_ini, "Area");
    AddReader(
        "Area.OutlineStyleEx",
        T_readString([this](const std::string& v) { SetOutlineStyleEx(v); }, OutlineStyleEx()));
    AddReader("Area.OutlineSymbol",
              T_readSymbol([this](const auto& v) { SetOutlineSymbol(v); }, OutlineSymbol()));
    // The key is shorter than the property name. SaveToIni spells it the same way, and a change on
    // one side alone would lose the value on reading back.
    AddReader("Area.OutlineGap",
              T_readInteger([this](int32_t v) { SetOutlineSymbolGap(v); }, OutlineSymbolGap()));
    AddReader("Area.OutlineRotate",
              T_readFloat([this](double v) { SetOutlineSymbolRotate(v); }, OutlineSymbolRotate()));
    RegisterClosingReaders("Area");
  });
}

void TGIS_ParamsArea::SaveToIni(TGIS_Ini& _ini) {
  TGIS_ParamsSectionVector* root = GetRoot();
  const TGIS_ParamsArea* rootArea = root ? &root->Area() : nullptr;
  const TGIS_ParamsArea fresh;
  // The root section's area serves as the baseline, so a section stores its differences from the
  // root. The root's own area would equal itself and store nothing, hence the fresh object there
  // and when there is no root.
  const TGIS_ParamsArea& def = (rootArea && rootArea != this) ? *rootArea : fresh;

  WriteFill(_ini, "Area", def);
  _ini.WriteSymbol("Area.Symbol", Symbol().get(), def.Symbol().get());
  _ini.WriteInteger("Area.SymbolSize", SymbolSize(), def.SymbolSize());
  _ini.WriteInteger("Area.SymbolGap", SymbolGap(), def.SymbolGap());
  _ini.WriteFloat("Area.SymbolRotate", SymbolRotate(), def.SymbolRotate());
  FSymbolRotateEx.WriteToIni(_ini, "Area.SymbolRotateEx", &def.FSymbolRotateEx);
  WriteOutline(_ini, "Area", def);
  _ini.WriteString("Area.OutlineStyleEx", OutlineStyleEx(), def.OutlineStyleEx());
  _ini.WriteSymbol("Area.OutlineSymbol", OutlineSymbol().get(), def.OutlineSymbol().get());
  _ini.WriteInteger("Area.OutlineGap", OutlineSymbolGap(), def.OutlineSymbolGap());
  _ini.WriteFloat("Area.OutlineRotate", OutlineSymbolRotate(), def.OutlineSymbolRotate());
  WriteClosing(_ini, "Area", def);
}
