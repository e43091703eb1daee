// First paint of an 8000 x 6000 JPEG layer (with its world file) in a 1920 x 1080 viewer
// drawing offscreen: fitted to the window, where the layer decodes the picture at 1/4, and at
// 1:1 around its centre. Beside them djpeg -scale 1/4 of the same file, run as a program, sets
// the pace of a plain reduced decode (goal: the fitted paint within twice its time). On a busy
// machine run it with --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_statistics.h"
#include "formats/raster/raster_layers.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/viewer.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPictureWidth = 8000;
constexpr int kPictureHeight = 6000;

QGuiApplication& Application() {
  static int argc = 1;
  static char name[] = "jpeg_layer_paint_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication application(argc, argv);
  return application;
}

// The picture (smooth gradients with some texture, as photographs compress) and its world file,
// made once with cjpeg.
const std::string& PicturePath() {
  static const std::string path = [] {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "corvaxa-jpeg-layer-bench";
    std::filesystem::create_directories(folder);
    const std::string jpg = (folder / "big.jpg").string();
    if (!std::filesystem::exists(jpg)) {
      FILE* out = popen(("cjpeg -quality 85 -outfile '" + jpg + "'").c_str(), "w");
      if (!out) throw std::runtime_error("cjpeg cannot be run");
      std::fprintf(out, "P6\n%d %d\n255\n", kPictureWidth, kPictureHeight);
      std::vector<unsigned char> row(kPictureWidth * 3);
      for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
          row[3 * x] = static_cast<unsigned char>(x * 255 / kPictureWidth + (x * y % 7));
          row[3 * x + 1] = static_cast<unsigned char>(y * 255 / kPictureHeight);
          row[3 * x + 2] = static_cast<unsigned char>((x / 40 + y / 40) % 2 ? 180 : 60);
        }
        std::fwrite(row.data(), 1, row.size(), out);
      }
      if (pclose(out) != 0) throw std::runtime_error("cjpeg failed");
    }
    FILE* world = std::fopen((folder / "big.jgw").c_str(), "w");
    std::fprintf(world, "1\n0\n0\n-1\n0.5\n%d.5\n", kPictureHeight - 1);
    std::fclose(world);
    return jpg;
  }();
  return path;
}

std::unique_ptr<TGIS_Viewer> ViewerWithPicture() {
  Application();
  formats::RegisterRasterLayers();
  auto viewer = std::make_unique<TGIS_Viewer>();
  viewer->SetWindowClientSize({kWidth, kHeight});
  viewer->SetGDIType(gisGDIPLUS);
  viewer->SetRestrictedDrag(false);
  viewer->Add(GisCreateLayer("", PicturePath()));
  viewer->FullExtent();
  return viewer;
}

void BM_FirstPaintFitted(benchmark::State& _state) {
  for (auto _ : _state) {
    _state.PauseTiming();
    auto viewer = ViewerWithPicture();
    _state.ResumeTiming();
    viewer->PaintFull();
    _state.PauseTiming();
    viewer.reset();
    _state.ResumeTiming();
  }
}

void BM_FirstPaintOneToOne(benchmark::State& _state) {
  for (auto _ : _state) {
    _state.PauseTiming();
    auto viewer = ViewerWithPicture();
    viewer->SetZoom(1);
    viewer->CenterViewport({kPictureWidth / 2.0, kPictureHeight / 2.0});
    _state.ResumeTiming();
    viewer->PaintFull();
    _state.PauseTiming();
    viewer.reset();
    _state.ResumeTiming();
  }
}

void BM_DjpegQuarter(benchmark::State& _state) {
  const std::string command = "djpeg -scale 1/4 -outfile /dev/null '" + PicturePath() + "'";
  for (auto _ : _state)
    if (std::system(command.c_str()) != 0) _state.SkipWithError("djpeg failed");
}

}  // namespace

using bench_statistics::Minimum;

// Wall time on both sides, so that djpeg's child process counts as what it takes; with
// --benchmark_repetitions each run also reports its minimum.
BENCHMARK(BM_FirstPaintFitted)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Minimum);
BENCHMARK(BM_FirstPaintOneToOne)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Minimum);
BENCHMARK(BM_DjpegQuarter)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Minimum);
