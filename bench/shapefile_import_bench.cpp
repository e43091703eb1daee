// ImportLayer of a large shapefile into a new shapefile, as the program saves a layer under a new
// name: every shape read, written through the temporary files and swapped in. Reports the peak
// memory of the process next to the time, so that a growing footprint shows. The file is made by
// shapefile_import_bench.sh (set CORVAXA_SHP_IMPORT_BENCH to its path); without it the benchmark
// reports an error and measures nothing.

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "formats/vector/shp/layer_shp.h"

namespace {

std::filesystem::path benchFile() {
  const char* path = std::getenv("CORVAXA_SHP_IMPORT_BENCH");
  return path ? path : "/tmp/corvaxa_shp_import_bench/features.shp";
}

double peakMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ImportShapefileIntoNewShapefile(benchmark::State& state) {
  const std::filesystem::path source = benchFile();
  if (!std::filesystem::exists(source)) {
    state.SkipWithError("run bench/shapefile_import_bench.sh first: it makes the shapefile");
    return;
  }
  const std::filesystem::path out = source.parent_path() / "out";
  std::filesystem::create_directories(out);
  const double before = peakMegabytes();
  std::int32_t features = 0;
  for (auto _ : state) {
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg", ".~shp", ".~shx", ".~dbf", ".~prj"})
      std::filesystem::remove(out / (std::string("copy") + ext));
    TGIS_LayerSHP layer;
    layer.SetPath(source.string());
    layer.Open();
    TGIS_LayerSHP target;
    target.SetPath((out / "copy.shp").string());
    target.ImportLayer(&layer, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
    features = target.GetLastUid();
  }
  state.counters["features"] = features;
  state.counters["peak_MB_before"] = before;
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ImportShapefileIntoNewShapefile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
