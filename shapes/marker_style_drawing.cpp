/*
 * Sets up a marker style once and then draws it at as many points as the caller passes to At. The
 * constructor either prepares the style's symbol or loads brush and pen into the canvas, and it
 * reads the selection state, so later changes to that state are not seen. At relies on this setup
 * still being in place on the canvas, and the destructor releases the symbol.
 */
#include "shapes/marker_style_drawing.h"

#include <cmath>

#include "drawing/gis_bitmap.h"
#include "shapes/draw_context.h"
#include "shapes/shape.h"
#include "styling/params_marker.h"
#include "styling/symbol_abstract.h"
#include "viewer/viewer.h"

namespace shapes {

namespace {

// Anchors a hatch or picture brush at the shape's top-left corner on screen, so that markers
// of one shape share one pattern grid.
void SetMarkerBrushOrigin(TGIS_GDI& _canvas, const TGIS_Shape& _shape,
                          const TGIS_ParamsMarker& _marker, const ScreenMapping& _mapping) {
  const styling::StyleBitmap& bitmap = _marker.HeldBitmap();
  const bool hatch = _marker.Pattern() != bsSolid && _marker.Pattern() != bsClear;
  if (!hatch && !bitmap) return;
  // Without pixels the cell is taken as 8 by 8, which also keeps the divisors below from being 0.
  const bool picture = bitmap.HasPixels();
  const int w = picture ? bitmap.Width() : 8;
  const int h = picture ? bitmap.Height() : 8;
  const TGIS_Extent e = _shape.ProjectedExtent();
  const TGIS_Point corner = ScreenPosition(_mapping, {e.XMin, e.YMax});
  // Only the remainder within one cell matters: a corner at x 103 with a width of 8 gives an
  // origin of 7.
  _canvas.SetBrushOrgEx(SaturatedPixel(std::nearbyint(corner.X)) % w, SaturatedPixel(std::nearbyint(corner.Y)) % h);
}

}  // namespace

MarkerStyleDrawing::MarkerStyleDrawing(const TGIS_Shape& _shape, TGIS_Viewer& _viewer,
                                       TGIS_GDI& _canvas, const TGIS_ParamsMarker& _marker)
    : canvas(_canvas), marker(_marker), symbolContext(_viewer) {
  sizePixels = _viewer.TwipsToPixels(marker.Size());
  if (_shape.IsSelected())
    selection = MarkerSelection{_viewer.TwipsToPixels(_viewer.SelectionWidth()),
                                _viewer.SelectionColor(), _viewer.SelectionOutlineOnly()};
  if (marker.Symbol()) {
    marker.Symbol()->Prepare(symbolContext, marker.Size(), marker.Color(), marker.OutlineColor(),
                             marker.SymbolRotate(), 0, gisLabelPositionMiddleCenter, true);
    return;
  }
  // The origin goes first because GDI applies it to brushes selected afterwards.
  SetMarkerBrushOrigin(canvas, _shape, marker, ScreenMappingOf(_viewer));
  canvas.SetFillBrush(marker.Color(), DeviceBitmap(marker.Bitmap()), marker.Pattern());
  canvas.SetOutlinePen(marker.OutlineColor(), marker.OutlineStyle(),
                       DeviceBitmap(marker.OutlineBitmap()), marker.OutlinePattern(),
                       _viewer.TwipsToPixels(marker.OutlineWidth()));
}

MarkerStyleDrawing::~MarkerStyleDrawing() {
  // Members outlive this body, so symbolContext is still valid while the symbol lets go of it.
  if (marker.Symbol()) marker.Symbol()->Unprepare();
}

void MarkerStyleDrawing::At(TPoint _at) {
  const MarkerSelection* frame = selection ? &*selection : nullptr;
  if (marker.Symbol()) {
    marker.Symbol()->Draw(_at.X, _at.Y);
    // The symbol has drawn the marker itself, so just the frame is asked for.
    if (frame) DrawMarker(canvas, marker.Style(), sizePixels, _at, true, frame);
    return;
  }
  DrawMarker(canvas, marker.Style(), sizePixels, _at, false, frame);
}

}  // namespace shapes
