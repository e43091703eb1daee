#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QTransform>
#include <functional>
#include <memory>
#include <optional>

#include "platform/gdi/device_context.h"

namespace platform::gdiplus {

// What an antialiased graphics draws on: an image, a recording picture, or the target of a
// device context. It keeps the state that outlives single calls (clip, world transform,
// smoothing, resolution) and hands each call a painter set up with it.
//
// Coordinates follow the convention that pixel centres lie on whole numbers: an antialiased
// painter is moved by half a pixel, so that a one-pixel line along y = 10 inks row 10 alone
// instead of half of rows 9 and 10.
class Surface {
 public:
  explicit Surface(std::shared_ptr<QImage> image);
  Surface(std::shared_ptr<QPicture> picture, QSize frame);
  // Draws through the context, which must outlive the surface.
  explicit Surface(gdi::DeviceContext& context);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  void Paint(const std::function<void(QPainter&)>& paint);
  // Paint for a shape, which sets nothing but pen, brush and font before it draws: on a device
  // context in a batch, shapes share one set-up of the painter.
  void PaintShape(const std::function<void(QPainter&)>& paint);

  QSize Size() const;
  const std::shared_ptr<QImage>& Image() const { return image_; }
  gdi::DeviceContext* Context() const { return context_; }

  bool Antialias() const { return antialias_; }
  void SetAntialias(bool value) { antialias_ = value; }
  bool TextAntialias() const { return textAntialias_; }
  void SetTextAntialias(bool value) { textAntialias_ = value; }
  // Device pixels per page unit: applied after the world transform.
  double PageScale() const { return pageScale_; }
  void SetPageScale(double value) { pageScale_ = value; }
  float Dpi() const;

  // The clip in device pixels; none means the whole target.
  const std::optional<QPainterPath>& Clip() const { return clip_; }
  void SetClip(std::optional<QPainterPath> clip) { clip_ = std::move(clip); }
  QTransform& Transform() { return transform_; }

 private:
  // The state of the surface as a painter takes it.
  gdi::DeviceContext::PainterSetup CurrentSetup() const;

  std::shared_ptr<QImage> image_;
  std::shared_ptr<QPicture> picture_;
  QSize frame_;
  std::unique_ptr<QPainter> recorder_;
  gdi::DeviceContext* context_ = nullptr;
  bool antialias_ = false;
  bool textAntialias_ = true;
  double pageScale_ = 1;
  std::optional<QPainterPath> clip_;
  QTransform transform_;
};

}  // namespace platform::gdiplus
