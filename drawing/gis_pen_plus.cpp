/*
 * Builds the antialiased pen from the shared pen state and caches it until the state changes or
 * the other kind is asked for. The plain pen uses colour and dashes, while the extended one draws
 * through the logical brush. The returned pointer belongs to this object and holds until a later
 * selection replaces or drops the pen.
 */
#include "drawing/gis_pen_plus.h"

#include <array>

#include "drawing/gdiplus_brush.h"
#include "drawing/gdiplus_image.h"

TGIS_PenPlus::~TGIS_PenPlus() = default;

void TGIS_PenPlus::ApplyCapsAndJoin(TGIS_GdipPen& pen) const {
  switch (FJoin) {
    case GIS_PEN_JOIN_BEVEL:
      pen.SetLineJoin(gisGdipLineJoinBevel);
      break;
    case GIS_PEN_JOIN_MITER:
      pen.SetLineJoin(gisGdipLineJoinMiter);
      break;
    default:
      pen.SetLineJoin(gisGdipLineJoinRound);
      break;
  }
  // Round is the fallback for cap values the switch does not list.
  int cap = gisGdipLineCapRound;
  switch (FEndCap) {
    case GIS_PEN_ENDCAP_SQUARE:
      cap = gisGdipLineCapSquare;
      break;
    case GIS_PEN_ENDCAP_FLAT:
      cap = gisGdipLineCapFlat;
      break;
    case 0xF00:
      cap = gisGdipLineCapAnchorMask;
      break;
    default:
      break;
  }
  pen.SetEndCap(cap);
  pen.SetStartCap(cap);
}

void TGIS_PenPlus::ApplyDashes(TGIS_GdipPen& pen) const {
  if (FStyle == psDot && FWidth <= 1) {
    static constexpr std::array<float, 2> kDots{2, 3};
    // Dash lengths count in pen widths, so at width 1 this gives two pixels on and three off.
    pen.SetDashPattern(kDots);
    return;
  }
  switch (FStyle) {
    case psDash:
      pen.SetDashStyle(gisGdipDashStyleDash);
      break;
    case psDot:
      pen.SetDashStyle(gisGdipDashStyleDot);
      break;
    case psDashDot:
      pen.SetDashStyle(gisGdipDashStyleDashDot);
      break;
    case psDashDotDot:
      pen.SetDashStyle(gisGdipDashStyleDashDotDot);
      break;
    default:
      pen.SetDashStyle(gisGdipDashStyleSolid);
      break;
  }
}

TGIS_GdipPen* TGIS_PenPlus::SelectPen() {
  if (FStyle == psClear || FWidth == 0) {
    // Dropping the pen forces a rebuild once the line is visible again.
    FPen.reset();
    return nullptr;
  }
  if (!FPen || FChanged || FExSelected) {
    auto pen = std::make_unique<TGIS_GdipPen>(GisPenNativeColor(FColor),
                                              static_cast<float>(FWidth), FOpacity);
    ApplyDashes(*pen);
    ApplyCapsAndJoin(*pen);
    FPen = std::move(pen);
    // Choosing the plain pen also resets the logical brush to solid in the current colour, so a
    // hatch or pattern must be set again before SelectPenEx.
    FLogBrush = ResetLogBrush();
  }
  FChanged = false;
  FExSelected = false;
  return FPen.get();
}

TGIS_GdipPen* TGIS_PenPlus::SelectPenEx() {
  if (FStyle == psClear || FWidth == 0 || FLogBrush.style == 1) {
    FPen.reset();
    return nullptr;
  }
  if (!FPen || FChanged || !FExSelected) {
    std::unique_ptr<TGIS_GdipPen> pen;
    const float width = static_cast<float>(FWidth);
    if (FLogBrush.style == 3) {
      TGIS_GdipBitmap pattern(static_cast<HBITMAP>(FLogBrush.hatch), std::uintptr_t{0});
      TGIS_GdipTextureBrush brush(&pattern);
      pen = std::make_unique<TGIS_GdipPen>(&brush, width);
    } else if (FLogBrush.style == 2) {
      // A hatch index above 5 falls back to horizontal lines.
      const auto hatch = FLogBrush.hatch <= 5 ? static_cast<TGIS_GdipHatchStyle>(FLogBrush.hatch)
                                              : gisGdipHatchStyleHorizontal;
      TGIS_GdipHatchBrush brush(hatch, GisPenNativeColor(FColor), clNone, FOpacity);
      pen = std::make_unique<TGIS_GdipPen>(&brush, width);
    } else {
      pen = std::make_unique<TGIS_GdipPen>(GisPenNativeColor(FLogBrush.color), width, FOpacity);
      // Dashes go with solid brushes; textured and hatched pens are left without a dash setting.
      ApplyDashes(*pen);
    }
    ApplyCapsAndJoin(*pen);
    // The old pen is replaced after the new one is complete, so an exception while building leaves
    // it in place.
    FPen = std::move(pen);
  }
  FChanged = false;
  FExSelected = true;
  return FPen.get();
}
