#pragma once

#include <QPicture>

#include <memory>

#include "platform/gdi/graphic.h"

namespace platform::gdi {

// A metafile: a recorded list of drawing calls with the size it was recorded for. Recording
// happens through a canvas on `Picture()`; drawing replays the calls scaled into the target.
class RecordedPicture : public Graphic {
 public:
  RecordedPicture() : picture_(std::make_shared<QPicture>()) {}

  Kind GraphicKind() const override { return Kind::Metafile; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  void DrawInto(QPainter& painter, const QRectF& target) const override;

  const std::shared_ptr<QPicture>& Picture() const { return picture_; }
  // Starts a new, empty recording (the canvas that records into it holds the same picture).
  void Clear() { picture_ = std::make_shared<QPicture>(); }
  void Assign(const RecordedPicture& source);

 private:
  std::shared_ptr<QPicture> picture_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace platform::gdi
