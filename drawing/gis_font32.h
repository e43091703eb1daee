#pragma once

#include "drawing/gis_font.h"
#include "platform/gdi/logical_objects.h"

// The font of the aliased back end.
class TGIS_Font32 : public TGIS_Font {
 public:
  explicit TGIS_Font32(int _pixelsPerInch) : TGIS_Font(_pixelsPerInch) { SaveState(); }

  // Selects the native font into the context and sets the context's text colour. With no
  // context, only answers the present native font.
  platform::gdi::HFONT SelectFont(HDC _dc);

  void SaveState() override;
  bool StateChanged() const override;

 private:
  platform::gdi::HFONT MakeFont();

  platform::gdi::HFONT FHandle;
  TGIS_FontState st;
};
