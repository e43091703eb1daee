// Writing a polygon of very many rings: the grouping of its rings into polygons, and the whole
// WKT and WKB texts. The polygons are the repairs of closed random walks of 300 to 3,000
// vertices (steps of 300 in a 1,000 x 1,000 square, so 10^4 to 10^6 self-crossings), whose
// results hold thousands to hundreds of thousands of small rings side by side. With
// POLYGON_TEXT_BENCH_WKT naming a file of one polygon's WKT (geomop's answer, say), the grouping
// of that polygon is measured too.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/geometry_bench_shapes.h"
#include "geometry/topology.h"
#include "geometry/wkb_writer.h"
#include "geometry/wkt_reader.h"
#include "geometry/wkt_ring_groups.h"
#include "geometry/wkt_writer.h"
#include "shapes/shape_polygon.h"

namespace {

using geometry_bench::ReturnFreePages;
using geometry_bench::ShapeOf;

// The repaired walk of the case's vertex count, made once for all the cases that write it.
const TGIS_Shape& Repaired(const benchmark::State& _state) {
  static std::map<int, std::unique_ptr<TGIS_Shape>> made;
  const int vertices = static_cast<int>(_state.range(0));
  std::unique_ptr<TGIS_Shape>& shape = made[vertices];
  if (!shape) {
    auto ring = ShapeOf<TGIS_ShapePolygon>(geometry_bench::Walk(vertices, 20261215, 300));
    TGIS_Topology engine;
    shape = engine.FixShapeCopy(ring.get());
  }
  return *shape;
}

void Sizes(benchmark::internal::Benchmark* _b) {
  _b->ArgNames({"vertices"});
  for (int n : {300, 1000, 3000}) _b->Args({n});
}

void BM_GroupPolygonRings(benchmark::State& _state) {
  const TGIS_Shape& polygon = Repaired(_state);
  ReturnFreePages();
  for (auto _ : _state) {
    const geometry::RingGroups groups = geometry::GroupPolygonRings(polygon);
    _state.counters["polygons"] = static_cast<double>(groups.size());
  }
  _state.counters["rings"] = polygon.GetNumParts();
}
BENCHMARK(BM_GroupPolygonRings)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_ExportToWKT(benchmark::State& _state) {
  const TGIS_Shape& polygon = Repaired(_state);
  ReturnFreePages();
  for (auto _ : _state) {
    const std::string text = geometry::ExportShapeToWKT(polygon);
    _state.counters["bytes"] = static_cast<double>(text.size());
  }
}
BENCHMARK(BM_ExportToWKT)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_ExportToWKB(benchmark::State& _state) {
  const TGIS_Shape& polygon = Repaired(_state);
  ReturnFreePages();
  for (auto _ : _state) {
    const std::vector<std::uint8_t> bytes = geometry::ExportShapeToWKB(polygon);
    _state.counters["bytes"] = static_cast<double>(bytes.size());
  }
}
BENCHMARK(BM_ExportToWKB)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// The grouping of the polygon in the named file.
void GroupRingsOfFile(benchmark::State& _state, const std::string& _path) {
  std::ifstream in(_path);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto polygon = GisCreateShapeFromWKT(text, nullptr, {}, false, -1, nullptr);
  if (!polygon) {
    _state.SkipWithError("no shape read from POLYGON_TEXT_BENCH_WKT");
    return;
  }
  ReturnFreePages();
  for (auto _ : _state) {
    const geometry::RingGroups groups = geometry::GroupPolygonRings(*polygon);
    _state.counters["polygons"] = static_cast<double>(groups.size());
  }
  _state.counters["rings"] = polygon->GetNumParts();
}

const bool kFileRegistered = [] {
  const char* path = std::getenv("POLYGON_TEXT_BENCH_WKT");
  if (path && *path)
    benchmark::RegisterBenchmark("BM_GroupPolygonRingsOfFile", GroupRingsOfFile, std::string(path))
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
