#include "platform/gdi/recorded_picture.h"

#include <QPainter>

namespace platform::gdi {

void RecordedPicture::DrawInto(QPainter& painter, const QRectF& target) const {
  if (Empty()) return;
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(target.width() / width_, target.height() / height_);
  painter.drawPicture(0, 0, *picture_);
  painter.restore();
}

void RecordedPicture::Assign(const RecordedPicture& source) {
  if (&source == this) return;
  picture_ = std::make_shared<QPicture>(*source.picture_);
  width_ = source.width_;
  height_ = source.height_;
}

}  // namespace platform::gdi
