// Opens a DXF drawing of 1,000,000 entities (LINE, LWPOLYLINE, TEXT and INSERT of a two-line
// block) through the DXF layer and walks every shape with every point and its DXF_LAYER field.
// The drawing is made by dxf_read_bench.sh (set CORVAXA_DXF_BENCH to its path); without it the
// benchmark reports an error and measures nothing.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "formats/vector/dxf/layer_dxf.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"

namespace {

std::filesystem::path benchFile() {
  const char* path = std::getenv("CORVAXA_DXF_BENCH");
  return path ? path : "/tmp/corvaxa_dxf_bench/drawing.dxf";
}

void BM_OpenDrawingAndWalkEveryShape(benchmark::State& state) {
  const std::filesystem::path dxf = benchFile();
  if (!std::filesystem::exists(dxf)) {
    state.SkipWithError("run bench/dxf_read_bench.sh first: it makes the drawing");
    return;
  }
  std::int64_t shapes = 0;
  for (auto _ : state) {
    TGIS_LayerDXF layer;
    layer.SetPath(dxf.string());
    layer.Open();
    double sum = 0;
    shapes = 0;
    for (layer.CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true);
         !layer.CursorEof(0); layer.CursorNext(0)) {
      TGIS_Shape* shape = layer.CursorShape(0);
      for (int part = 0; part < shape->GetNumParts(); ++part)
        for (int i = 0; i < shape->GetPartSize(part); ++i) {
          const TGIS_Point3D p = shape->GetPoint3D(part, i);
          sum += p.X + p.Y;
        }
      sum += static_cast<double>(GisVarToStrOrEmpty(shape->GetField("DXF_LAYER")).size());
      ++shapes;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["shapes"] = static_cast<double>(shapes);
}

BENCHMARK(BM_OpenDrawingAndWalkEveryShape)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
