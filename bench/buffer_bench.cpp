// Buffers with 9 points per quarter circle: of a 10,000-vertex line (a wave that never crosses
// itself), of a 10,000-vertex zigzag whose teeth are lower than the distance (its outline
// crosses itself at every tooth) and of a 10,000-vertex star-shaped polygon, grown and shrunk,
// next to GEOS's buffer (C API, quadSegs 9) of the same figures. Each reports its result's area,
// so that the two can be seen to agree, and the page faults a buffer takes: on a shared machine
// each costs microseconds, and a buffer's wall time depends on how many pages it touches anew.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "bench/geometry_bench_shapes.h"
#include "geometry/topology.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_polygon.h"

#ifdef CORVAXA_HAVE_GEOS
#include <geos_c.h>
#endif

namespace {

using geometry_bench::ReturnFreePages;
using geometry_bench::ShapeOf;

constexpr int kVertices = 10000;
constexpr double kDistance = 2;

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Minor page faults per iteration of the timed loop, since `_before`.
void CountFaults(benchmark::State& state, long _before) {
  state.counters["faults"] =
      static_cast<double>(MinorFaults() - _before) /
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

const std::vector<TGIS_Point>& Wave() {
  static const std::vector<TGIS_Point> points = [] {
    std::vector<TGIS_Point> out;
    for (int i = 0; i < kVertices; ++i) out.push_back({i * 1.0, 50 * std::sin(i * 0.05)});
    return out;
  }();
  return points;
}

// Teeth 1 high and 1 apart.
const std::vector<TGIS_Point>& Zigzag() {
  static const std::vector<TGIS_Point> points = [] {
    std::vector<TGIS_Point> out;
    for (int i = 0; i < kVertices; ++i) out.push_back({i * 1.0, (i % 2) * 1.0});
    return out;
  }();
  return points;
}

// Clockwise, radii between 800 and 1000.
const std::vector<TGIS_Point>& Star() {
  static const std::vector<TGIS_Point> points = [] {
    std::mt19937_64 random(56);
    std::uniform_real_distribution<double> radius(800, 1000);
    std::vector<TGIS_Point> out;
    for (int i = 0; i < kVertices; ++i) {
      const double angle = -2 * std::numbers::pi * i / kVertices;
      const double r = radius(random);
      out.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    return out;
  }();
  return points;
}

void BufferLineWithCorvaxa(benchmark::State& state, const std::vector<TGIS_Point>& _points) {
  auto line = ShapeOf<TGIS_ShapeArc>(_points);
  ReturnFreePages();
  const long faults = MinorFaults();
  for (auto _ : state) {
    TGIS_Topology engine;
    auto result = engine.MakeBuffer(line.get(), kDistance);
    benchmark::DoNotOptimize(result);
  }
  CountFaults(state, faults);
  TGIS_Topology engine;
  const auto result = engine.MakeBuffer(line.get(), kDistance);
  state.counters["area"] = result ? result->Area() : 0;
}

void BM_BufferLine_Corvaxa(benchmark::State& state) { BufferLineWithCorvaxa(state, Wave()); }
BENCHMARK(BM_BufferLine_Corvaxa)->Unit(benchmark::kMillisecond);

void BM_BufferZigzag_Corvaxa(benchmark::State& state) { BufferLineWithCorvaxa(state, Zigzag()); }
BENCHMARK(BM_BufferZigzag_Corvaxa)->Unit(benchmark::kMillisecond);

void BufferPolygonWithCorvaxa(benchmark::State& state, double _distance) {
  auto polygon = ShapeOf<TGIS_ShapePolygon>(Star());
  ReturnFreePages();
  const long faults = MinorFaults();
  for (auto _ : state) {
    TGIS_Topology engine;
    auto result = engine.MakeBuffer(polygon.get(), _distance);
    benchmark::DoNotOptimize(result);
  }
  CountFaults(state, faults);
  TGIS_Topology engine;
  const auto result = engine.MakeBuffer(polygon.get(), _distance);
  state.counters["area"] = result ? result->Area() : 0;
}

void BM_BufferPolygon_Corvaxa(benchmark::State& state) {
  BufferPolygonWithCorvaxa(state, kDistance);
}
BENCHMARK(BM_BufferPolygon_Corvaxa)->Unit(benchmark::kMillisecond);

void BM_ShrinkPolygon_Corvaxa(benchmark::State& state) {
  BufferPolygonWithCorvaxa(state, -kDistance);
}
BENCHMARK(BM_ShrinkPolygon_Corvaxa)->Unit(benchmark::kMillisecond);

#ifdef CORVAXA_HAVE_GEOS

using geometry_bench::Sequence;

// Times GEOS's buffer of the input, which it then frees with the context.
void TimeGeosBuffer(benchmark::State& state, GEOSContextHandle_t _context, GEOSGeometry* _input,
                    double _distance = kDistance) {
  ReturnFreePages();
  const long faults = MinorFaults();
  for (auto _ : state) {
    GEOSGeometry* result = GEOSBuffer_r(_context, _input, _distance, 9);
    benchmark::DoNotOptimize(result);
    GEOSGeom_destroy_r(_context, result);
  }
  CountFaults(state, faults);
  GEOSGeometry* result = GEOSBuffer_r(_context, _input, _distance, 9);
  double area = 0;
  GEOSArea_r(_context, result, &area);
  GEOSGeom_destroy_r(_context, result);
  state.counters["area"] = area;
  GEOSGeom_destroy_r(_context, _input);
  GEOS_finish_r(_context);
}

GEOSGeometry* StarWithGeos(GEOSContextHandle_t _context) {
  return GEOSGeom_createPolygon_r(
      _context, GEOSGeom_createLinearRing_r(_context, Sequence(_context, Star(), true)), nullptr,
      0);
}

void BM_BufferLine_Geos(benchmark::State& state) {
  GEOSContextHandle_t context = GEOS_init_r();
  TimeGeosBuffer(state, context,
                 GEOSGeom_createLineString_r(context, Sequence(context, Wave(), false)));
}
BENCHMARK(BM_BufferLine_Geos)->Unit(benchmark::kMillisecond);

void BM_BufferZigzag_Geos(benchmark::State& state) {
  GEOSContextHandle_t context = GEOS_init_r();
  TimeGeosBuffer(state, context,
                 GEOSGeom_createLineString_r(context, Sequence(context, Zigzag(), false)));
}
BENCHMARK(BM_BufferZigzag_Geos)->Unit(benchmark::kMillisecond);

void BM_BufferPolygon_Geos(benchmark::State& state) {
  GEOSContextHandle_t context = GEOS_init_r();
  TimeGeosBuffer(state, context, StarWithGeos(context));
}
BENCHMARK(BM_BufferPolygon_Geos)->Unit(benchmark::kMillisecond);

void BM_ShrinkPolygon_Geos(benchmark::State& state) {
  GEOSContextHandle_t context = GEOS_init_r();
  TimeGeosBuffer(state, context, StarWithGeos(context), -kDistance);
}
BENCHMARK(BM_ShrinkPolygon_Geos)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
