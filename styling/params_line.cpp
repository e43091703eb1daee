/*
 * Fills, copies, loads and saves the style values of lines. Width() and SymbolRotate() evaluate a
 * stored number through its field link, and the other values declared by this class are used as
 * stored. LoadFromIni registers readers that pass what they read to the setters, and SaveToIni
 * writes the same keys against a reference style. Both leave the fill, outline and closing keys to
 * base class helpers under the "Line" prefix, so a key changed in one method must be changed in
 * the other.
 */
#include "styling/params_line.h"

#include "styling/ini_accessor.h"
#include "styling/params_section_vector.h"
#include "styling/style_readers.h"

TGIS_ParamsLine::TGIS_ParamsLine() {
  // Runs after the base constructor and replaces its colour and outline width for lines. The
  // line's own width of 1 comes from the member's initializer.
  FColor = 0x010101;
  FOutlineWidth = 0;
}

std::unique_ptr<TGIS_ParamsAbstract> TGIS_ParamsLine::CreateNew() const {
  return std::make_unique<TGIS_ParamsLine>();
}

void TGIS_ParamsLine::CopyValues(const TGIS_ParamsAbstract* _source) {
  std::unique_ptr<TGIS_ParamsLine> defaults;
  const auto* source = SourceOrDefaults(_source, defaults);
  if (source) {
    FStyle = source->FStyle;
    // Takes the width in effect for the source's shape. With FWidth 1 and a link that yields 6,
    // the copy stores 6 and keeps the link.
    FWidth = source->Width();
    FWidthEx.Assign(&source->FWidthEx);
    // Copies the pointer only, so both styles share one symbol object.
    FSymbol = source->FSymbol;
    FSymbolGap = source->FSymbolGap;
    FSymbolRotate = source->SymbolRotate();
    FSymbolRotateEx.Assign(&source->FSymbolRotateEx);
    FOutlineStyleEx = source->FOutlineStyleEx;
  }
  TGIS_ParamsFeature::CopyValues(_source ? _source : defaults.get());
}

void TGIS_ParamsLine::CollectFieldLinks(std::vector<TGIS_ParamsField*>& _links) {
  TGIS_ParamsFeature::CollectFieldLinks(_links);
  _links.insert(_links.end(), {&FWidthEx, &FSymbolRotateEx});
}

void TGIS_ParamsLine::LoadFromIni(TGIS_Ini& _ini) {
  if (LoadedIntoWriteTarget(_ini)) return;
  RunLoadingPass(_ini, [&] {
    AddReader("Line.Style", T_readPen([this](TPenStyle v) { SetStyle(v); }, Style()));
    AddReader("Line.Width", T_readInteger([this](int32_t v) { SetWidth(v); }, Width()));
    AddFieldReaders(_ini, "Line.WidthEx", FWidthEx);
    RegisterFillReaders(_ini, "Line");
    AddReader("Line.Symbol", T_readSymbol([this](const auto& v) { SetSymbol(v); }, Symbol()));
    AddReader("Line.SymbolGap", T_readInteger([this](int32_t v) { SetSymbolGap(v); }, SymbolGap()));
    AddReader("Line.SymbolRotate",
              T_readFloat([this](double v) { SetSymbolRotate(v); }, SymbolRotate()));
    AddFieldReaders(_ini, "Line.SymbolRotateEx", FSymbolRotateEx);
    RegisterOutlineReaders(_ini, "Line");
    // This text is loaded and saved like the other keys, so it does pass through a settings file.
    AddReader(
        "Line.OutlineStyleEx",
        T_readString([this](const std::string& v) { SetOutlineStyleEx(v); }, OutlineStyleEx()));
    RegisterClosingReaders("Line");
  });
}

void TGIS_ParamsLine::SaveToIni(TGIS_Ini& _ini) {
  TGIS_ParamsSectionVector* root = GetRoot();
  const TGIS_ParamsLine* rootLine = root ? &root->Line() : nullptr;
  const TGIS_ParamsLine fresh;
  // A later section is measured against section 0, and section 0 against a new line style, because
  // it would never differ from itself.
  const TGIS_ParamsLine& def = (rootLine && rootLine != this) ? *rootLine : fresh;

  _ini.WritePen("Line.Style", Style(), def.Style());
  _ini.WriteInteger("Line.Width", Width(), def.Width());
  FWidthEx.WriteToIni(_ini, "Line.WidthEx", &def.FWidthEx);
  WriteFill(_ini, "Line", def);
  _ini.WriteSymbol("Line.Symbol", Symbol().get(), def.Symbol().get());
  _ini.WriteInteger("Line.SymbolGap", SymbolGap(), def.SymbolGap());
  _ini.WriteFloat("Line.SymbolRotate", SymbolRotate(), def.SymbolRotate());
  FSymbolRotateEx.WriteToIni(_ini, "Line.SymbolRotateEx", &def.FSymbolRotateEx);
  WriteOutline(_ini, "Line", def);
  _ini.WriteString("Line.OutlineStyleEx", OutlineStyleEx(), def.OutlineStyleEx());
  WriteClosing(_ini, "Line", def);
}
