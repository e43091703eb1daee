#pragma once

#include <QImage>

#include "platform/gdi/graphic.h"

namespace platform::gdi {

// A decoded picture file (icon, PNG or JPEG) held as its pixels.
class ImageGraphic : public Graphic {
 public:
  ImageGraphic(Kind kind, QImage image) : kind_(kind), image_(std::move(image)) {}

  Kind GraphicKind() const override { return kind_; }
  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }
  void DrawInto(QPainter& painter, const QRectF& target) const override;
  const QImage& Image() const { return image_; }

 private:
  Kind kind_;
  QImage image_;
};

}  // namespace platform::gdi
