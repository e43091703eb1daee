/*
 * Marks a shape on screen: Flash blinks a restyled copy of it, DrawTrackingPoints dots its
 * vertices and Invalidate asks the viewer to repaint its extent. Flash switches between the looks
 * set by StyleA and StyleB and waits in FlashPause, which blocks the calling thread unless the
 * program has installed a wait of its own. Without a viewer all three do nothing.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>

#include "drawing/gis_brush.h"
#include "drawing/gis_pen.h"
#include "foundation/color_non_zero.h"
#include "foundation/silent_abort.h"
#include "shapes/draw_context.h"
#include "shapes/flash_wait.h"
#include "shapes/shape.h"
#include "styling/params_area.h"
#include "styling/params_line.h"
#include "styling/params_marker.h"
#include "styling/style_value_texts.h"
#include "viewer/viewer.h"

namespace {

constexpr int kMaxFlashes = 20;
constexpr int kMaxFlashDelay = 10000;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kYellow = 0x00FFFF;

shapes::FlashWait& InstalledWait() {
  static shapes::FlashWait wait;
  return wait;
}

// A size in the style encoding that draws at least `_pixels` pixels.
int32_t AtLeastPixels(const TGIS_Viewer& _viewer, int32_t _size, int _pixels) {
  // Negative sizes are pixels: with `_pixels` 3, a width that converts to 2 pixels becomes -3,
  // while one of 4 pixels is kept as it is. kGisRenderSize is a marker, not a measure, so it is
  // caught before the conversion.
  if (_size == kGisRenderSize || _viewer.TwipsToPixels(_size) < _pixels) return -_pixels;
  return _size;
}

template <typename Feature>
void Paint(Feature& _feature, std::uint32_t _color, std::uint32_t _outline) {
  _feature.SetColor(GisColorNonZero(_color));
  _feature.SetPattern(bsSolid);
  _feature.SetBitmap(nullptr);
  _feature.SetSymbol(nullptr);
  _feature.SetOutlineColor(GisColorNonZero(_outline));
}

// Sizes are only raised here, so a line already wide enough flashes at its own width.
void StyleA(TGIS_ParamsSectionVector& _style, const TGIS_Viewer& _viewer) {
  _style.Line().SetWidth(AtLeastPixels(_viewer, _style.Line().Width(), 3));
  Paint(_style.Line(), kRed, kYellow);
  Paint(_style.Area(), kRed, kYellow);
  _style.Marker().SetSize(AtLeastPixels(_viewer, _style.Marker().Size(), 5));
  Paint(_style.Marker(), kRed, kYellow);
}

// Swaps the two colours of StyleA. The line keeps the width StyleA gave it, while the marker gets
// a fixed size.
void StyleB(TGIS_ParamsSectionVector& _style) {
  Paint(_style.Line(), kYellow, kRed);
  Paint(_style.Area(), kYellow, kRed);
  Paint(_style.Marker(), kYellow, kRed);
  _style.Marker().SetSize(-8);
}

}  // namespace

namespace shapes {

void SetFlashWait(FlashWait _wait) { InstalledWait() = std::move(_wait); }

void FlashPause(int _milliseconds) {
  if (const FlashWait& wait = InstalledWait()) {
    wait(_milliseconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(_milliseconds));
}

}  // namespace shapes

void TGIS_Shape::Flash(int _times, int _delay) {
  TGIS_Viewer* viewer = Viewer();
  if (!viewer || viewer->IsLocked()) return;
  // The copy draws with a style of its own, so neither this shape nor its layer changes.
  std::unique_ptr<TGIS_Shape> copy = CreateCopy();
  if (!copy->LocalParams()) copy->SetLocalParams(true);
  // Only the upper end is capped: 50 flashes become 20, and a count of zero or less skips the loop
  // below.
  const int times = std::min(_times, kMaxFlashes);
  const int delay = std::min(_delay, kMaxFlashDelay);
  TGIS_ParamsSectionVector& style = copy->Params();
  const bool assigned = viewer->AssignCanvasEx();
  // Declared after the copy, so it runs while the copy still exists, on the early return and on an
  // error too. The canvas is released first, then the copy's area, carried through the layer's
  // transformation, the rotation and the projection, is invalidated.
  const shapes::OnScopeExit release([&] {
    viewer->ReleaseCanvas(assigned);
    TGIS_Extent area = copy->Extent();
    if (FLayer) area = FLayer->ProjectExtent(viewer->RotatedExtent(FLayer->TransformExtent(area, true)));
    viewer->InvalidateExtent(area, false);
  });
  style.Line().SetStyle(psSolid);
  style.Area().SetPattern(bsSolid);
  // A flash shows however small the shape is on screen.
  style.Line().SetSmartSize(0);
  style.Area().SetSmartSize(0);
  style.Marker().SetSmartSize(0);
  // Blinking makes sense only in a window; on another device the shape is drawn once in the first
  // look, whatever the count.
  if (viewer->Device() != gisDeviceWindow) {
    StyleA(style, *viewer);
    copy->Draw();
    return;
  }
  for (int i = 0; i < times; ++i) {
    StyleA(style, *viewer);
    copy->Draw();
    shapes::FlashPause(delay);
    StyleB(style);
    copy->Draw();
    shapes::FlashPause(delay);
  }
}

void TGIS_Shape::DrawTrackingPoints(const viewer::EditorSettings& _editor) {
  if (IsHidden() || IsDeleted() || IsEmpty()) return;
  TGIS_Viewer* viewer = Viewer();
  if (!viewer || !viewer->Canvas()) return;
  TGIS_GDI& canvas = *viewer->Canvas();
  const int r = viewer->TwipsToPixels(-3);
  const TGIS_EditorStyle& style = _editor.EditingPointsStyle.TrackingPoints;
  canvas.Brush()->Reset();
  canvas.Brush()->SetStyle(style.BrushStyle);
  canvas.Brush()->SetColor(style.BrushColor);
  canvas.Pen()->Reset();
  canvas.Pen()->SetStyle(style.PenStyle);
  canvas.Pen()->SetColor(style.PenColor);
  canvas.Pen()->SetWidth(style.PenWidth);
  if (viewer->Zoom() <= 0) throw EAbort();
  const shapes::ScreenMapping mapping = shapes::ScreenMappingOf(*viewer);
  const TGIS_Extent visible = viewer->VisibleExtent();
  // A start far off screen lets the first visible vertex pass the distance test below.
  TPoint last{-1000, -1000};
  for (int part = 0; part < GetNumParts(); ++part) {
    for (int pos = 0; pos < GetPartSize(part); ++pos) {
      double x = 0;
      double y = 0;
      GetPointEx(part, pos, x, y);
      if (!GisIsPointInsideExtent({x, y}, visible)) continue;
      const std::optional<TPoint> at = mapping.ToPixel({x, y});
      if (!at) continue;
      // Distance is the sum of both offsets, in 64 bits so that far pixels cannot overflow. With r
      // = 3, a vertex at (103, 102) after a dot at (100, 100) is 5 apart and skipped; (103, 103)
      // is 6 apart and drawn. `last` moves only with a drawn dot and carries over from part to
      // part.
      const long long apart = std::llabs(static_cast<long long>(at->X) - last.X) +
                              std::llabs(static_cast<long long>(at->Y) - last.Y);
      if (apart < 2LL * r) continue;
      canvas.Ellipse(at->X - r, at->Y - r, at->X + r, at->Y + r);
      last = *at;
    }
  }
}

void TGIS_Shape::Invalidate(bool _full) {
  if (IsEmpty()) return;
  if (TGIS_Viewer* viewer = Viewer()) viewer->InvalidateExtent(ProjectedExtent(), _full);
}
