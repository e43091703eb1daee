/*
 * Hands paint callbacks a painter set up with the surface's current state. Each draw takes a fresh
 * snapshot through CurrentSetup, so a changed clip, transform or smoothing counts from the next
 * call on. A recorder is tried first, then a device context, then an image; with none usable the
 * callback does not run.
 */
#include "platform/gdiplus/surface.h"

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
    // There are 0.0254 metres to the inch: 3780 dots per metre give about 96.01.
    return static_cast<float>(image_->dotsPerMeterX() * 0.0254);
  }
  return 96.0f;
}

gdi::DeviceContext::PainterSetup Surface::CurrentSetup() const {
  // Qt applies the left factor first: at page scale 2, x = 10 goes to 20, and the half-pixel shift
  // below makes it 20.5, unscaled.
  QTransform transform = transform_ * QTransform::fromScale(pageScale_, pageScale_);
  if (antialias_) transform *= QTransform::fromTranslate(0.5, 0.5);
  return {antialias_, textAntialias_, antialias_, clip_, transform};
}

void Surface::Paint(const std::function<void(QPainter&)>& paint) {
  const gdi::DeviceContext::PainterSetup setup = CurrentSetup();
  auto set_up_and_paint = [&](QPainter& painter) {
    gdi::DeviceContext::Apply(setup, painter);
    paint(painter);
  };
  if (recorder_) {
    // One painter serves the whole recording, so without this pair a call's clip and transform
    // would leak into the next.
    recorder_->save();
    set_up_and_paint(*recorder_);
    recorder_->restore();
    return;
  }
  if (context_) {
    context_->Paint(set_up_and_paint, false);
    return;
  }
  if (!image_ || image_->isNull()) return;
  QPainter painter(image_.get());
  set_up_and_paint(painter);
}

void Surface::PaintShape(const std::function<void(QPainter&)>& paint) {
  if (!context_) {
    Paint(paint);
    return;
  }
  const gdi::DeviceContext::PainterSetup setup = CurrentSetup();
  context_->PaintShape(paint, &setup, false);
}

}  // namespace platform::gdiplus
