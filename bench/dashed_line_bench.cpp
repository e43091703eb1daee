// Dashed polylines through GisDrawLineSymbol (a dash pattern of 4 and 2 line widths, gaps drawn
// in the background colour) against QPainter's own custom-dash pen of the same pattern, in the
// same run: 100 iterations of 1,000 polylines of 50 vertices each into a 1920 x 1080 image, on
// the antialiased and on the plain device, each with the dash ends that device draws. Goal: the
// symbol walk within 2x of QPainter.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "drawing/gdi32_device.h"
#include "drawing/gdiplus_device.h"
#include "styling/line_symbol_drawing.h"
#include "styling/symbol_line.h"
#include "styling/symbol_viewer.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kLinesPerIteration = 1000;
constexpr int kVertices = 50;
constexpr int kIterations = 100;
constexpr int kPenWidth = 2;

std::vector<std::vector<TPoint>> MakeLines() {
  std::uint32_t state = 12345;
  const auto next = [&](int range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
  };
  std::vector<std::vector<TPoint>> lines(kLinesPerIteration);
  for (auto& line : lines) {
    int x = next(kWidth);
    int y = next(kHeight);
    for (int v = 0; v < kVertices; ++v) {
      x = std::clamp(x + next(61) - 30, 0, kWidth - 1);
      y = std::clamp(y + next(61) - 30, 0, kHeight - 1);
      line.push_back({x, y});
    }
  }
  return lines;
}

class BenchViewer : public styling::SymbolViewer {
 public:
  explicit BenchViewer(TGIS_GDI* _canvas) : canvas(_canvas) {}
  int32_t TwipsToPixels(int32_t _size) const override { return _size < 0 ? -_size : _size / 15; }
  int32_t PixelsToTwips(int32_t _pixels) const override { return _pixels * 15; }
  double RotationAngle() const override { return 0; }
  TGIS_GDI* Canvas() const override { return canvas; }
  TGIS_Device Device() const override { return gisDeviceBitmap; }
  TColor Color() const override { return 0xFFFFFF; }

 private:
  TGIS_GDI* canvas;
};

void SetSegments(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kLinesPerIteration * (kVertices - 1));
}

template <typename Device>
void BM_GisDrawLineSymbol(benchmark::State& state) {
  const auto lines = MakeLines();
  TBitmap bitmap(kWidth, kHeight, platform::gdi::PixelFormat::pf32bit);
  Device device(&bitmap);
  if constexpr (std::is_same_v<Device, TGIS_GDIPlus>) device.AssignCanvas();
  BenchViewer viewer(&device);
  TGIS_SymbolLine dashes("<[4W 2W]>");
  dashes.Prepare(viewer, -kPenWidth, 0x804020, 0x804020, 0, 0, gisLabelPositionMiddleCenter, false);
  for (auto _ : state) {
    for (const auto& line : lines) GisDrawLineSymbol(viewer, dashes, line, kVertices);
  }
  dashes.Unprepare();
  if constexpr (std::is_same_v<Device, TGIS_GDIPlus>) device.ReleaseCanvas(true);
  SetSegments(state);
}

void BM_QPainterDashedPolyline(benchmark::State& state) {
  const bool antialiased = state.range(0) != 0;
  const auto lines = MakeLines();
  std::vector<std::vector<QPoint>> qlines;
  for (const auto& line : lines) {
    std::vector<QPoint> q;
    for (const TPoint& p : line) q.emplace_back(p.X, p.Y);
    qlines.push_back(std::move(q));
  }
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, antialiased);
  // The same picture as the engine's: a GDI+ pen ends its dashes flat, a plain GDI pen wider than
  // one pixel rounds them.
  QPen pen(QColor(0x20, 0x40, 0x80), kPenWidth, Qt::CustomDashLine,
           antialiased ? Qt::FlatCap : Qt::RoundCap, Qt::RoundJoin);
  pen.setDashPattern({4, 2});
  painter.setPen(pen);
  for (auto _ : state) {
    for (const auto& line : qlines)
      painter.drawPolyline(line.data(), static_cast<int>(line.size()));
  }
  SetSegments(state);
}

}  // namespace

BENCHMARK(BM_GisDrawLineSymbol<TGIS_GDIPlus>)
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterDashedPolyline)
    ->Arg(1)
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GisDrawLineSymbol<TGIS_GDI32>)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterDashedPolyline)
    ->Arg(0)
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);
