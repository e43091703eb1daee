/*
 * Holds an image that is shared by pointer with its canvas and its handle. Resizing, converting
 * and assigning replace the image inside that shared object and never the pointer, so drawing
 * surfaces made earlier go on working on the current pixels. Canvas and handle are created on
 * first request and then kept.
 */
#include "platform/gdi/bitmap.h"

#include <QPainter>

#include "platform/gdi/canvas.h"
#include "platform/gdi/colorref.h"

namespace platform::gdi {

QImage::Format QtFormatOf(PixelFormat format) {
  switch (format) {
    case PixelFormat::pf24bit:
      return QImage::Format_BGR888;
    case PixelFormat::pf32bit:
      return QImage::Format_RGB32;
    case PixelFormat::pfARGB:
      return QImage::Format_ARGB32;
  }
  return QImage::Format_BGR888;
}

Bitmap::Bitmap() : pixels_(std::make_shared<QImage>()) {}

Bitmap::Bitmap(int width, int height, PixelFormat format)
    : pixels_(std::make_shared<QImage>()), format_(format) {
  SetSize(width, height);
}

Bitmap::~Bitmap() = default;

void Bitmap::SetSize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == Width() && height == Height()) return;
  QImage next;
  // With either side 0 the new image stays null and the bitmap becomes empty.
  if (width > 0 && height > 0) {
    next = QImage(width, height, QtFormatOf(format_));
    next.fill(Qt::white);
    if (!pixels_->isNull()) {
      QPainter painter(&next);
      // Source mode copies the old pixels with their alpha; the default mode would blend them with
      // the white fill.
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.drawImage(0, 0, *pixels_);
    }
  }
  // Replaced in place: canvases and handles keep pointing at this bitmap's pixels.
  *pixels_ = std::move(next);
}

void Bitmap::SetPixelFormat(PixelFormat format) {
  if (format == format_) return;
  format_ = format;
  if (!pixels_->isNull()) *pixels_ = pixels_->convertToFormat(QtFormatOf(format));
}

// The pointer goes stale once SetSize, SetPixelFormat or Assign replaces the image.
std::uint8_t* Bitmap::ScanLine(int row) {
  if (row < 0 || row >= Height()) return nullptr;
  return pixels_->scanLine(row);
}

std::uint32_t Bitmap::EffectiveTransparentColor() const {
  if (transparent_color_ >= 0) return static_cast<std::uint32_t>(transparent_color_);
  if (pixels_->isNull()) return 0;
  // With no colour set, the bottom-left pixel decides which colour is left out.
  return ColorrefFromQRgb(pixels_->pixel(0, Height() - 1));
}

void Bitmap::DrawInto(QPainter& painter, const QRectF& target) const {
  if (pixels_->isNull()) return;
  if (!transparent_) {
    painter.drawImage(target, *pixels_);
    return;
  }
  painter.drawImage(target, WithColorKey(*pixels_, EffectiveTransparentColor()));
}

void Bitmap::Assign(const Bitmap& source) {
  if (&source == this) return;
  // Handle and canvas are not taken over: this bitmap keeps its own, which then show the copied
  // pixels.
  format_ = source.format_;
  *pixels_ = source.pixels_->copy();
  transparent_ = source.transparent_;
  transparent_color_ = source.transparent_color_;
}

HBITMAP Bitmap::Handle() {
  if (handle_ == 0) handle_ = RegisterBitmapPixels(pixels_);
  return handle_;
}

Canvas& Bitmap::GetCanvas() {
  if (!canvas_) canvas_ = std::make_unique<Canvas>(pixels_);
  return *canvas_;
}

}  // namespace platform::gdi
