#pragma once

#include <QColor>
#include <QImage>
#include <QPicture>
#include <memory>

#include "platform/gdi/graphic.h"

namespace platform::gdi {

// A metafile: a recorded list of drawing calls with the size it was recorded for, kept in units
// of 0.01 mm as metafiles keep it; its size in pixels is taken at 96 dots per inch. Recording
// happens through a canvas on `Picture()`; drawing replays the calls scaled into the target.
class RecordedPicture : public Graphic {
 public:
  RecordedPicture() : picture_(std::make_shared<QPicture>()) {}

  Kind GraphicKind() const override { return Kind::Metafile; }
  int Width() const override { return PixelsOf(mm_width_); }
  int Height() const override { return PixelsOf(mm_height_); }
  int MMWidth() const { return mm_width_; }
  int MMHeight() const { return mm_height_; }
  void SetMMSize(int mm_width, int mm_height) {
    mm_width_ = mm_width;
    mm_height_ = mm_height;
  }
  // Hundredths of a millimetre to pixels at 96 dots per inch, rounded to nearest.
  static int PixelsOf(int hundredths_mm);
  static int HundredthsMmOf(int pixels);
  void DrawInto(QPainter& painter, const QRectF& target) const override;
  // The picture at its own size in pixels drawn on `background` (32-bit ARGB); a null image
  // when it is empty.
  QImage Rendered(const QColor& background) const;
  // `image` filled with `background` and the picture drawn over it at the image's size.
  void RenderOnto(QImage& image, const QColor& background) const;

  const std::shared_ptr<QPicture>& Picture() const { return picture_; }
  // Starts a new, empty recording (the canvas that records into it holds the same picture).
  void Clear() { picture_ = std::make_shared<QPicture>(); }
  void Assign(const RecordedPicture& source);

 private:
  std::shared_ptr<QPicture> picture_;
  int mm_width_ = 0;
  int mm_height_ = 0;
};

}  // namespace platform::gdi
