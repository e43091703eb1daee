#pragma once

#include <QImage>
#include <functional>
#include <stdexcept>
#include <string>

#include "drawing/gis_brush.h"
#include "drawing/gis_gdi.h"
#include "tests/viewer/test_layer.h"

// A layer that fills its extent with one colour through the viewer's present device, and counts
// how often each paint call and Dormant ran. `failWith` makes Paint raise that message.
class PaintingLayer : public TestLayer {
 public:
  PaintingLayer(const std::string& _name, TGIS_Extent _extent, uint32_t _color)
      : TestLayer(_name, _extent), color(_color) {}

  void Paint() override {
    ++paints;
    if (!failWith.empty()) throw std::runtime_error(failWith);
    if (onPaint) onPaint();
    TGIS_GDI* device = Viewer()->Canvas();
    if (device == nullptr) return;
    device->Brush()->SetStyle(bsSolid);
    device->Brush()->SetColor(color);
    device->FillRect(Viewer()->MapToScreenRect(ProjectedExtent()));
  }
  void PaintLabel() override { ++labels; }
  void PaintChart() override { ++charts; }
  void Dormant() override { ++dormants; }
  bool IsPixelLayer() const override { return pixelLayer; }
  bool HasSelectedShapes() const override { return selectedShapes; }

  uint32_t color;
  bool pixelLayer = false;
  bool selectedShapes = false;
  std::string failWith;
  std::function<void()> onPaint;
  int paints = 0;
  int labels = 0;
  int charts = 0;
  int dormants = 0;
};

// The colour of a pixel of the window's picture, red + green * 256 + blue * 65536.
inline uint32_t WindowPixel(TGIS_Viewer& _viewer, int _x, int _y) {
  const QRgb rgb = _viewer.WindowPicture().Pixels()->pixel(_x, _y);
  return static_cast<uint32_t>(qRed(rgb)) | static_cast<uint32_t>(qGreen(rgb)) << 8 |
         static_cast<uint32_t>(qBlue(rgb)) << 16;
}
