#pragma once

#include <QImage>
#include <memory>

#include "drawing/gdiplus_device.h"
#include "drawing/gis_bitmap.h"
#include "viewer/viewer.h"

namespace vector_test {

// A viewer of 200 x 200 pixels (or another square size) drawing on an off-screen white bitmap.
// Once a layer is in it, Frame shows map point (x, y) at pixel (x, size - y).
class DrawingViewer : public TGIS_Viewer {
 public:
  static constexpr int kSize = 200;

  explicit DrawingViewer(int _size = kSize) : size(_size) {
    SetWindowClientSize({size, size});
    SetRestrictedDrag(false);
    bitmap = std::make_unique<TBitmap>(size, size);
    bitmap->Pixels()->fill(Qt::white);
    device = std::make_unique<TGIS_GDIPlus>(bitmap.get());
    device->AssignCanvas();
  }
  ~DrawingViewer() override { device->ReleaseCanvas(true); }

  TGIS_GDI* Canvas() const override { return device.get(); }

  void Frame() {
    SetZoom(1);
    SetViewport(0, 0);
  }

  // The colour of the pixel showing map point (x, y), in the engine's encoding.
  TColor ColorAt(double x, double y) const {
    const QRgb rgb = bitmap->Pixels()->pixel(static_cast<int>(x), size - static_cast<int>(y));
    return static_cast<TColor>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16);
  }

  // Paints as if the viewer drew only the incremental part of a picture.
  void SetInIncrementalPaint(bool _value) { FInIncrementalPaint = _value; }

  const int size;
  std::unique_ptr<TBitmap> bitmap;
  std::unique_ptr<TGIS_GDI> device;
};

}  // namespace vector_test
