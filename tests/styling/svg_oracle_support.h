// What the SVG oracles share: symbols drawn on either device, rsvg-convert's drawings of the
// same documents, and the share of interior pixels on which two pictures agree.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "drawing/gdi32_device.h"
#include "drawing/gdiplus_device.h"
#include "styling/style_value_texts.h"
#include "styling/symbol_list.h"
#include "styling/symbol_viewer.h"

namespace svg_oracle {

constexpr int kSize = 48;
// Channels of an interior pixel may differ this much (the two renderers round differently).
constexpr int kTolerance = 24;
constexpr double kGoal = 0.95;

class DeviceViewer : public styling::SymbolViewer {
 public:
  explicit DeviceViewer(TGIS_GDI* _device) : FDevice(_device) {}
  int32_t TwipsToPixels(int32_t _size) const override { return _size < 0 ? -_size : _size / 15; }
  int32_t PixelsToTwips(int32_t _pixels) const override { return _pixels * 15; }
  double RotationAngle() const override { return 0; }
  TGIS_GDI* Canvas() const override { return FDevice; }
  TGIS_Device Device() const override { return gisDeviceBitmap; }

 private:
  TGIS_GDI* FDevice;
};

inline bool Near(QRgb _a, QRgb _b, int _tolerance) {
  return std::abs(qRed(_a) - qRed(_b)) <= _tolerance &&
         std::abs(qGreen(_a) - qGreen(_b)) <= _tolerance &&
         std::abs(qBlue(_a) - qBlue(_b)) <= _tolerance;
}

// A pixel whose neighbours all have its colour lies inside an area, away from every edge.
inline bool Interior(const QImage& _image, int _x, int _y, int _alike = 4) {
  if (_x < 1 || _y < 1 || _x >= _image.width() - 1 || _y >= _image.height() - 1) return false;
  const QRgb centre = _image.pixel(_x, _y);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (!Near(_image.pixel(_x + dx, _y + dy), centre, _alike)) return false;
  return true;
}

// The symbol drawn on a device of type `Device`, the antialiased one unless told otherwise.
template <class Device = TGIS_GDIPlus>
inline QImage DrawSymbol(const std::string& _path, int _size = kSize) {
  auto bitmap = std::make_unique<TBitmap>(_size, _size);
  bitmap->Pixels()->fill(Qt::white);
  {
    Device device(bitmap.get());
    // Binding means something to the antialiased device only; the aliased one is always bound.
    device.AssignCanvas();
    EXPECT_TRUE(device.TestCanvas());
    const DeviceViewer viewer(&device);
    auto symbol = GisSymbolList().Prepare(_path);
    EXPECT_NE(symbol, nullptr) << _path;
    if (symbol) {
      symbol->Prepare(viewer, -_size, kGisRenderColor, kGisRenderColor, 0, 0,
                      gisLabelPositionMiddleCenter, true);
      symbol->Draw(_size / 2, _size / 2);
      symbol->Unprepare();
    }
    device.ReleaseCanvas(true);
  }
  return bitmap->Pixels()->convertToFormat(QImage::Format_RGB32);
}

// rsvg-convert's drawing of `_svg` at `_width` by `_height` pixels, written to `_png`.
inline QImage Rsvg(const std::string& _svg, const std::string& _png, int _width, int _height) {
  const std::string command = "rsvg-convert -w " + std::to_string(_width) + " -h " +
                              std::to_string(_height) + " -b white '" + _svg + "' -o '" + _png +
                              "'";
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << command;
    return {};
  }
  return QImage(QString::fromStdString(_png)).convertToFormat(QImage::Format_RGB32);
}

// rsvg-convert's drawings of the symbols `_symbols` (documents of 100 units square) at `_size`
// pixels square each, from a single run, for a start of rsvg-convert costs more than a drawing.
// The symbols stand in a row, each in a viewport of its own that clips it, at whole-pixel
// offsets: every one is drawn at the scale and pixel phase it has alone, pixel for pixel the
// picture of a run of its own. `_svg` and `_png` name the files of the row.
inline std::vector<QImage> RsvgInRow(const std::vector<std::string>& _symbols, const std::string& _svg,
                              const std::string& _png, int _size) {
  const int count = static_cast<int>(_symbols.size());
  std::ofstream document(_svg);
  document << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << _size * count
           << "\" height=\"" << _size << "\">\n";
  for (int k = 0; k < count; ++k)
    document << "<svg x=\"" << k * _size << "\" width=\"" << _size << "\" height=\"" << _size
             << "\" viewBox=\"0 0 100 100\">\n"
             << _symbols[k] << "</svg>\n";
  document << "</svg>\n";
  document.close();
  const QImage drawn = Rsvg(_svg, _png, _size * count, _size);
  std::vector<QImage> pictures;
  for (int k = 0; k < count; ++k) pictures.push_back(drawn.copy(k * _size, 0, _size, _size));
  return pictures;
}

// The share of the interior pixels of `_expected` that `_actual` matches, a pixel being interior
// where its neighbours' channels differ from its own by `_alike` at most; pixels white in both
// (the ground) are not counted.
inline double InteriorAgreement(const QImage& _expected, const QImage& _actual, int _alike = 4) {
  if (_expected.size() != _actual.size()) return 0;
  int sampled = 0;
  int agreeing = 0;
  for (int y = 0; y < _expected.height(); ++y)
    for (int x = 0; x < _expected.width(); ++x) {
      if (!Interior(_expected, x, y, _alike)) continue;
      const QRgb white = qRgb(255, 255, 255);
      if (_expected.pixel(x, y) == white && _actual.pixel(x, y) == white) continue;
      ++sampled;
      if (Near(_actual.pixel(x, y), _expected.pixel(x, y), kTolerance)) ++agreeing;
    }
  return sampled == 0 ? 1 : 1.0 * agreeing / sampled;
}

}  // namespace svg_oracle
