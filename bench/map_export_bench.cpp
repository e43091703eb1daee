// The map exported as a picture: the public sample elev.tif, opened as a raster layer, painted
// through the viewer's tiles into an 8000 x 8000 PNG. Beside it gdal_translate makes a PNG of
// the same size from the same file, run as a program (goal: the export within twice its time).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "formats/raster/raster_layers.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/viewer.h"

namespace {

constexpr int kSide = 8000;

QGuiApplication& Application() {
  static int argc = 1;
  static char name[] = "map_export_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication application(argc, argv);
  return application;
}

// The sample beside the checkout the program was built from (shared/testdata next to it);
// empty when there is none.
std::string Sample() {
  namespace fs = std::filesystem;
  for (fs::path dir = fs::canonical("/proc/self/exe").parent_path(); dir != dir.parent_path();
       dir = dir.parent_path()) {
    const fs::path candidate = dir / "shared" / "testdata" / "gis" / "tif" / "elev.tif";
    if (fs::exists(candidate)) return candidate.string();
  }
  return {};
}

std::string Output(const std::string& _name) {
  const auto folder = std::filesystem::temp_directory_path() / "corvaxa-map-export-bench";
  std::filesystem::create_directories(folder);
  return (folder / _name).string();
}

void BM_ExportToImagePng(benchmark::State& _state) {
  const std::string sample = Sample();
  if (sample.empty()) return _state.SkipWithError("shared/testdata/gis/tif/elev.tif not found");
  Application();
  formats::RegisterRasterLayers();
  TGIS_Viewer viewer;
  viewer.SetWindowClientSize({1024, 768});
  TGIS_LayerAbstract* layer = viewer.Add(GisCreateLayerOrRaise("elev", sample));
  viewer.FullExtent();
  const std::string out = Output("ours.png");
  for (auto _ : _state) viewer.ExportToImage(out, layer->Extent(), kSide, kSide, 90, 0, 300);
}

void BM_GdalTranslatePng(benchmark::State& _state) {
  const std::string sample = Sample();
  if (sample.empty()) return _state.SkipWithError("shared/testdata/gis/tif/elev.tif not found");
  const std::string command = "gdal_translate -q -of PNG -outsize " + std::to_string(kSide) + " " +
                              std::to_string(kSide) + " '" + sample + "' '" + Output("gdal.png") +
                              "' 2>/dev/null";
  for (auto _ : _state)
    if (std::system(command.c_str()) != 0) _state.SkipWithError("gdal_translate failed");
}

}  // namespace

BENCHMARK(BM_ExportToImagePng)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_GdalTranslatePng)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
