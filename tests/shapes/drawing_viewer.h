#pragma once

#include <QImage>
#include <memory>

#include "drawing/gdiplus_device.h"
#include "tests/shapes/fake_layer.h"
#include "viewer/viewer.h"

namespace shapes_test {

// A layer whose coordinates are the viewer's own.
class PlainLayer : public FakeLayer {
 public:
  TGIS_Point Project(const TGIS_Point& p) override { return p; }
  TGIS_Point Unproject(const TGIS_Point& p) override { return p; }
  TGIS_Point3D Project3D(const TGIS_Point3D& p) override { return p; }
  TGIS_Point3D Unproject3D(const TGIS_Point3D& p) override { return p; }
  bool ProjectsIntoViewer() const override { return false; }
};

// A viewer of 200 x 200 pixels at zoom 1 whose map point (x, y) is pixel (x, 200 - y), drawing
// on a device of its own: an off-screen white bitmap unless a test hands in another device.
class DrawingViewer : public TGIS_Viewer {
 public:
  static constexpr int kSize = 200;

  explicit DrawingViewer(std::unique_ptr<TGIS_GDI> _device = nullptr) {
    SetWindowClientSize({kSize, kSize});
    auto owned = std::make_unique<PlainLayer>();
    owned->SetExtent({0, 0, kSize, kSize});
    layer = static_cast<PlainLayer*>(Add(std::move(owned)));
    SetRestrictedDrag(false);
    SetZoom(1);
    SetViewport(0, 0);
    if (_device) {
      device = std::move(_device);
      return;
    }
    bitmap = std::make_unique<TBitmap>(kSize, kSize);
    bitmap->Pixels()->fill(Qt::white);
    device = std::make_unique<TGIS_GDIPlus>(bitmap.get());
    device->AssignCanvas();
  }
  ~DrawingViewer() override {
    if (bitmap) device->ReleaseCanvas(true);
  }

  TGIS_GDI* Canvas() const override { return device.get(); }

  // The pixel's colour in the engine's encoding (red + green * 256 + blue * 65536).
  TColor PixelColor(int x, int y) const {
    const QRgb rgb = bitmap->Pixels()->pixel(x, y);
    return static_cast<TColor>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16);
  }

  PlainLayer* layer = nullptr;
  std::unique_ptr<TBitmap> bitmap;
  std::unique_ptr<TGIS_GDI> device;
};

}  // namespace shapes_test
