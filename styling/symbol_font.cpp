/*
 * Draws one font character as a symbol, taking face, character and style from the name once, in
 * the constructor. Measure then fits the font to the prepared size, stores the character's extent
 * and works out the rotation. Draw relies on that extent and on the sine and cosine to place the
 * text, so measuring has to come first. The canvas font is shared state: FitFont and
 * TurnDeviceFont write size and orientation to it, and Draw takes them as it finds them.
 */
#include "styling/symbol_font.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "drawing/gis_brush.h"
#include "drawing/gis_font.h"
#include "drawing/gis_gdi.h"
#include "drawing/gis_pen.h"
#include "foundation/tokenizer.h"
#include "foundation/utf8.h"
#include "styling/style_value_texts.h"
#include "styling/symbol_viewer.h"

namespace {

constexpr int kTextAlignBottom = 8;

// The UTF-16 units of a UTF-8 text.
std::u16string Utf16Units(const std::string& _text) {
  std::u16string units;
  foundation::ForEachCodePoint(_text, [&](char32_t cp) {
    if (cp > 0xFFFF) {
      // Code points above 0xFFFF become a surrogate pair: U+1F600 leaves 0xF600, which gives
      // 0xD83D and 0xDE00.
      cp -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(cp));
    }
  });
  return units;
}

// One character is itself; anything longer is a decimal code whose low 16 bits count, and a
// field that is no number gives code 0.
char16_t CharOfField(const std::string& _field) {
  const std::u16string units = Utf16Units(_field);
  // So "7" is the digit itself while "65" is the letter A. A character that needs two units is no
  // number either and ends as code 0.
  if (units.size() == 1) return units[0];
  int64_t code = 0;
  const char* end = _field.data() + _field.size();
  const auto [ptr, ec] = std::from_chars(_field.data(), end, code);
  if (ec != std::errc() || ptr != end) return 0;
  return static_cast<char16_t>(static_cast<uint64_t>(code) & 0xFFFF);
}

}  // namespace

TGIS_SymbolFont::TGIS_SymbolFont(const std::string& _name) : TGIS_SymbolAbstract(_name) {
  fntFont.Size = 8;
  TGIS_Tokenizer tokens;
  tokens.Execute(_name.empty() ? std::string("Arial:?") : _name, ":", true);
  const auto& fields = tokens.Result();
  if (!fields.empty()) fntFont.Name = fields[0];
  if (fields.size() > 1) fntChar = CharOfField(fields[1]);
  if (fields.size() > 2) {
    std::string styles;
    // The tokenizer split the styles at the colons, so they are joined with colons again before
    // being read as one text.
    for (size_t i = 2; i < fields.size(); ++i) styles += (i > 2 ? ":" : "") + fields[i];
    fntFont.Style = GisTextToFontStyle(styles, 0);
  }
}

std::string TGIS_SymbolFont::CharText() const {
  std::string text;
  foundation::AppendUtf8(text, fntChar);
  return text;
}

int32_t TGIS_SymbolFont::PointSize() const {
  if (symSize == 0 || !symViewer) return 0;
  // Twips are 1/1440 inch and points 1/72 inch, so 480 twips give 480 * 72 / 1440 = 24 points.
  const int32_t points =
      symViewer->PixelsToTwips(static_cast<int32_t>(std::trunc(symSize))) * 72 / 1440;
  return points > 2 ? points : 2;
}

void TGIS_SymbolFont::ApplyFont() {
  TGIS_Font* font = symCanvas->Font();
  font->SetName(fntFont.Name);
  font->SetStyle(fntFont.Style);
  font->SetSize(fntFont.Size);
}

bool TGIS_SymbolFont::FitFont() {
  const int32_t points = PointSize();
  if (symCanvas && points != 0) {
    fntFont.Size = points;
    ApplyFont();
  }
  // True does not promise a canvas: without one the size is left unset, which is why callers test
  // symCanvas again.
  return points != 0;
}

void TGIS_SymbolFont::TurnDeviceFont() {
  if (!symCanvas) return;
  // The orientation is in tenths of a degree and runs against symFullRot: a quarter turn of pi/2
  // becomes 3pi/2, hence 2700.
  double theta = -symFullRot;
  if (theta < 0) theta += 2 * std::numbers::pi;
  symCanvas->Font()->SetOrientation(
      static_cast<int>(std::nearbyint(theta * 180 / std::numbers::pi * 10)));
}

int32_t TGIS_SymbolFont::ExtentWidth() {
  if (!FitFont()) return 0;
  return symCanvas ? symCanvas->TextWidth(CharText()) : 1;
}

int32_t TGIS_SymbolFont::ExtentHeight() {
  if (!FitFont()) return 0;
  return symCanvas ? symCanvas->TextHeight(CharText()) : 1;
}

void TGIS_SymbolFont::Measure(bool _marker) {
  if (!FitFont()) {
    FWidth = 0;
    FHeight = 0;
  } else if (symCanvas) {
    const TSize extent = symCanvas->GetTextExtent(CharText());
    FWidth = extent.cx;
    FHeight = extent.cy;
  } else {
    FWidth = 1;
    FHeight = 1;
  }
  FSize = FWidth > FHeight ? FWidth : FHeight;
  // The base version is named outright because this class's own override would fit the font a
  // second time.
  TGIS_SymbolAbstract::CalcRotation(symAngle, _marker);
  TurnDeviceFont();
}

void TGIS_SymbolFont::CalcRotation(double _angle, bool _absolute) {
  TGIS_SymbolAbstract::CalcRotation(_angle, _absolute);
  FitFont();
  TurnDeviceFont();
}

void TGIS_SymbolFont::Draw(int32_t _x, int32_t _y) {
  if (symSize < 1 || !symCanvas) return;
  symCanvas->Brush()->SetStyle(bsClear);
  const int previousAlign = symCanvas->SetTextAlign(kTextAlignBottom);
  // The text hangs from its bottom left corner, so that corner is turned about the symbol's
  // centre. A 20 by 10 character at (100, 100) starts at (90, 105) unturned, and at (95, 90) when
  // the sine is 1.
  const int32_t halfW = -FWidth / 2;
  const int32_t halfH = FHeight / 2;
  const int32_t x =
      _x + static_cast<int32_t>(std::nearbyint(halfW * symCos - halfH * symSin)) + symOffset.X;
  const int32_t y =
      _y + static_cast<int32_t>(std::nearbyint(halfW * symSin + halfH * symCos)) + symOffset.Y;
  const std::string text = CharText();
  if (symColor1 != symColor2) {
    const TGIS_Device device = symViewer ? symViewer->Device() : gisDeviceUnknown;
    const int ppi = symCanvas->Font()->PixelsPerInch();
    // The halo grows with the resolution of printers and metafiles; on screen it is one pixel.
    const int rings = (device == gisDeviceDC || device == gisDeviceMetafile) ? ppi / 96 : 1;
    symCanvas->Font()->SetColor(symColor2);
    symCanvas->Pen()->SetColor(symColor2);
    for (int i = 1; i <= rings; ++i) {
      symCanvas->TextOut(x - i, y, text);
      symCanvas->TextOut(x + i, y, text);
      symCanvas->TextOut(x, y - i, text);
      symCanvas->TextOut(x, y + i, text);
      // The diagonal copies fill the corners of the halo, for this device kind alone.
      if (device == gisDeviceDC) {
        symCanvas->TextOut(x - i, y - i, text);
        symCanvas->TextOut(x + i, y + i, text);
        symCanvas->TextOut(x - i, y + i, text);
        symCanvas->TextOut(x + i, y - i, text);
      }
    }
  }
  // The character goes on last so that it covers the middle of the halo copies.
  symCanvas->Font()->SetColor(symColor1);
  symCanvas->TextOut(x, y, text);
  symCanvas->SetTextAlign(previousAlign);
}
