/*
 * Makes the antialiased native font on demand and keeps it until an attribute differs from the
 * copy in st. SelectFont drives this: it saves the state, builds through MakeFont and may rewrite
 * the style to one the family offers. FChanged only prompts the comparison, and StateChanged
 * settles it.
 */
#include "drawing/gis_font_plus.h"

#include <array>

#include "drawing/mul_div.h"

TGIS_FontPlus::~TGIS_FontPlus() = default;

void TGIS_FontPlus::SaveState() {
  // Pitch is stored as a constant because StateChanged does not compare it: a new pitch alone
  // keeps the native font.
  st = {FName, FStyle, FHeight, FOrientation, FCharset, FPixelsPerInch, fpDefault};
}

bool TGIS_FontPlus::StateChanged() const {
  return st.Name != FName || st.Style != FStyle || st.Height != FHeight ||
         st.Orientation != FOrientation || st.Charset != FCharset ||
         st.PixelsPerInch != FPixelsPerInch;
}

std::unique_ptr<TGIS_GdipFont> TGIS_FontPlus::MakeFont(float factor, TFontStyles style) const {
  const float points = static_cast<float>(-GisMulDiv(FHeight, 72, FPixelsPerInch)) * factor;
  return std::make_unique<TGIS_GdipFont>(FName, points, style & 0x0F, gisGdipUnitPoint);
}

TGIS_GdipFont* TGIS_FontPlus::SelectFont(float _factor) {
  if (!FFont || (FChanged && StateChanged())) {
    SaveState();
    std::unique_ptr<TGIS_GdipFont> font = MakeFont(_factor, FStyle);
    if (font->lastResult == TGIS_GdipStatus::FontStyleNotFound) {
      static constexpr std::array<TFontStyles, 4> kFallbacks{
          0, FontStyleBit(fsBold), FontStyleBit(fsItalic),
          static_cast<TFontStyles>(FontStyleBit(fsBold) | FontStyleBit(fsItalic))};
      TGIS_GdipFontFamily* family = font->FontFamily();
      // Only the weight and slant fall back: underline and strikeout are drawn on any face.
      const auto faceBits = static_cast<TFontStyles>(FontStyleBit(fsBold) | FontStyleBit(fsItalic));
      for (TFontStyles candidate : kFallbacks) {
        if (family && family->IsStyleAvailable(candidate)) {
          // Bold with underline on a family offering only italic becomes italic with underline.
          FStyle = static_cast<TFontStyles>(candidate | (FStyle & ~faceBits));
          // The saved style must follow, or the next comparison would find a difference and
          // rebuild.
          st.Style = FStyle;
          break;
        }
      }
      font = MakeFont(_factor, FStyle);
    }
    FFont = std::move(font);
  }
  FChanged = false;
  return FFont.get();
}
