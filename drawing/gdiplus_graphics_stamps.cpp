#include <QRectF>
#include <utility>

#include "drawing/gdi_stamp.h"
#include "drawing/gdiplus_graphics.h"

namespace {

// The smoothing and world transform of a surface whose shapes a stamp can stand for: moved by
// whole pixels they move by the same pixels, which holds for a world transform that only moves.
std::optional<TGIS_GDIStamp::Smoothing> StampSmoothing(platform::gdiplus::Surface& _surface) {
  if (_surface.Context() == nullptr || _surface.PageScale() != 1 ||
      _surface.Transform().type() > QTransform::TxTranslate) {
    return std::nullopt;
  }
  return TGIS_GDIStamp::Smoothing{_surface.Antialias(), _surface.Transform()};
}

}  // namespace

std::shared_ptr<const TGIS_GDIStamp> TGIS_GdipGraphics::RecordStamp(
    const TRect& _bounds, const std::function<void()>& _draw) {
  if (!nativeGraphics) return nullptr;
  platform::gdiplus::Surface& surface = *nativeGraphics;
  const std::optional<TGIS_GDIStamp::Smoothing> smoothing = StampSmoothing(surface);
  if (!smoothing) return nullptr;
  heldContext.reset();
  // The world transform and the half-pixel shift of smoothing move the shapes by less than a
  // pixel more; antialiasing reaches one more.
  const QRect device = smoothing->transform
                           .mapRect(QRectF(QPointF(_bounds.Left, _bounds.Top),
                                           QPointF(_bounds.Right, _bounds.Bottom)))
                           .toAlignedRect()
                           .adjusted(-2, -2, 2, 2);
  // The picture is put under the clip of each place it goes to, so it is drawn unclipped.
  struct Unclipped {
    platform::gdiplus::Surface& surface;
    std::optional<QPainterPath> clip;
    ~Unclipped() { surface.SetClip(std::move(clip)); }
  } unclipped{surface, surface.Clip()};
  surface.SetClip(std::nullopt);
  std::optional<platform::gdi::DeviceContext::Stamp> picture =
      surface.Context()->CaptureStamp(device, _draw, false);
  if (!picture) return nullptr;
  auto stamp = std::make_shared<TGIS_GDIStamp>();
  stamp->picture = std::move(*picture);
  stamp->smoothing = smoothing;
  return stamp;
}

bool TGIS_GdipGraphics::DrawStamp(const TGIS_GDIStamp& _stamp, TPoint _by) {
  if (!nativeGraphics || !_stamp.smoothing) return false;
  platform::gdiplus::Surface& surface = *nativeGraphics;
  const QPoint by(_by.X, _by.Y);
  if (StampSmoothing(surface) != _stamp.smoothing ||
      !surface.Context()->TakesStamp(_stamp.picture, by, false))
    return false;
  heldContext.reset();
  surface.PaintShape([&](QPainter& _painter) {
    platform::gdi::DeviceContext::PaintStamp(_painter, _stamp.picture, by);
  });
  return true;
}
