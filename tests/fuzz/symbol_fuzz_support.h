#pragma once

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "drawing/gdi32_device.h"
#include "styling/symbol_viewer.h"

namespace fuzz_support {

// A 64 x 64 plain device behind a viewer of pixel sizes, for drawing fuzzed symbols. Devices
// need a Qt application; an offscreen one is made on first use.
class SymbolCanvas : public styling::SymbolViewer {
 public:
  SymbolCanvas() {
    static int argc = 1;
    static char name[] = "symbol_fuzz";
    static char* argv[] = {name, nullptr};
    static const bool platform = setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;
    static QGuiApplication application(argc, argv);
    (void)platform;
  }
  int32_t TwipsToPixels(int32_t _size) const override { return _size < 0 ? -_size : _size / 15; }
  int32_t PixelsToTwips(int32_t _pixels) const override { return _pixels * 15; }
  double RotationAngle() const override { return 0.25; }
  TGIS_GDI* Canvas() const override { return device.get(); }
  TGIS_Device Device() const override { return gisDeviceBitmap; }

 private:
  TBitmap bitmap{64, 64};
  std::unique_ptr<TGIS_GDI32> device = std::make_unique<TGIS_GDI32>(&bitmap);
};

}  // namespace fuzz_support
