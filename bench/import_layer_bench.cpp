// Imports a large point shapefile (every shape and its three attributes) into an in-memory
// vector layer with ImportLayer. The file is made by import_layer_bench.sh, which also times
// `ogr2ogr -f Memory` on it in the same run (set CORVAXA_IMPORT_BENCH to its path); without it
// the benchmark reports an error and measures nothing.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "formats/vector/shp/layer_shp.h"
#include "shapes/shape.h"
#include "vector/layer_vector.h"

namespace {

std::filesystem::path benchFile() {
  const char* path = std::getenv("CORVAXA_IMPORT_BENCH");
  return path ? path : "/tmp/corvaxa_import_bench/points.shp";
}

class MemoryLayer : public TGIS_LayerVector {
 public:
  MemoryLayer() { SetUp(); }
};

void BM_ImportPointShapefileIntoMemory(benchmark::State& state) {
  const std::filesystem::path shp = benchFile();
  if (!std::filesystem::exists(shp)) {
    state.SkipWithError("run bench/import_layer_bench.sh first: it makes the shapefile");
    return;
  }
  std::size_t shapes = 0;
  for (auto _ : state) {
    TGIS_LayerSHP source;
    source.SetPath(shp.string());
    source.Open();
    MemoryLayer target;
    target.ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
    shapes = target.Items().size();
    benchmark::DoNotOptimize(target.Items().back()->GetField("NAME"));
  }
  state.counters["shapes"] = static_cast<double>(shapes);
}

BENCHMARK(BM_ImportPointShapefileIntoMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
