/*
 * Keeps a font's attributes as plain values, with the height in negative pixels and the size in
 * points worked out from it and the resolution. Setters for what shapes the native font return
 * early on an equal value and otherwise raise FChanged. A back end's SelectFont reads that flag
 * together with StateChanged to decide whether to rebuild its native font.
 */
#include "drawing/gis_font.h"

#include "drawing/mul_div.h"

namespace {
constexpr const char* kDefaultName = "MS Sans Serif";
}  // namespace

TGIS_Font::TGIS_Font(int _pixelsPerInch)
    : FName(kDefaultName),
      FCharset(1),
      FColor(clWindowText),
      FHeight(-GisMulDiv(8, _pixelsPerInch, 72)),
      FStyle(FontStyleBit(fsBold)),
      FPixelsPerInch(_pixelsPerInch) {
  Vcl();
  // Inside this constructor the call reaches the empty base version, so the back ends'
  // constructors call SaveState again.
  SaveState();
}

// The height and the resolution stay as they are.
void TGIS_Font::Reset() {
  FName = kDefaultName;
  FCharset = 1;
  FColor = clWindowText;
  FOrientation = 0;
  FStyle = FontStyleBit(fsBold);
  FPitch = fpDefault;
  FChanged = true;
}

void TGIS_Font::SetName(const std::string& _value) {
  if (_value.empty() || FName == _value) return;
  FName = _value;
  FChanged = true;
}

void TGIS_Font::SetCharset(TFontCharset _value) {
  if (FCharset == _value) return;
  FCharset = _value;
  FChanged = true;
}

void TGIS_Font::SetOrientation(int _value) {
  if (FOrientation == _value) return;
  FOrientation = _value;
  FChanged = true;
}

void TGIS_Font::SetStyle(TFontStyles _value) {
  if (FStyle == _value) return;
  FStyle = _value;
  FChanged = true;
}

void TGIS_Font::SetPitch(TFontPitch _value) {
  if (FPitch == _value) return;
  FPitch = _value;
  FChanged = true;
}

int TGIS_Font::Size() const { return -GisMulDiv(FHeight, 72, FPixelsPerInch); }

void TGIS_Font::SetSize(int _value) {
  const int h = GisMulDiv(_value, FPixelsPerInch, 72);
  if (-h == FHeight) return;
  FHeight = -h;
  FChanged = true;
}

void TGIS_Font::SetPixelsPerInch(int _value) {
  if (FPixelsPerInch == _value || _value <= 0) return;
  // Read before the resolution changes, since Size divides by it: height -16 at 96 is 12 points,
  // which at 192 becomes -32.
  const int size = Size();
  FPixelsPerInch = _value;
  FHeight = -GisMulDiv(size, _value, 72);
  FChanged = true;
}

void TGIS_Font::Assign(const TGIS_Font& _source) {
  SetName(_source.FName);
  // Passes points rather than pixels, so this font keeps its own resolution and derives its own
  // height.
  SetSize(_source.Size());
  SetCharset(_source.FCharset);
  SetColor(_source.FColor == 0 ? 0x010101 : _source.FColor);
  SetPitch(_source.FPitch);
  SetStyle(_source.FStyle);
  SetOrientation(_source.FOrientation);
}

void TGIS_Font::Assign(const TFont& _source) {
  SetName(_source.Name);
  SetSize(_source.Size);
  SetCharset(_source.Charset);
  SetColor(_source.Color == 0 ? 0x010101 : _source.Color);
  SetPitch(_source.Pitch);
  SetStyle(_source.Style);
  SetOrientation(_source.Orientation);
}

const TFont& TGIS_Font::Vcl() {
  FVcl.Name = FName;
  FVcl.Size = Size();
  FVcl.PixelsPerInch = FPixelsPerInch;
  FVcl.Charset = FCharset;
  FVcl.Color = FColor;
  FVcl.Pitch = FPitch;
  FVcl.Style = FStyle;
  FVcl.Orientation = FOrientation;
  return FVcl;
}
