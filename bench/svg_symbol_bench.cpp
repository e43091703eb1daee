// A 20-element SVG icon drawn 100,000 times at 24 pixels onto one image: as the engine's SVG
// symbol on the antialiased device (and on the plain device), next to Qt's QSvgRenderer drawing
// the same icon onto the same image in the same run. The symbol draws the icon shape by shape
// the first time and puts the device's kept picture of it after; the recoloured runs change its
// colours at every draw and so draw it shape by shape each time.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdint>
#include <span>
#include <string>

#include "drawing/gdi32_device.h"
#include "drawing/gdiplus_device.h"
#include "styling/style_value_texts.h"
#include "styling/symbol_svg.h"
#include "styling/symbol_viewer.h"

namespace {

constexpr int kImageSize = 512;
constexpr int kIconSize = 24;
constexpr int kDraws = 100000;

// Rectangles, circles, ellipses, lines, polylines, polygons and paths with curves and arcs, in
// groups with transforms.
const char kIcon[] = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
  <rect x="1" y="1" width="22" height="22" rx="3" ry="3" fill="#f4f4f4" stroke="#404040"/>
  <circle cx="12" cy="12" r="8" fill="#2060c0"/>
  <circle cx="12" cy="12" r="5" fill="white"/>
  <circle cx="12" cy="12" r="2" fill="#c02020"/>
  <ellipse cx="6" cy="19" rx="3" ry="1.5" fill="#208020"/>
  <line x1="2" y1="12" x2="22" y2="12" stroke="black"/>
  <line x1="12" y1="2" x2="12" y2="22" stroke="black"/>
  <polyline points="3,3 6,5 9,3" fill="none" stroke="#804000"/>
  <polygon points="18,3 21,3 21,6" fill="#e0a000"/>
  <path d="M4,8 C6,5 9,5 10,8 Z" fill="#a020a0"/>
  <path d="M14,20 A3,3 0 0 1 20,20 Z" fill="#00a0a0"/>
  <path d="M15,8 Q18,4 21,8 T21,11 Z" fill="#606000"/>
  <g transform="translate(18,18) rotate(45)">
    <rect x="-1.5" y="-1.5" width="3" height="3" fill="#ff6000"/>
    <circle r="1" fill="black"/>
  </g>
  <g transform="scale(0.5)" fill="#004080">
    <rect x="36" y="4" width="6" height="6"/>
    <rect x="4" y="36" width="6" height="6"/>
    <path d="M20,40 l4,-4 l4,4 z"/>
  </g>
  <rect x="10" y="21" width="4" height="1" fill="#808080"/>
  <path d="M2,21 h2 v1 h-2 z"/>
</svg>)svg";

class ImageViewer : public styling::SymbolViewer {
 public:
  explicit ImageViewer(TGIS_GDI* _device) : FDevice(_device) {}
  int32_t TwipsToPixels(int32_t _size) const override { return _size < 0 ? -_size : _size / 15; }
  int32_t PixelsToTwips(int32_t _pixels) const override { return _pixels * 15; }
  double RotationAngle() const override { return 0; }
  TGIS_GDI* Canvas() const override { return FDevice; }
  TGIS_Device Device() const override { return gisDeviceBitmap; }

 private:
  TGIS_GDI* FDevice;
};

// Anchors spread over the image, the same for every renderer.
TPoint Anchor(int _i) {
  const int step = kImageSize - kIconSize;
  return {kIconSize / 2 + (_i * 37) % step, kIconSize / 2 + (_i * 91) % step};
}

// Each draw in the other of two colours, so that every draw replays the drawing shape by shape
// instead of putting the device's kept picture of it.
constexpr TColor kColours[] = {0x0000C0, 0xC00000};

template <class Device, bool kRecoloured>
void DrawWithSymbol(benchmark::State& _state) {
  TBitmap bitmap(kImageSize, kImageSize, platform::gdi::PixelFormat::pf32bit);
  Device device(&bitmap);
  device.AssignCanvas();
  const ImageViewer viewer(&device);
  TGIS_SymbolSVG symbol("icon.svg",
                        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(kIcon),
                                                      sizeof kIcon - 1));
  symbol.Prepare(viewer, -kIconSize, kGisRenderColor, kGisRenderColor, 0, 0,
                 gisLabelPositionMiddleCenter, true);
  for (auto _ : _state) {
    for (int i = 0; i < kDraws; ++i) {
      const TPoint at = Anchor(i);
      if (kRecoloured) {
        const TColor colour = kColours[i % 2];
        symbol.Prepare(viewer, -kIconSize, colour, colour, 0, 0, gisLabelPositionMiddleCenter,
                       true);
      }
      symbol.Draw(at.X, at.Y);
    }
  }
  symbol.Unprepare();
  device.ReleaseCanvas(true);
  _state.SetItemsProcessed(_state.iterations() * kDraws);
}

void BM_SymbolSvgAntialiased(benchmark::State& _state) {
  DrawWithSymbol<TGIS_GDIPlus, false>(_state);
}
void BM_SymbolSvgPlain(benchmark::State& _state) { DrawWithSymbol<TGIS_GDI32, false>(_state); }
void BM_SymbolSvgAntialiasedRecoloured(benchmark::State& _state) {
  DrawWithSymbol<TGIS_GDIPlus, true>(_state);
}
void BM_SymbolSvgPlainRecoloured(benchmark::State& _state) {
  DrawWithSymbol<TGIS_GDI32, true>(_state);
}

void BM_QSvgRenderer(benchmark::State& _state) {
  QImage image(kImageSize, kImageSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QSvgRenderer renderer(QByteArray(kIcon, sizeof kIcon - 1));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (auto _ : _state) {
    for (int i = 0; i < kDraws; ++i) {
      const TPoint at = Anchor(i);
      renderer.render(&painter,
                      QRectF(at.X - kIconSize / 2, at.Y - kIconSize / 2, kIconSize, kIconSize));
    }
  }
  painter.end();
  _state.SetItemsProcessed(_state.iterations() * kDraws);
}

}  // namespace

BENCHMARK(BM_SymbolSvgAntialiased)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SymbolSvgPlain)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QSvgRenderer)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SymbolSvgAntialiasedRecoloured)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SymbolSvgPlainRecoloured)->Iterations(1)->Unit(benchmark::kMillisecond);
