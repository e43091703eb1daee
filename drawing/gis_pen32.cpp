/*
 * Builds native pens from the pen state and selects them into a device context together with the
 * raster operation. One cached handle serves both the plain and the extended kind, so switching
 * between them rebuilds it, as does a change of state.
 */
#include "drawing/gis_pen32.h"

namespace gdi = platform::gdi;

gdi::HPEN TGIS_Pen32::SelectPen(HDC _dc) { return Select(_dc, false); }
gdi::HPEN TGIS_Pen32::SelectPenEx(HDC _dc) { return Select(_dc, true); }

gdi::HPEN TGIS_Pen32::MakeExtended() const {
  if (FLogBrush.style == gdi::kBrushNull || FWidth == 0) return gdi::NullPen();
  const TColor color = GisColorToRGB(GisPenNativeColor(FLogBrush.color));
  // A solid one-pixel line needs no geometric pen; cap and join are left out.
  if (FLogBrush.style == gdi::kBrushSolid && FStyle == psSolid && FWidth == 1) {
    return std::make_shared<const gdi::PenObject>(
        gdi::PenObject{gdi::kPenSolid, 1, color, {}, {}, FOpacity});
  }
  gdi::PenObject pen;
  pen.width = FWidth;
  pen.color = color;
  pen.brush = {FLogBrush.style, color, FLogBrush.hatch, FOpacity};
  pen.alpha = FOpacity;
  if (FStyle == psDot && FWidth <= 1) {
    // Dots of two pixels on and three off read better than the platform's one-pixel dots.
    pen.style = gdi::kPenGeometric | gdi::kPenUserStyle | FEndCap | FJoin;
    pen.dashes = {2, 3};
  } else {
    pen.style = gdi::kPenGeometric | FStyle | FEndCap | FJoin;
  }
  return std::make_shared<const gdi::PenObject>(std::move(pen));
}

gdi::HPEN TGIS_Pen32::Select(HDC dc, bool ex) {
  if (!FHandle || FChanged || FExSelected != ex) {
    if (ex) {
      FHandle = MakeExtended();
    } else {
      const TColor color = GisColorToRGB(GisPenNativeColor(FColor));
      FHandle = std::make_shared<const gdi::PenObject>(
          gdi::PenObject{FStyle, FWidth, color, {0, color, 0, FOpacity}, {}, FOpacity});
    }
  }
  // A null context still yields the handle, with nothing selected.
  if (dc) {
    dc->SelectPen(FHandle);
    // Set on each selection, even when the cached pen is reused.
    dc->SetRop2(Rop2Of(FMode));
  }
  FChanged = false;
  FExSelected = ex;
  return FHandle;
}
