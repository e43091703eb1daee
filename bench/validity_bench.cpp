// geomop's validity answer next to GEOS's isValid on the same rings, both timed inside the
// process (no text read or written, no process started): random walks of 2,000 to 40,000
// vertices in a 1,000 x 1,000 square (steps of 60, so they cross themselves early and often) for
// three seeds, and valid stars of 20,000 and 40,000 vertices, whose whole check runs to the end.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/geometry_bench_shapes.h"
#include "shapes/shape_polygon.h"
#include "tools/geomop/validity.h"

namespace {

using geometry_bench::ReturnFreePages;
using geometry_bench::ShapeOf;

using Ring = std::vector<TGIS_Point>;

constexpr int kSeeds = 3;

Ring StarRing(int _vertices, std::uint64_t _seed) {
  std::mt19937_64 random(_seed);
  return geometry_bench::Star(random, {500, 500}, 300, 450, _vertices);
}

// Ring by (vertices, seed; seed 0 for the star).
Ring Figure(const benchmark::State& _state) {
  const int vertices = static_cast<int>(_state.range(0));
  const auto seed = static_cast<std::uint64_t>(_state.range(1));
  return seed == 0 ? StarRing(vertices, 90) : geometry_bench::Walk(vertices, seed, 60);
}

void Figures(benchmark::internal::Benchmark* _b) {
  _b->ArgNames({"vertices", "seed"});
  for (int n : {2000, 4000, 8000, 20000, 40000})
    for (int seed = 1; seed <= kSeeds; ++seed) _b->Args({n, seed});
  _b->Args({20000, 0});
  _b->Args({40000, 0});
}

void BM_IsValid(benchmark::State& _state) {
  auto polygon = ShapeOf<TGIS_ShapePolygon>(Figure(_state));
  ReturnFreePages();
  for (auto _ : _state) {
    const std::string answer = geomop::ValidityAnswer(*polygon);
    _state.counters["valid"] = answer == "true" ? 1 : 0;
  }
}
BENCHMARK(BM_IsValid)->Apply(Figures)->Unit(benchmark::kMillisecond);

#ifdef CORVAXA_HAVE_GEOS
void BM_GeosIsValid(benchmark::State& _state) {
  GEOSContextHandle_t context = GEOS_init_r();
  GEOSGeometry* polygon = GEOSGeom_createPolygon_r(
      context,
      GEOSGeom_createLinearRing_r(context, geometry_bench::Sequence(context, Figure(_state), true)),
      nullptr, 0);
  ReturnFreePages();
  for (auto _ : _state) _state.counters["valid"] = GEOSisValid_r(context, polygon);
  GEOSGeom_destroy_r(context, polygon);
  GEOS_finish_r(context);
}
BENCHMARK(BM_GeosIsValid)->Apply(Figures)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
