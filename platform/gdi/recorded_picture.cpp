/*
 * Replays a recorded QPicture stretched into a rectangle, or renders it to an image. Rendered
 * allocates the image and passes it to RenderOnto, which fills the background and draws through
 * DrawInto.
 */
#include "platform/gdi/recorded_picture.h"

#include <QPainter>

namespace platform::gdi {

namespace {

// a * b / c rounded to nearest, halves away from zero.
int ScaleRounded(int a, int b, int c) {
  // The product is taken in 64 bits. Division truncates towards zero, so half the divisor is added
  // away from it: PixelsOf(100) is (9600 + 1270) / 2540 = 4.
  const long long product = static_cast<long long>(a) * b;
  const long long half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

int RecordedPicture::PixelsOf(int hundredths_mm) { return ScaleRounded(hundredths_mm, 96, 2540); }
int RecordedPicture::HundredthsMmOf(int pixels) { return ScaleRounded(pixels, 2540, 96); }

void RecordedPicture::DrawInto(QPainter& painter, const QRectF& target) const {
  // Also keeps the divisors of the scale below from being zero.
  if (Empty()) return;
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(target.width() / Width(), target.height() / Height());
  painter.drawPicture(0, 0, *picture_);
  painter.restore();
}

QImage RecordedPicture::Rendered(const QColor& background) const {
  if (Empty()) return {};
  QImage image(Width(), Height(), QImage::Format_ARGB32);
  if (image.isNull()) return {};
  RenderOnto(image, background);
  return image;
}

void RecordedPicture::RenderOnto(QImage& image, const QColor& background) const {
  image.fill(background);
  QPainter painter(&image);
  DrawInto(painter, QRectF(0, 0, image.width(), image.height()));
}

void RecordedPicture::Assign(const RecordedPicture& source) {
  if (&source == this) return;
  // Makes a separate QPicture object instead of sharing the source's pointer.
  picture_ = std::make_shared<QPicture>(*source.picture_);
  mm_width_ = source.mm_width_;
  mm_height_ = source.mm_height_;
}

}  // namespace platform::gdi
