/*
 * Holds a pixel region built from a rectangle, a path, a platform handle or another region. A
 * constructor given unusable input leaves no native region behind, after which GetBounds, GetHrgn
 * and XorEx record InvalidParameter. ReleaseHrgn records nothing, so the status of the call before
 * it stands.
 */
#include "drawing/gdiplus_region.h"

#include "drawing/gdiplus_conversions.h"
#include "drawing/gdiplus_path.h"

TGIS_GdipRegion::TGIS_GdipRegion(const TRect& _rect) {
  nativeRegion = platform::gdi::Region(QRegion(GisGdipRectI(_rect)));
  Record(TGIS_GdipStatus::Ok);
}

TGIS_GdipRegion::TGIS_GdipRegion(const TGIS_GdipGraphicsPath* _path) {
  const QPainterPath* path = _path ? _path->Native() : nullptr;
  if (!Record(path ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) return;
  // The path's fill rule goes along, since it decides whether overlapping figures are covered or
  // cut out.
  nativeRegion = platform::gdi::Region::FromPath(*path, path->fillRule() == Qt::WindingFill
                                                            ? platform::gdi::kWinding
                                                            : platform::gdi::kAlternate);
}

TGIS_GdipRegion::TGIS_GdipRegion(HRGN&& _hrgn) {
  if (!Record(_hrgn ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) return;
  nativeRegion = *_hrgn;
  _hrgn.reset();
}

TGIS_GdipRegion::TGIS_GdipRegion(const TGIS_GdipRegion* _rgn) {
  const platform::gdi::Region* source = _rgn ? _rgn->Native() : nullptr;
  if (!Record(source ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) return;
  nativeRegion = *source;
}

std::unique_ptr<TGIS_GdipRegion> TGIS_GdipRegion::Clone() const {
  // The result is never null: cloning a region that holds no native region gives another such
  // region, with InvalidParameter recorded in the clone.
  return std::make_unique<TGIS_GdipRegion>(this);
}

TRect TGIS_GdipRegion::GetBounds(const TGIS_GdipGraphics*) {
  if (!Record(nativeRegion ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) return {};
  return nativeRegion->Bounds();
}

HRGN TGIS_GdipRegion::GetHrgn(const TGIS_GdipGraphics*) {
  if (!Record(nativeRegion ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) {
    return nullptr;
  }
  return std::make_unique<platform::gdi::Region>(*nativeRegion);
}

void TGIS_GdipRegion::ReleaseHrgn(HRGN& _hrgn) { _hrgn.reset(); }

void TGIS_GdipRegion::XorEx(const TGIS_GdipRegion* _region) {
  const platform::gdi::Region* other = _region ? _region->Native() : nullptr;
  if (!Record(nativeRegion && other ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) {
    return;
  }
  // What remains is covered by exactly one of the two: pixels 0 to 9 with 5 to 14 give 0 to 4 and
  // 10 to 14.
  nativeRegion = nativeRegion->Xored(*other);
}
