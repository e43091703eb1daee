// Heap bytes a simple shape of an in-memory layer takes with its attribute values: 1,000,000
// points with three fields, two-point lines, and text points (a point with a label text, its own
// colour and rotation, as a drawing's TEXT arrives): all turned alike, so that they can share
// one style, and each turned its own way. Bytes per shape = growth of the heap in use
// (mallinfo2) while the shapes are added and indexed, divided by their number. The goal is at
// most 400 bytes a shape. Run with CORVAXA_HUGE_PAGES=0; the figure does not depend on timing.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>

#include "shapes/shape.h"
#include "styling/params_label.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "vector/layer_vector.h"

namespace {

constexpr int kShapes = 1000000;

class MemoryLayer : public TGIS_LayerVector {
 public:
  MemoryLayer() { SetUp(); }
};

std::size_t heapInUse() {
  malloc_trim(0);
  return mallinfo2().uordblks + mallinfo2().hblkhd;
}

enum class Kind { kPoint, kLine, kText, kTurnedText };

void fill(MemoryLayer& _layer, Kind _kind) {
  _layer.AddField("ID", gisFieldTypeNumber, 10, 0);
  _layer.AddField("NAME", gisFieldTypeString, 20, 0);
  _layer.AddField("VALUE", gisFieldTypeFloat, 12, 4);
  for (int i = 0; i < kShapes; ++i) {
    const double x = (i % 1000) * 10.0;
    const double y = (i / 1000) * 10.0;
    TGIS_Shape* shape =
        _layer.CreateShape(_kind == Kind::kLine ? gisShapeTypeArc : gisShapeTypePoint);
    shape->Lock(gisLockExtent);
    shape->AddPart();
    shape->AddPoint({x, y});
    if (_kind == Kind::kLine) shape->AddPoint({x + 5, y + 3});
    shape->Unlock();
    shape->SetField("ID", i);
    shape->SetField("NAME", "point " + std::to_string(i));
    shape->SetField("VALUE", i * 0.25);
    if (_kind == Kind::kText || _kind == Kind::kTurnedText) {
      TGIS_ParamsSectionVector& params = shape->Params();
      params.Labels().SetField("NAME");
      params.Labels().SetColor(0x0000FF);
      params.Labels().SetRotate(_kind == Kind::kText ? 0.25 : i * 1e-6);
      params.Marker().SetColor(0x0000FF);
    }
  }
}

void measure(benchmark::State& state, Kind _kind) {
  double perShape = 0;
  for (auto _ : state) {
    const std::size_t before = heapInUse();
    auto layer = std::make_unique<MemoryLayer>();
    fill(*layer, _kind);
    const std::size_t after = heapInUse();
    perShape = static_cast<double>(after - before) / kShapes;
    state.PauseTiming();
    layer.reset();
    state.ResumeTiming();
  }
  state.counters["bytes_per_shape"] = perShape;
}

void BM_PointsWithThreeFields(benchmark::State& state) { measure(state, Kind::kPoint); }
void BM_TwoPointLinesWithThreeFields(benchmark::State& state) { measure(state, Kind::kLine); }
void BM_TextPointsWithThreeFields(benchmark::State& state) { measure(state, Kind::kText); }
void BM_TextPointsEachTurnedItsOwnWay(benchmark::State& state) {
  measure(state, Kind::kTurnedText);
}

BENCHMARK(BM_PointsWithThreeFields)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TwoPointLinesWithThreeFields)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TextPointsWithThreeFields)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TextPointsEachTurnedItsOwnWay)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
