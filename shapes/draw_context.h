#pragma once

#include <utility>

#include "drawing/gis_gdi.h"
#include "drawing/saturated_pixel.h"
#include "foundation/point.h"
#include "shapes/draw_buffers.h"
#include "styling/style_bitmap.h"

class TGIS_Bitmap;
class TGIS_Viewer;

namespace shapes {

// The viewer's present mapping of map units to pixels, print shift included.
ScreenMapping ScreenMappingOf(const TGIS_Viewer& _viewer);

using drawing::SaturatedPixel;

// The unrounded pixel position of a map point, for anchoring fill patterns.
TGIS_Point ScreenPosition(const ScreenMapping& _mapping, const TGIS_Point& _ptg);

// Lends the viewer's scratch buffers to one shape's drawing and hands them back, capacity kept,
// when the drawing ends, so that a redraw allocates once for all its shapes.
class BorrowedDrawBuffers {
 public:
  explicit BorrowedDrawBuffers(TGIS_Viewer& _viewer);
  ~BorrowedDrawBuffers();
  BorrowedDrawBuffers(const BorrowedDrawBuffers&) = delete;
  BorrowedDrawBuffers& operator=(const BorrowedDrawBuffers&) = delete;

  DrawBuffers& operator*() { return buffers; }
  DrawBuffers* operator->() { return &buffers; }

 private:
  TGIS_Viewer& viewer;
  DrawBuffers buffers;
};

// Runs a clean-up when the scope ends, also when an exception passes.
template <typename Action>
class OnScopeExit {
 public:
  explicit OnScopeExit(Action _action) : action(std::move(_action)) {}
  ~OnScopeExit() { action(); }
  OnScopeExit(const OnScopeExit&) = delete;
  OnScopeExit& operator=(const OnScopeExit&) = delete;

 private:
  Action action;
};

// The number by which the label area tells the layers' labels apart.
int LayerIdentity(const void* _layer);

// The device reads style pictures but takes them unqualified.
TBitmap* DeviceBitmap(const TGIS_Bitmap* _bitmap);

// Anchors a pattern (8 x 8 cell) or a picture (its own size) at the pixel `_anchor`, so that
// the fill does not move when the shape is clipped differently; nothing for a solid or clear
// brush without a picture.
void SetPatternOrigin(TGIS_GDI& _device, TBrushStyle _pattern,
                      const styling::StyleBitmap& _bitmap, const TGIS_Point& _anchor);

// The pixel tolerance of a selection outline: 0 for outline-only selection, else a quarter of
// the selection width limited by a tenth of the shape's visible size, at least 2.
int SelectionTolerance(const TGIS_Viewer& _viewer, const TGIS_Extent& _shapeExtent);

}  // namespace shapes
