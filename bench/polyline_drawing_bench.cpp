// Antialiased polylines through the drawing device against plain QPainter on the same image:
// 100 iterations of 1,000 polylines of 50 vertices each into a 1920 x 1080 image.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/gdiplus_device.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kLinesPerIteration = 1000;
constexpr int kVertices = 50;
constexpr int kIterations = 100;

std::vector<std::vector<TPoint>> MakeLines() {
  std::uint32_t state = 12345;
  // Gives 0 to range - 1. Unsigned arithmetic wraps at 2^32, and the lowest 8 bits are dropped
  // because they repeat soonest in such a generator. The first call turns 12345 into 87,628,868;
  // shifted that is 342,300, and % 1920 makes the first x 540.
  const auto next = [&](int range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
  };
  std::vector<std::vector<TPoint>> lines(kLinesPerIteration);
  for (auto& line : lines) {
    int x = next(kWidth);
    int y = next(kHeight);
    for (int v = 0; v < kVertices; ++v) {
      // Steps run from -30 to 30, and the clamp holds the walk inside the image: from x = 10 a
      // step of -25 ends at 0.
      x = std::clamp(x + next(61) - 30, 0, kWidth - 1);
      y = std::clamp(y + next(61) - 30, 0, kHeight - 1);
      line.push_back({x, y});
    }
  }
  return lines;
}

// Counts segments, not polylines: 50 vertices make 49, so an iteration adds 49,000 items.
void SetSegments(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kLinesPerIteration * (kVertices - 1));
}

void BM_DevicePolyline(benchmark::State& state) {
  const auto lines = MakeLines();
  TBitmap bitmap(kWidth, kHeight, platform::gdi::PixelFormat::pf32bit);
  TGIS_GDIPlus device(&bitmap);
  device.AssignCanvas();
  device.SetLinePen(0x804020, psSolid, nullptr, bsSolid, 2);
  for (auto _ : state) {
    for (const auto& line : lines) device.Polyline(line, kVertices);
  }
  // Taking and releasing the canvas both stay outside the timed loop.
  device.ReleaseCanvas(true);
  SetSegments(state);
}

void BM_QPainterPolyline(benchmark::State& state) {
  const auto lines = MakeLines();
  // Points are converted beforehand so that the loop times drawing alone.
  std::vector<std::vector<QPoint>> qlines;
  for (const auto& line : lines) {
    std::vector<QPoint> q;
    for (const TPoint& p : line) q.emplace_back(p.X, p.Y);
    qlines.push_back(std::move(q));
  }
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Declared after the image, so it is destroyed first and never outlives what it paints on.
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The colour parts are the bytes of the device pen's 0x804020 from the lowest up, and the width
  // is 2 in both; change the two pens together.
  painter.setPen(QPen(QColor(0x20, 0x40, 0x80), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (auto _ : state) {
    for (const auto& line : qlines)
      painter.drawPolyline(line.data(), static_cast<int>(line.size()));
  }
  SetSegments(state);
}

}  // namespace

BENCHMARK(BM_DevicePolyline)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterPolyline)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
