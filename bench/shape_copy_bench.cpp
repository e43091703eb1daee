// Shapes copied into another coordinate system, as an export (CreateCopyCS) and as an import into
// a layer of another system (AddShape) take them: lines of 1,000 vertices over UTM zone 31 and
// its neighbours, from ED50 (4230) into ED50 / UTM 31N (23031, one datum) and WGS 84 / UTM 31N
// (32631, across datums). Items are vertices.

#include <benchmark/benchmark.h>

#include <memory>

#include "crs/cs_factory.h"
#include "shapes/shape.h"
#include "vector/layer_vector.h"

namespace {

class MemoryLayer : public TGIS_LayerVector {
 public:
  explicit MemoryLayer(int _epsg) {
    SetUp();
    SetCSByEPSG(_epsg);
  }
};

constexpr int kShapes = 10;
constexpr int kVertices = 1000;

// Lines of ED50 degrees, each crossing the zone from west to east.
void FillLines(MemoryLayer& _layer) {
  for (int s = 0; s < kShapes; ++s) {
    TGIS_Shape* shape = _layer.CreateShape(gisShapeTypeArc);
    shape->Lock(gisLockProjection);
    shape->AddPart();
    for (int i = 0; i < kVertices; ++i)
      shape->AddPoint({-1 + 8.0 * i / kVertices, 38 + 3.0 * s + 0.001 * (i % 17)});
    shape->Unlock();
  }
}

void BM_ExportCopy(benchmark::State& _state, int _to) {
  MemoryLayer source(4230);
  FillLines(source);
  TGIS_CSCoordinateSystem* target = TGIS_CSFactory::ByEPSG(_to);
  for (auto _ : _state)
    for (const std::unique_ptr<TGIS_Shape>& shape : source.Items())
      benchmark::DoNotOptimize(shape->CreateCopyCS(target));
  _state.SetItemsProcessed(_state.iterations() * kShapes * kVertices);
}

void BM_AddIntoSystem(benchmark::State& _state, int _to) {
  MemoryLayer source(4230);
  FillLines(source);
  for (auto _ : _state) {
    _state.PauseTiming();
    MemoryLayer target(_to);
    _state.ResumeTiming();
    for (const std::unique_ptr<TGIS_Shape>& shape : source.Items())
      benchmark::DoNotOptimize(target.AddShape(shape.get(), false));
  }
  _state.SetItemsProcessed(_state.iterations() * kShapes * kVertices);
}

BENCHMARK_CAPTURE(BM_ExportCopy, 4230_to_23031, 23031)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ExportCopy, 4230_to_32631, 32631)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AddIntoSystem, 4230_to_23031, 23031)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AddIntoSystem, 4230_to_32631, 32631)->Unit(benchmark::kMicrosecond);

}  // namespace
