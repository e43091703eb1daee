/*
 * Captures what a drawing callback paints as a picture and paints it again moved by an offset, so
 * that repeated shapes need drawing just once.
 */
#include <QRect>
#include <utility>

#include "drawing/gdi32_device.h"
#include "drawing/gdi_stamp.h"

std::shared_ptr<const TGIS_GDIStamp> TGIS_GDI32::RecordStamp(const TRect& _bounds,
                                                             const std::function<void()>& _draw) {
  HDC dc = Handle();
  if (dc == nullptr) return nullptr;
  // Aliased shapes ink no pixel beyond their points but for the pen, which the bounds hold.
  const QRect device(QPoint(_bounds.Left, _bounds.Top), QPoint(_bounds.Right, _bounds.Bottom));
  // A QRect made from two corners includes both, and one more pixel is added around it: Left 10
  // and Right 20 give columns 9 to 21.
  std::optional<platform::gdi::DeviceContext::Stamp> picture =
      dc->CaptureStamp(device.adjusted(-1, -1, 1, 1), _draw, true);
  if (!picture) return nullptr;
  auto stamp = std::make_shared<TGIS_GDIStamp>();
  stamp->picture = std::move(*picture);
  return stamp;
}

bool TGIS_GDI32::DrawStamp(const TGIS_GDIStamp& _stamp, TPoint _by) {
  HDC dc = Handle();
  const QPoint by(_by.X, _by.Y);
  // A stamp with smoothing belongs to an antialiased device and is refused; false means that
  // nothing was painted.
  if (dc == nullptr || _stamp.smoothing || !dc->TakesStamp(_stamp.picture, by, true)) return false;
  dc->PaintShape([&](QPainter& _painter) {
    platform::gdi::DeviceContext::PaintStamp(_painter, _stamp.picture, by);
  });
  return true;
}
