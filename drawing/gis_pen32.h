#pragma once

#include "drawing/gis_pen.h"
#include "platform/gdi/logical_objects.h"

// The pen of the aliased back end: native pens for a device context.
class TGIS_Pen32 : public TGIS_Pen {
 public:
  // Selects the plain pen (colour, width, style) and the pen mix into the context.
  platform::gdi::HPEN SelectPen(HDC _dc);
  // Selects the geometric pen (logical brush, end cap, join) and the pen mix.
  platform::gdi::HPEN SelectPenEx(HDC _dc);

 private:
  platform::gdi::HPEN Select(HDC dc, bool ex);
  platform::gdi::HPEN MakeExtended() const;

  platform::gdi::HPEN FHandle;
};
