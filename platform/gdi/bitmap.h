#pragma once

#include <QImage>
#include <cstdint>
#include <memory>

#include "platform/gdi/bitmap_handles.h"
#include "platform/gdi/graphic.h"

namespace platform::gdi {

class Canvas;

// Pixel layouts of a bitmap: 24-bit blue-green-red, 32-bit with an unused fourth byte, and 32-bit
// with straight (not premultiplied) alpha. Bytes are blue, green, red[, alpha] in memory.
enum class PixelFormat { pf24bit, pf32bit, pfARGB };

// An editable bitmap with a canvas to draw on. Its pixels are shared with the canvas and with
// the handle table, so a canvas or handle never outlives the pixels it uses.
class Bitmap : public Graphic {
 public:
  Bitmap();
  Bitmap(int width, int height, PixelFormat format = PixelFormat::pf24bit);
  ~Bitmap() override;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  Kind GraphicKind() const override { return Kind::Bitmap; }
  int Width() const override { return pixels_->width(); }
  int Height() const override { return pixels_->height(); }
  void DrawInto(QPainter& painter, const QRectF& target) const override;

  // Resizing keeps the pixels that still fit at the top left; new pixels are white.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, Height()); }
  void SetHeight(int height) { SetSize(Width(), height); }
  PixelFormat Format() const { return format_; }
  void SetPixelFormat(PixelFormat format);

  // The first byte of pixel row `row` counted from the top; nullptr outside the bitmap.
  std::uint8_t* ScanLine(int row);

  // When set, pixels of the transparent colour (RGB 0x00BBGGRR) are not drawn; a colour of -1
  // takes the bottom-left pixel.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value) { transparent_ = value; }
  std::int64_t TransparentColor() const { return transparent_color_; }
  void SetTransparentColor(std::int64_t colorref) { transparent_color_ = colorref; }
  // The colour that is left out when the bitmap is drawn transparently.
  std::uint32_t EffectiveTransparentColor() const;

  void Assign(const Bitmap& source);
  HBITMAP Handle();
  const std::shared_ptr<QImage>& Pixels() const { return pixels_; }
  Canvas& GetCanvas();

 private:
  std::shared_ptr<QImage> pixels_;
  PixelFormat format_ = PixelFormat::pf24bit;
  bool transparent_ = false;
  std::int64_t transparent_color_ = -1;
  HBITMAP handle_ = 0;
  std::unique_ptr<Canvas> canvas_;
};

QImage::Format QtFormatOf(PixelFormat format);

}  // namespace platform::gdi
