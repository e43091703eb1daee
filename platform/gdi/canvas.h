#pragma once

#include <QImage>
#include <QPicture>
#include <memory>
#include <mutex>

#include "platform/gdi/device_context.h"

namespace platform::gdi {

// A drawing surface as the pictures and devices see it: a device context on a bitmap's pixels or
// on a recording picture, the resolution its fonts are sized for, and a lock that serialises
// drawing when a canvas is shared between threads.
class Canvas {
 public:
  explicit Canvas(std::shared_ptr<QImage> image) : dc_(std::move(image)) {}
  Canvas(std::shared_ptr<QPicture> picture, QSize frame) : dc_(std::move(picture), frame) {}
  // On a printed page whose painter the printer keeps open.
  Canvas(QPainter* page, QSize frame) : dc_(page, frame) {}
  // A canvas of its own on the target of `context` (pixels, recording or page), with fonts sized
  // for `ppi`.
  static std::unique_ptr<Canvas> SharingTarget(const DeviceContext& context, int ppi) {
    std::unique_ptr<Canvas> canvas;
    if (context.Image()) {
      canvas = std::make_unique<Canvas>(context.SharedImage());
    } else if (context.Page()) {
      canvas = std::make_unique<Canvas>(context.Page(), context.TargetSize());
    } else {
      canvas = std::make_unique<Canvas>(context.SharedPicture(), context.TargetSize());
    }
    canvas->SetFontPixelsPerInch(ppi);
    return canvas;
  }

  DeviceContext& Handle() { return dc_; }
  int FontPixelsPerInch() const { return font_ppi_; }
  void SetFontPixelsPerInch(int ppi) { font_ppi_ = ppi; }

  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }

 private:
  DeviceContext dc_;
  int font_ppi_ = 96;
  std::recursive_mutex lock_;
};

}  // namespace platform::gdi
