#pragma once

#include <optional>

#include "drawing/gdiplus_object.h"
#include "drawing/vcl_types.h"

class TGIS_GdipGraphics;
class TGIS_GdipGraphicsPath;

// A GDI+ region, held as whole pixels. Regions are values: a copy is a new region.
class TGIS_GdipRegion : public TGIS_GdipObject {
 public:
  explicit TGIS_GdipRegion(const TRect& _rect);
  explicit TGIS_GdipRegion(const TGIS_GdipGraphicsPath* _path);
  // Takes the platform region over: the handle is empty afterwards.
  explicit TGIS_GdipRegion(HRGN&& _hrgn);
  explicit TGIS_GdipRegion(const TGIS_GdipRegion* _rgn);
  std::unique_ptr<TGIS_GdipRegion> Clone() const;

  TRect GetBounds(const TGIS_GdipGraphics* _g);
  // A new platform region for the caller, who gives it back with ReleaseHrgn.
  HRGN GetHrgn(const TGIS_GdipGraphics* _g);
  void ReleaseHrgn(HRGN& _hrgn);
  // This region becomes this exclusive-or the other.
  void XorEx(const TGIS_GdipRegion* _region);

  const platform::gdi::Region* Native() const { return nativeRegion ? &*nativeRegion : nullptr; }

 private:
  std::optional<platform::gdi::Region> nativeRegion;
};
