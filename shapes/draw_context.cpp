/*
 * Prepares what a shape's drawing needs from the viewer: a snapshot of its pixel mapping, its
 * scratch buffers on loan, a fill origin and a selection tolerance. ScreenPosition follows the
 * same formula as ScreenMapping::ToPixel but without truncating or saturating, and its result can
 * serve as the anchor for SetPatternOrigin.
 */
#include "shapes/draw_context.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "drawing/gis_bitmap.h"
#include "viewer/viewer.h"

namespace shapes {

namespace {

// Where `_position` falls within its cell of `_cell` pixels (negative left of or above the
// device, where the integral part rounds toward zero).
double CellOffset(double _position, int _cell) {
  return _position - std::trunc(_position / _cell) * _cell;
}

}  // namespace

ScreenMapping ScreenMappingOf(const TGIS_Viewer& _viewer) {
  ScreenMapping mapping;
  mapping.extentXMin = _viewer.Extent().XMin;
  mapping.extentYMax = _viewer.Extent().YMax;
  mapping.viewport = _viewer.Viewport();
  mapping.zoom = _viewer.Zoom();
  mapping.offset = {_viewer.ViewportOffset().X + _viewer.PrintShift().X,
                    _viewer.ViewportOffset().Y + _viewer.PrintShift().Y};
  return mapping;
}

TGIS_Point ScreenPosition(const ScreenMapping& _mapping, const TGIS_Point& _ptg) {
  return {(_ptg.X - _mapping.extentXMin - _mapping.viewport.X) * _mapping.zoom + _mapping.offset.X,
          (_mapping.extentYMax - _mapping.viewport.Y - _ptg.Y) * _mapping.zoom + _mapping.offset.Y};
}

// The buffers are moved, not copied: the viewer must outlive this object, and a second loan taken
// meanwhile would not get them.
BorrowedDrawBuffers::BorrowedDrawBuffers(TGIS_Viewer& _viewer) : viewer(_viewer) {
  buffers.points = std::move(viewer.DrawBuf);
  buffers.parts = std::move(viewer.PartsBuf);
  buffers.holes = std::move(viewer.HolesBuf);
}

BorrowedDrawBuffers::~BorrowedDrawBuffers() {
  viewer.DrawBuf = std::move(buffers.points);
  viewer.PartsBuf = std::move(buffers.parts);
  viewer.HolesBuf = std::move(buffers.holes);
}

int LayerIdentity(const void* _layer) {
  return static_cast<int>(std::hash<const void*>{}(_layer));
}

TBitmap* DeviceBitmap(const TGIS_Bitmap* _bitmap) {
  return const_cast<TGIS_Bitmap*>(_bitmap);
}

void SetPatternOrigin(TGIS_GDI& _device, TBrushStyle _pattern,
                      const styling::StyleBitmap& _bitmap, const TGIS_Point& _anchor) {
  int w = 0;
  int h = 0;
  const bool hatch = _pattern != bsSolid && _pattern != bsClear;
  if (hatch) {
    w = 8;
    h = 8;
  } else if (_bitmap.HasPixels()) {
    w = _bitmap.Width();
    h = _bitmap.Height();
  } else {
    return;
  }
  int ox = SaturatedPixel(std::nearbyint(CellOffset(_anchor.X, w)));
  const double oyRaw = CellOffset(_anchor.Y, h);
  // A hatch rounds its vertical offset while a picture cuts it: 2.6 gives 3 or 2.
  int oy = SaturatedPixel(hatch ? std::nearbyint(oyRaw) : std::trunc(oyRaw));
  // A negative offset goes one more cell back, which keeps the pattern's phase: anchor -3 with a
  // cell of 8 gives -3, then -11.
  if (_anchor.X < 0) ox -= w;
  if (_anchor.Y < 0) oy -= h;
  _device.SetBrushOrgEx(ox, oy);
}

int SelectionTolerance(const TGIS_Viewer& _viewer, const TGIS_Extent& _shapeExtent) {
  if (_viewer.SelectionOutlineOnly()) return 0;
  const int s = _viewer.TwipsToPixels(_viewer.SelectionWidth());
  const TGIS_Extent seen = GisExtentIntersection(_viewer.VisibleExtent(), _shapeExtent);
  const double visible =
      std::max(seen.XMax - seen.XMin, seen.YMax - seen.YMin) * _viewer.Zoom() / 10;
  // With a selection 40 pixels wide and 60 pixels of the shape in view, the limits are 10 and 6,
  // so the result is 6.
  return static_cast<int>(std::max(2.0, std::min(static_cast<double>(s / 4), visible)));
}

}  // namespace shapes
