/*
 * Fills, copies, loads and saves the style values of text labels. The members hold the style as it
 * was set, while Font() and Rotate() work out the value for the served shape from a stored value
 * and its field link. Loading registers one reader per key, with the current value as its default,
 * except for the font, which is read straight into FFont. Saving compares each value with a
 * reference style. Fill, frame and closing keys are left to base class helpers under the "Label"
 * prefix.
 */
#include "styling/params_label.h"

#include "foundation/color_non_zero.h"
#include "foundation/text_utils.h"
#include "styling/ini_accessor.h"
#include "styling/params_section_vector.h"
#include "styling/style_readers.h"

namespace {

// SetFont drops a font that matches in these seven attributes. An attribute added to TFont must be
// compared here too, or a change to it alone would be lost.
bool SameFont(const TFont& _a, const TFont& _b) {
  return _a.PixelsPerInch == _b.PixelsPerInch && _a.Charset == _b.Charset && _a.Color == _b.Color &&
         _a.Name == _b.Name && _a.Pitch == _b.Pitch && _a.Size == _b.Size && _a.Style == _b.Style;
}

}  // namespace

TGIS_ParamsLabel::TGIS_ParamsLabel() {
  FFont.Name = "Arial";
  FFont.Size = 8;
  FFont.Style = 0;
  FFont.Color = GisColorNonZero(0);
  FColor = 0x00FFFF;
  // With both styles clear, a new label has neither a filled box nor a frame. The box colour,
  // frame width and frame colour show only once another style is set.
  FPattern = bsClear;
  FOutlineStyle = psClear;
  FOutlineWidth = 1;
  FOutlineColor = 0x010101;
}

std::unique_ptr<TGIS_ParamsAbstract> TGIS_ParamsLabel::CreateNew() const {
  return std::make_unique<TGIS_ParamsLabel>();
}

void TGIS_ParamsLabel::SetField(const std::string& _value) {
  // The brackets come off before the value is stored, so "[NAME]" and "NAME" end up as the same
  // field name.
  Put(&TGIS_ParamsLabel::FField, GisStripBrackets(_value));
}

TFont TGIS_ParamsLabel::Font() const {
  // Only the copy gets the evaluated colour. Writing it to FFont would make one shape's colour the
  // fallback for the next shape.
  TFont font = FFont;
  font.Color = GetParamColor(FFont.Color, FFontColorEx);
  return font;
}

void TGIS_ParamsLabel::SetFont(const TFont& _value) {
  auto& target = static_cast<TGIS_ParamsLabel&>(GetWriteTarget());
  // The comparison and the store both use the write target, which may be another object than this
  // one. Returning early on an equal font keeps Touch from reporting a change that did not happen.
  if (SameFont(target.FFont, _value)) return;
  target.FFont = _value;
  target.FFont.Color = GisColorNonZero(_value.Color);
  target.Touch();
}

void TGIS_ParamsLabel::CopyValues(const TGIS_ParamsAbstract* _source) {
  std::unique_ptr<TGIS_ParamsLabel> defaults;
  const auto* source = SourceOrDefaults(_source, defaults);
  if (source) {
    FVisible = source->FVisible;
    FAllocator = source->FAllocator;
    FDuplicates = source->FDuplicates;
    FField = source->FField;
    FValue = source->FValue;
    FAlignment = source->FAlignment;
    FPosition = source->FPosition;
    FPositionEx.Assign(&source->FPositionEx);
    // Rotate() and Font() give evaluated values, and the link is copied beside them. If FRotate is
    // 10 but the source's shape yields 30, the copy stores 30 and falls back to it when it has no
    // shape.
    FRotate = source->Rotate();
    FRotateEx.Assign(&source->FRotateEx);
    FFont = source->Font();
    FFontColorEx.Assign(&source->FFontColorEx);
    FHeight = source->FHeight;
    FWidth = source->FWidth;
  }
  // The base part is copied from `_source` itself even when it gave no label style above. For nil
  // it comes from `defaults`, which is declared outside the block so that it still exists here.
  TGIS_ParamsFeature::CopyValues(_source ? _source : defaults.get());
}

void TGIS_ParamsLabel::CollectFieldLinks(std::vector<TGIS_ParamsField*>& _links) {
  TGIS_ParamsFeature::CollectFieldLinks(_links);
  // Holds each link this class declares, after those of the base class. A new TGIS_ParamsField
  // member must be added here as well as to the copy, load and save methods.
  _links.insert(_links.end(), {&FPositionEx, &FFontColorEx, &FRotateEx});
}

void TGIS_ParamsLabel::LoadFromIni(TGIS_Ini& _ini) {
  if (LoadedIntoWriteTarget(_ini)) return;
  RunLoadingPass(_ini, [&] {
    AddReader("Label.Visible", T_readBoolean([this](bool v) { SetVisible(v); }, Visible()));
    AddReader("Label.Allocator", T_readBoolean([this](bool v) { SetAllocator(v); }, Allocator()));
    AddReader("Label.Duplicates",
              T_readBoolean([this](bool v) { SetDuplicates(v); }, Duplicates()));
    AddReader("Label.Field", T_readString([this](const std::string& v) { SetField(v); }, Field()));
    AddReader("Label.Value", T_readString([this](const std::string& v) { SetValue(v); }, Value()));
    // The defaults are the members of FFont, not of Font(), so a key that is absent cannot turn a
    // shape's evaluated colour into the stored one.
    FFont.Name = _ini.ReadString("Label.Font.Name", FFont.Name);
    FFont.Size = _ini.ReadInteger("Label.Font.Size", FFont.Size);
    FFont.Style = _ini.ReadFontStyle("Label.Font.Style", FFont.Style);
    FFont.Color = _ini.ReadColor("Label.Font.Color", FFont.Color);
    AddFieldReaders(_ini, "Label.Font.ColorEx", FFontColorEx);
    AddReader("Label.Width", T_readInteger([this](int32_t v) { SetWidth(v); }, Width()));
    AddReader("Label.Height", T_readInteger([this](int32_t v) { SetHeight(v); }, Height()));
    AddReader("Label.Position",
              T_readPosition([this](TGIS_LabelPositions v) { SetPosition(v); }, Position()));
    AddFieldReaders(_ini, "Label.PositionEx", FPositionEx);
    AddReader("Label.Alignment",
              T_readAlignment([this](TGIS_LabelAlignment v) { SetAlignment(v); }, Alignment()));
    AddReader("Label.Rotate", T_readFloat([this](double v) { SetRotate(v); }, Rotate()));
    AddFieldReaders(_ini, "Label.RotateEx", FRotateEx);
    RegisterFillReaders(_ini, "Label");
    RegisterOutlineReaders(_ini, "Label");
    RegisterClosingReaders("Label");
  });
}

void TGIS_ParamsLabel::SaveToIni(TGIS_Ini& _ini) {
  TGIS_ParamsSectionVector* root = GetRoot();
  const TGIS_ParamsLabel* rootLabels = root ? &root->Labels() : nullptr;
  const TGIS_ParamsLabel fresh;
  // Section 0 compares with a new label style, since comparing with itself would show no
  // difference and lose its values. With a width of 3000 in section 0, a later section differs at
  // 2500, although 2500 is what a new label has.
  const TGIS_ParamsLabel& def = (rootLabels && rootLabels != this) ? *rootLabels : fresh;

  _ini.WriteBoolean("Label.Visible", Visible(), def.Visible());
  _ini.WriteBoolean("Label.Allocator", Allocator(), def.Allocator());
  _ini.WriteBoolean("Label.Duplicates", Duplicates(), def.Duplicates());
  _ini.WriteString("Label.Field", Field(), def.Field());
  _ini.WriteString("Label.Value", Value(), def.Value());
  const TFont font = Font();
  const TFont defFont = def.Font();
  _ini.WriteString("Label.Font.Name", font.Name, defFont.Name);
  _ini.WriteInteger("Label.Font.Size", font.Size, defFont.Size);
  _ini.WriteFontStyle("Label.Font.Style", font.Style, defFont.Style);
  _ini.WriteColor("Label.Font.Color", font.Color, defFont.Color);
  FFontColorEx.WriteToIni(_ini, "Label.Font.ColorEx", &def.FFontColorEx);
  _ini.WriteInteger("Label.Width", Width(), def.Width());
  _ini.WriteInteger("Label.Height", Height(), def.Height());
  _ini.WritePosition("Label.Position", Position(), def.Position());
  FPositionEx.WriteToIni(_ini, "Label.PositionEx", &def.FPositionEx);
  _ini.WriteAlignment("Label.Alignment", Alignment(), def.Alignment());
  _ini.WriteFloat("Label.Rotate", Rotate(), def.Rotate());
  FRotateEx.WriteToIni(_ini, "Label.RotateEx", &def.FRotateEx);
  WriteFill(_ini, "Label", def);
  WriteOutline(_ini, "Label", def);
  WriteClosing(_ini, "Label", def);
}
