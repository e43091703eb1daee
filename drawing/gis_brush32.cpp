/*
 * Caches a shared native brush and rebuilds it from the current settings only when missing or
 * marked changed.
 */
#include "drawing/gis_brush32.h"

platform::gdi::HBRUSH TGIS_Brush32::SelectBrush(HDC _dc) {
  if (!FHandle || FChanged) {
    FHandle = std::make_shared<const platform::gdi::BrushObject>(platform::gdi::BrushObject{
        {static_cast<std::uint32_t>(FStyle), GisColorToRGB(FColor), FHatch, FOpacity}});
  }
  if (_dc) _dc->SelectBrush(FHandle);
  FChanged = false;
  return FHandle;
}
