/*
 * Builds a GDI+ brush of the kind FStyle selects and keeps it until the settings change; the
 * caller gets a borrowed pointer that a rebuild leaves dangling.
 */
#include "drawing/gis_brush_plus.h"

#include "drawing/gdiplus_image.h"

TGIS_BrushPlus::~TGIS_BrushPlus() = default;

TGIS_GdipBrush* TGIS_BrushPlus::SelectBrush() {
  // The changed mark is left as it is, so a later visible style still rebuilds.
  if (FStyle == 1) return nullptr;
  if (!FBrush || FChanged) {
    if (FStyle == 2) {
      const auto hatch = FHatch >= 1 && FHatch <= 5 ? static_cast<TGIS_GdipHatchStyle>(FHatch)
                                                    : gisGdipHatchStyleHorizontal;
      FBrush = std::make_unique<TGIS_GdipHatchBrush>(hatch, FColor, clNone, FOpacity);
    } else if (FStyle == 3) {
      const TGIS_GdipBitmap pattern(static_cast<HBITMAP>(FHatch), std::uintptr_t{0});
      FBrush = std::make_unique<TGIS_GdipTextureBrush>(&pattern);
    } else {
      FBrush = std::make_unique<TGIS_GdipSolidBrush>(FColor, FOpacity);
    }
  }
  FChanged = false;
  return FBrush.get();
}
