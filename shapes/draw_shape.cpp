/*
 * Decides what goes to the device: the shape itself when it lies inside the draw extent or,
 * outside modes 1 and 2, is small on screen; else a copy clipped to that extent. GetDrawShape and
 * IsOutsideDrawExtent take the extent from DrawExtentOf by the same mode numbers, except that mode
 * 3 is special to the point test.
 */
#include <memory>

#include "foundation/point.h"
#include "shapes/shape.h"
#include "viewer/viewer.h"

namespace {

// Shapes smaller than this on screen are drawn unclipped; larger ones are cut to the device
// with this margin, which keeps their coordinates far from the device's integer limits.
constexpr double kLargeShapePixels = 16000;

enum class DrawExtent { kInchAround, kVisible, kDevice };

TGIS_Extent Widened(const TGIS_Extent& _extent, double _dx, double _dy) {
  return {_extent.XMin - _dx, _extent.YMin - _dy, _extent.XMax + _dx, _extent.YMax + _dy};
}

TGIS_Extent DrawExtentOf(const TGIS_Viewer& _viewer, int _mode) {
  switch (_mode) {
    case 1: {
      // An inch is 1440 twips; dividing its pixels by the zoom gives map units, so 96 pixels at
      // zoom 2 widen each side by 48.
      const double margin = _viewer.TwipsToPixels(1440) / _viewer.Zoom();
      return Widened(_viewer.VisibleExtent(), margin, margin);
    }
    case 2:
      return _viewer.VisibleExtent();
    default: {
      TGIS_GDI* device = _viewer.Canvas();
      const TRect clip = device ? device->ClipRect() : _viewer.GetClipRect();
      const int margin = static_cast<int>(kLargeShapePixels);
      return _viewer.ScreenToMapRect(
          {clip.Left - margin, clip.Top - margin, clip.Right + margin, clip.Bottom + margin});
    }
  }
}

}  // namespace

TGIS_Viewer* TGIS_Shape::Viewer() const { return FLayer ? FLayer->Viewer() : nullptr; }

// The result is this shape or the copy that `_copy` owns, so it must not be used after `_copy` is
// reset; it is null without a viewer.
const TGIS_Shape* TGIS_Shape::GetDrawShape(int _mode, std::unique_ptr<TGIS_Shape>& _copy) const {
  _copy.reset();
  const TGIS_Viewer* viewer = Viewer();
  if (!viewer) return nullptr;
  if (_mode != 1 && _mode != 2) {
    const TGIS_Extent e = ProjectedExtent();
    const double zoom = viewer->Zoom();
    if ((e.XMax - e.XMin) * zoom < kLargeShapePixels && (e.YMax - e.YMin) * zoom < kLargeShapePixels)
      return this;
  }
  const TGIS_Extent extent = DrawExtentOf(*viewer, _mode);
  if (IsInsideExtent(extent, gisInsideTypeFull)) return this;
  _copy = ClipToExtent(extent, true);
  return _copy.get();
}

bool TGIS_Shape::IsOutsideDrawExtent(const TGIS_Point& _ptg, int _mode) const {
  const TGIS_Viewer* viewer = Viewer();
  if (!viewer) return true;
  TGIS_Extent extent;
  if (_mode == 3) {
    const TGIS_Extent visible = viewer->VisibleExtent();
    const double dx = (visible.XMax - visible.XMin) / 100;
    const double dy = (visible.YMax - visible.YMin) / 100;
    // Negative margins shrink the extent: a visible width of 200 loses 2 on each side.
    extent = Widened(visible, -dx, -dy);
  } else {
    extent = DrawExtentOf(*viewer, _mode);
  }
  return !GisIsPointInsideExtent(_ptg, extent);
}
