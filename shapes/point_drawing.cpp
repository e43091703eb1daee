/*
 * Draws point and multipoint shapes by mapping each point to a pixel and handing it to a marker
 * drawing. A single point can also be thinned out against the last marker its layer drew, a
 * position that all points of the layer share.
 */
#include <cstdlib>
#include <memory>
#include <optional>

#include "foundation/silent_abort.h"
#include "shapes/draw_context.h"
#include "shapes/marker_style_drawing.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "styling/params_marker.h"
#include "viewer/viewer.h"

void TGIS_ShapePoint::Draw() {
  if (IsHidden() || IsDeleted() || IsEmpty()) return;
  TGIS_Viewer* viewer = Viewer();
  if (!viewer || !viewer->Canvas()) return;
  TGIS_GDI& canvas = *viewer->Canvas();
  // Set up before the later returns and the EAbort, so the handles are released on each of those
  // ways out.
  const shapes::OnScopeExit release([&] { canvas.ReleaseHandles(); });
  const TGIS_ParamsMarker& marker = Params().Marker();
  if (marker.Size() == 0) return;
  if (viewer->Zoom() <= 0) throw EAbort();
  const std::optional<TPoint> at = shapes::ScreenMappingOf(*viewer).ToPixel(GetPoint(0, 0));
  if (!at) return;

  shapes::ShapeLayer* layer = Layer();
  const bool thinning = layer && layer->smartSizePointsDrawing;
  // With s = 4 and the last marker at (100, 100), a point at (103, 102) is skipped, but one at
  // (104, 100) is drawn. Both distances must be below s. The subtraction is done in long long so
  // that far-apart pixels cannot overflow.
  if (thinning) {
    const long long s = viewer->TwipsToPixels(marker.SmartSize());
    if (std::llabs(static_cast<long long>(layer->oldMarkerPointX) - at->X) < s &&
        std::llabs(static_cast<long long>(layer->oldMarkerPointY) - at->Y) < s)
      return;
  }
  shapes::MarkerStyleDrawing(*this, *viewer, canvas, marker).At(*at);
  // Only a drawn marker moves the reference position; a skipped one must not, or a dense row of
  // points could vanish after its first.
  if (thinning) {
    layer->oldMarkerPointX = at->X;
    layer->oldMarkerPointY = at->Y;
  }
}

void TGIS_ShapeMultiPoint::Draw() {
  if (IsHidden() || IsDeleted() || IsEmpty()) return;
  TGIS_Viewer* viewer = Viewer();
  if (!viewer || !viewer->Canvas()) return;
  TGIS_GDI& canvas = *viewer->Canvas();
  // Declared before the release guard, so it still exists when the guard's action resets it.
  std::unique_ptr<TGIS_Shape> clipped;
  const shapes::OnScopeExit release([&] {
    clipped.reset();
    canvas.ReleaseHandles();
  });
  const TGIS_Shape* copy = GetDrawShape(0, clipped);
  if (!copy) return;
  const TGIS_ParamsMarker& marker = Params().Marker();
  if (marker.Size() == 0) return;
  if (viewer->Zoom() <= 0) throw EAbort();
  const shapes::ScreenMapping mapping = shapes::ScreenMappingOf(*viewer);
  shapes::MarkerStyleDrawing markers(*this, *viewer, canvas, marker);
  for (int i = 0; i < copy->GetPartSize(0); ++i) {
    const std::optional<TPoint> at = mapping.ToPixel(copy->GetPoint(0, i));
    if (at) markers.At(*at);
  }
}
