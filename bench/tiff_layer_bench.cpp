// Reading 10000 x 10000 RGB TIFFs through the TIFF layer: every row of a picture coded LZW with
// the horizontal predictor and of one coded Deflate (beside them, the script runs
// `tiffcp -c none` on the same files), and the first paint of a georeferenced picture fitted to
// a 1920 x 1080 offscreen viewer, with the overviews gdaladdo added and without them, and coded as
// JPEG tiles (decoded at the reduced size the drawing needs).
// The files are made by tiff_layer_bench.sh, which passes their folder in
// CORVAXA_TIFF_LAYER_BENCH.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "formats/raster/raster_layers.h"
#include "formats/raster/tiff/layer_tiff.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/viewer.h"

namespace {

std::string File(const std::string& _name) {
  const char* folder = std::getenv("CORVAXA_TIFF_LAYER_BENCH");
  return std::string(folder ? folder : "/tmp/corvaxa_tiff_layer_bench") + "/" + _name;
}

void EveryRow(benchmark::State& _state, const std::string& _name) {
  for (auto _ : _state) {
    TGIS_LayerTIFF layer;
    layer.SetPath(File(_name));
    layer.Open();
    const int32_t width = layer.BitWidth();
    std::vector<uint8_t> row(3 * static_cast<size_t>(width));
    uint64_t sum = 0;
    for (int32_t y = 0; y < layer.BitHeight(); ++y) {
      if (layer.ReadRGBLine(row, y, 0, width) != width) {
        _state.SkipWithError("row not read");
        return;
      }
      sum += row[static_cast<size_t>(y % width) * 3];
    }
    benchmark::DoNotOptimize(sum);
    _state.counters["rows"] = layer.BitHeight();
  }
}

QGuiApplication& Application() {
  static int argc = 1;
  static char name[] = "tiff_layer_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication application(argc, argv);
  return application;
}

void FittedPaint(benchmark::State& _state, const std::string& _name) {
  Application();
  formats::RegisterRasterLayers();
  for (auto _ : _state) {
    _state.PauseTiming();
    auto viewer = std::make_unique<TGIS_Viewer>();
    viewer->SetWindowClientSize({1920, 1080});
    viewer->SetGDIType(gisGDIPLUS);
    _state.ResumeTiming();
    viewer->Add(GisCreateLayer("", File(_name)));
    viewer->FullExtent();
    viewer->PaintFull();
    _state.PauseTiming();
    viewer.reset();
    _state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK_CAPTURE(EveryRow, lzw_predictor, std::string("lzw.tif"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EveryRow, deflate, std::string("deflate.tif"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FittedPaint, without_overviews, std::string("plain.tif"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FittedPaint, with_overviews, std::string("overviews.tif"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FittedPaint, jpeg_tiles, std::string("jpeg.tif"))->Unit(benchmark::kMillisecond);
