// SVG symbols from arbitrary bytes: loading gives a symbol or an EGIS_Exception, and the symbol
// draws on both drawing back ends.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "drawing/gdi32_device.h"
#include "drawing/gdiplus_device.h"
#include "foundation/exception.h"
#include "styling/style_value_texts.h"
#include "styling/symbol_svg.h"
#include "styling/symbol_viewer.h"

namespace {

class BitmapViewer : public styling::SymbolViewer {
 public:
  int32_t TwipsToPixels(int32_t _size) const override { return _size < 0 ? -_size : _size / 15; }
  int32_t PixelsToTwips(int32_t _pixels) const override { return _pixels * 15; }
  double RotationAngle() const override { return 0.3; }
  TGIS_GDI* Canvas() const override { return nullptr; }
  TGIS_Device Device() const override { return gisDeviceBitmap; }
};

// Texts need fonts, and fonts a Qt application; there is no screen.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "svg_symbol_fuzz";
  static char* argv[] = {name, nullptr};
  static const bool platform = setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;
  static QGuiApplication application(argc, argv);
  (void)platform;
  // The font library fills its caches on the first text it lays out and keeps them: do that
  // once here, so that the leak check of the first input that draws a text does not count them.
  static const bool fontsReady = [] {
    TBitmap bitmap(64, 64);
    for (int backEnd = 0; backEnd < 2; ++backEnd) {
      std::unique_ptr<TGIS_GDI> device;
      if (backEnd == 0)
        device = std::make_unique<TGIS_GDIPlus>(&bitmap);
      else
        device = std::make_unique<TGIS_GDI32>(&bitmap);
      if (!device->AssignCanvas()) continue;
      device->Font()->SetName("Verdana");
      device->Font()->SetSize(-12);
      TRect box{0, 0, 32000, 32000};
      device->DrawText("Wy <b>b</b> <i>i</i>", box, 1, 0.5, {10, 10}, false, true);
      device->ReleaseCanvas(true);
    }
    return true;
  }();
  (void)fontsReady;
}

void DrawOn(TGIS_SymbolSVG& _symbol, TGIS_GDI& _device) {
  const BitmapViewer viewer;
  _symbol.Prepare(viewer, -48, 0x0000FF, kGisRenderColor, 0.5, 0, gisLabelPositionMiddleCenter,
                  false, &_device);
  _symbol.Draw(32, 32);
  _symbol.Unprepare();
}

}  // namespace

// Qt's font database fills fontconfig's caches from whichever input first needs them, and
// fontconfig keeps them for the process: they are no leak of the symbol.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnsureApplication();
  try {
    TGIS_SymbolSVG symbol("fuzz.svg", std::span<const uint8_t>(data, size));
    TBitmap bitmap(64, 64);
    {
      TGIS_GDIPlus device(&bitmap);
      if (device.AssignCanvas()) {
        DrawOn(symbol, device);
        device.ReleaseCanvas(true);
      }
    }
    TGIS_GDI32 device(&bitmap);
    if (device.AssignCanvas()) {
      DrawOn(symbol, device);
      device.ReleaseCanvas(true);
    }
  } catch (const EGIS_Exception&) {
  }
  return 0;
}
