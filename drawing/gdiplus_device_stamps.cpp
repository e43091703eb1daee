#include "drawing/gdiplus_device.h"
#include "drawing/gdiplus_graphics.h"
#include "drawing/gdiplus_path.h"

// While a path is open, lines go into it instead of onto the image, which no picture stands for.

std::shared_ptr<const TGIS_GDIStamp> TGIS_GDIPlus::RecordStamp(const TRect& _bounds,
                                                               const std::function<void()>& _draw) {
  TGIS_GdipGraphics* g = graphicsPath ? nullptr : GetGraphics();
  return g != nullptr ? g->RecordStamp(_bounds, _draw) : nullptr;
}

bool TGIS_GDIPlus::DrawStamp(const TGIS_GDIStamp& _stamp, TPoint _by) {
  TGIS_GdipGraphics* g = graphicsPath ? nullptr : GetGraphics();
  return g != nullptr && g->DrawStamp(_stamp, _by);
}
