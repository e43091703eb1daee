#include "platform/gdiplus/surface.h"

#include "platform/gdi/device_context.h"

namespace platform::gdiplus {

Surface::Surface(std::shared_ptr<QImage> image) : image_(std::move(image)) {}

Surface::Surface(std::shared_ptr<QPicture> picture, QSize frame)
    : picture_(std::move(picture)), frame_(frame) {
  // A picture records through a single painter session, held until the surface goes.
  if (picture_) recorder_ = std::make_unique<QPainter>(picture_.get());
}

Surface::Surface(gdi::DeviceContext& context) : context_(&context) {}

Surface::~Surface() {
  if (recorder_) recorder_->end();
}

QSize Surface::Size() const {
  if (image_) return image_->size();
  if (context_) return context_->TargetSize();
  return frame_;
}

float Surface::Dpi() const {
  if (image_ && !image_->isNull() && image_->dotsPerMeterX() > 0) {
    return static_cast<float>(image_->dotsPerMeterX() * 0.0254);
  }
  return 96.0f;
}

void Surface::Setup(QPainter& painter) const {
  painter.setRenderHint(QPainter::Antialiasing, antialias_);
  painter.setRenderHint(QPainter::TextAntialiasing, textAntialias_);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, antialias_);
  if (clip_) painter.setClipPath(*clip_, Qt::IntersectClip);
  QTransform transform = transform_ * QTransform::fromScale(pageScale_, pageScale_);
  if (antialias_) transform *= QTransform::fromTranslate(0.5, 0.5);
  painter.setTransform(transform, true);
}

void Surface::Paint(const std::function<void(QPainter&)>& paint) {
  if (recorder_) {
    recorder_->save();
    Setup(*recorder_);
    paint(*recorder_);
    recorder_->restore();
    return;
  }
  if (context_) {
    context_->Paint(
        [&](QPainter& painter) {
          Setup(painter);
          paint(painter);
        },
        false);
    return;
  }
  if (!image_ || image_->isNull()) return;
  QPainter painter(image_.get());
  Setup(painter);
  paint(painter);
}

}  // namespace platform::gdiplus
