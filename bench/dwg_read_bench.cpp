// Opens each sample drawing (reading and building every shape) through the DWG layer, and each
// companion DXF of the same drawing through the DXF layer, walking every shape's points; the
// time per file and MB/s of the file read. The samples' folder comes from CORVAXA_DWG_SAMPLES
// (dwg_read_bench.sh sets it and times `ogrinfo -al -q` on the companions in the same run).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/vector/dwg/layer_dwg.h"
#include "formats/vector/dxf/layer_dxf.h"
#include "shapes/shape.h"

namespace {

namespace fs = std::filesystem;

template <class Layer>
void OpenAndWalk(benchmark::State& state, const fs::path& _path) {
  std::int64_t shapes = 0;
  for (auto _ : state) {
    Layer layer;
    layer.SetPath(_path.string());
    layer.Open();
    double sum = 0;
    shapes = 0;
    for (const auto& shape : layer.Items()) {
      for (int part = 0; part < shape->GetNumParts(); ++part)
        for (int i = 0; i < shape->GetPartSize(part); ++i) sum += shape->GetPoint3D(part, i).X;
      ++shapes;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(_path)));
  state.counters["shapes"] = static_cast<double>(shapes);
}

void Timed(benchmark::internal::Benchmark* _benchmark) {
  _benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

const bool registered = [] {
  const char* folder = std::getenv("CORVAXA_DWG_SAMPLES");
  if (!folder || !fs::is_directory(folder)) return false;
  std::vector<fs::path> drawings;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().extension() == ".dwg") drawings.push_back(entry.path());
  std::sort(drawings.begin(), drawings.end());
  for (const fs::path& dwg : drawings) {
    const std::string name = fs::relative(dwg, folder).replace_extension().string();
    Timed(benchmark::RegisterBenchmark(("Dwg/" + name).c_str(), OpenAndWalk<TGIS_LayerDWG>, dwg));
    fs::path dxf = dwg;
    dxf.replace_extension(".dxf");
    if (fs::exists(dxf))
      Timed(benchmark::RegisterBenchmark(("Dxf/" + name).c_str(), OpenAndWalk<TGIS_LayerDXF>, dxf));
  }
  return true;
}();

}  // namespace
