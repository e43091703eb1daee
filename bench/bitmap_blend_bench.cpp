// The aliased back end's overlays on 1920 x 1080 24-bit bitmaps (the opacity-50 blend of a
// transparent layer and the overlay of a label cache) against QPainter::drawImage at opacity 0.5
// on the same images. Every source pixel is drawn (none is black), the blend's worst case.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cstdint>

#include "drawing/bitmap_blend.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A layer of varied colours, none of them black, and a target of another pattern.
void Fill(TBitmap& _bitmap, std::uint32_t _seed) {
  std::uint32_t state = _seed;
  QImage& pixels = *_bitmap.Pixels();
  for (int y = 0; y < pixels.height(); ++y) {
    std::uint8_t* row = pixels.scanLine(y);
    for (int i = 0; i < pixels.width() * 3; ++i) {
      state = state * 1664525u + 1013904223u;
      row[i] = static_cast<std::uint8_t>(1 + (state >> 24) % 255);
    }
  }
}

struct Images {
  Images() {
    Fill(source, 1);
    Fill(target, 2);
  }
  TBitmap source{kWidth, kHeight};
  TBitmap target{kWidth, kHeight};
};

void BM_GdiBlendOpacity50(benchmark::State& _state) {
  Images images;
  for (auto _ : _state) {
    GisBlendMix(images.source, images.target, 50);
    benchmark::DoNotOptimize(images.target.Pixels()->constBits());
  }
}
BENCHMARK(BM_GdiBlendOpacity50)->Unit(benchmark::kMillisecond);

void BM_GdiComposeCache(benchmark::State& _state) {
  Images images;
  for (auto _ : _state) {
    GisBlendCompose(images.source, images.target);
    benchmark::DoNotOptimize(images.target.Pixels()->constBits());
  }
}
BENCHMARK(BM_GdiComposeCache)->Unit(benchmark::kMillisecond);

void BM_QPainterOpacity50(benchmark::State& _state) {
  Images images;
  for (auto _ : _state) {
    QPainter painter(images.target.Pixels().get());
    painter.setOpacity(0.5);
    painter.drawImage(0, 0, *images.source.Pixels());
    painter.end();
    benchmark::DoNotOptimize(images.target.Pixels()->constBits());
  }
}
BENCHMARK(BM_QPainterOpacity50)->Unit(benchmark::kMillisecond);

}  // namespace
