#pragma once

#include <memory>

#include "drawing/gdiplus_font.h"
#include "drawing/gis_font.h"

// The font of the antialiased back end.
class TGIS_FontPlus : public TGIS_Font {
 public:
  explicit TGIS_FontPlus(int _pixelsPerInch) : TGIS_Font(_pixelsPerInch) { SaveState(); }
  ~TGIS_FontPlus() override;

  // The native font at the size in points times `_factor`; the factor counts only when the font
  // is made. A style the family lacks is replaced by the first it offers.
  TGIS_GdipFont* SelectFont(float _factor);

  void SaveState() override;
  bool StateChanged() const override;

 private:
  std::unique_ptr<TGIS_GdipFont> MakeFont(float factor, TFontStyles style) const;

  std::unique_ptr<TGIS_GdipFont> FFont;
  TGIS_FontState st;
};
