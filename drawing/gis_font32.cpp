#include "drawing/gis_font32.h"

#include <algorithm>

#include "platform/gdi/font_catalogue.h"

namespace gdi = platform::gdi;

void TGIS_Font32::SaveState() {
  st = {FName, FStyle, FHeight, FOrientation, FCharset, FPixelsPerInch, FPitch};
}

bool TGIS_Font32::StateChanged() const {
  return st.Name != FName || st.Style != FStyle || st.Height != FHeight ||
         st.Orientation != FOrientation || st.Charset != FCharset ||
         st.PixelsPerInch != FPixelsPerInch || st.Pitch != FPitch;
}

gdi::HFONT TGIS_Font32::MakeFont() {
  SaveState();
  gdi::FontObject font;
  font.height = FHeight;
  font.escapement = FOrientation;
  font.orientation = FOrientation;
  font.weight = (FStyle & FontStyleBit(fsBold)) ? 700 : 400;
  font.italic = FStyle & FontStyleBit(fsItalic);
  font.underline = FStyle & FontStyleBit(fsUnderline);
  font.strike_out = FStyle & FontStyleBit(fsStrikeOut);
  font.face = gdi::SubstituteFace(FName);
  font.out_precision = FOrientation != 0 ? 7 : 0;
  font.quality = 3;
  font.pitch_and_family = FPitch == fpVariable ? 2 : FPitch == fpFixed ? 1 : 0;
  // A set the face does not offer becomes the last set it offers, so the text that is drawn is
  // the text the face can show. A face that is not installed is drawn in the default face, whose
  // sets count then: the font always reports a real set, never "default", which would let the
  // label layout guess a right-to-left reading.
  const std::vector<std::uint8_t> sets = gdi::FaceCharsets(font.face);
  if (!sets.empty() && std::find(sets.begin(), sets.end(), FCharset) == sets.end()) {
    FCharset = sets.back();
    st.Charset = FCharset;
  }
  font.charset = FCharset;
  return std::make_shared<const gdi::FontObject>(std::move(font));
}

gdi::HFONT TGIS_Font32::SelectFont(HDC _dc) {
  if (_dc == nullptr) return FHandle;
  if (!FHandle || (FChanged && StateChanged())) FHandle = MakeFont();
  _dc->SelectFont(FHandle);
  _dc->SetTextColor(GisColorToRGB(FColor));
  FChanged = false;
  return FHandle;
}
