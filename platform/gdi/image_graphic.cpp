/*
 * Draws the held image scaled to fill the target rectangle.
 */
#include "platform/gdi/image_graphic.h"

#include <QPainter>

namespace platform::gdi {

void ImageGraphic::DrawInto(QPainter& painter, const QRectF& target) const {
  painter.drawImage(target, image_);
}

}  // namespace platform::gdi
