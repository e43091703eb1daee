// Large operands next to GEOS's C API on the same figures: the relation matrix, the intersects
// predicate, the union and the intersection of two valid 20,000-vertex star-shaped polygons; the
// validity check and the repair of a 40,000-vertex polygon that crosses itself here and there;
// the buffer (distance 5) of an 8,000-vertex random walk; the union and the matrix of two random
// lines of 100 to 1,000 vertices crossing each other in up to a quarter of a million points.
// Each case is one call: these are the sizes at which work that grows faster than n log n shows.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <utility>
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

using Ring = std::vector<TGIS_Point>;

// Both the engine's cases and GEOS's read these sizes, so changing one changes the two sides
// alike. Each star has 20,000 edges, so a pair case works on 40,000.
constexpr int kStarVertices = 20000;
constexpr int kCrossingVertices = 40000;
constexpr int kWalkVertices = 8000;
constexpr double kWalkDistance = 5;

// Built on the first call and kept for the whole process, so every case sees the same two figures.
// The centres lie about 762 apart and every radius is between 900 and 1000, so neither star can
// hold the other and their outlines must cross.
const std::array<Ring, 2>& Stars() {
  static const std::array<Ring, 2> stars = [] {
    std::mt19937_64 random(85);
    // Braces evaluate from left to right, so the first star takes the generator's first 20,000
    // draws and the second the next 20,000. Swapping them would change both figures.
    return std::array<Ring, 2>{geometry_bench::Star(random, {0, 0}, 900, 1000, kStarVertices),
                                  geometry_bench::Star(random, {700, 300}, 900, 1000, kStarVertices)};
  }();
  return stars;
}

// Around a circle with angles jittered by up to 0.7 of a step and radii between 500 and 1000:
// neighbouring edges cross now and then.
const Ring& SelfCrossing() {
  static const Ring ring = [] {
    std::mt19937_64 random(86);
    std::uniform_real_distribution<double> jitter(-0.7, 0.7), radius(500, 1000);
    Ring out;
    for (int i = 0; i < kCrossingVertices; ++i) {
      // Neighbours swap their order around the circle when their jitters differ by more than one
      // step: vertex i at i + 0.7 lies beyond vertex i + 1 at i + 0.3. Vertices two apart keep
      // their order, as i + 0.7 stays below i + 1.3, so the disorder remains local.
      const double angle = 2 * std::numbers::pi * (i + jitter(random)) / kCrossingVertices;
      const double r = radius(random);
      out.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    return out;
  }();
  return ring;
}

// Steps of 10 in random directions.
const Ring& Walk() {
  static const Ring points = [] {
    std::mt19937_64 random(87);
    std::uniform_real_distribution<double> direction(0, 2 * std::numbers::pi);
    Ring out;
    TGIS_Point p{0, 0};
    for (int i = 0; i < kWalkVertices; ++i) {
      const double a = direction(random);
      // Nothing reflects this walk at a border, unlike geometry_bench::Walk. The step comes before
      // the push, so the first stored point is already 10 away from the origin.
      p = {p.X + 10 * std::cos(a), p.Y + 10 * std::sin(a)};
      out.push_back(p);
    }
    return out;
  }();
  return points;
}

// Two lines of `_vertices` points spread evenly over a square of 100: their segments are long,
// so the lines cross each other about 0.23 n^2 times (tens of thousands at 300 vertices).
const std::array<Ring, 2>& RandomLines(int _vertices) {
  // One entry for each size asked for. The reference handed out points into this vector, and
  // adding another size may move the entries, so a caller has to finish with it before asking for
  // a new size. The callers here copy the points into their shapes straight away.
  static std::vector<std::pair<int, std::array<Ring, 2>>> made;
  for (const auto& [vertices, lines] : made)
    if (vertices == _vertices) return lines;
  // The seed follows from the size (188 for 100 vertices, 1088 for 1000), so a size gives the same
  // lines whichever sizes were made before it.
  std::mt19937_64 random(88 + static_cast<unsigned>(_vertices));
  std::uniform_real_distribution<double> coordinate(0, 100);
  std::array<Ring, 2> lines;
  for (Ring& line : lines)
    for (int i = 0; i < _vertices; ++i) line.push_back({coordinate(random), coordinate(random)});
  made.emplace_back(_vertices, std::move(lines));
  return made.back().second;
}

// Runs `_run` on the two stars. The shapes are made outside the timed loop and stay owned here, so
// `_run` only borrows them. The engine is made anew inside the loop, so its construction and
// destruction count in the time.
template <typename Run>
void StarPair(benchmark::State& _state, Run&& _run) {
  auto a = ShapeOf<TGIS_ShapePolygon>(Stars()[0]);
  auto b = ShapeOf<TGIS_ShapePolygon>(Stars()[1]);
  // Called after the shapes are built, so that the pages freed while building them are given back
  // too.
  ReturnFreePages();
  for (auto _ : _state) {
    TGIS_Topology engine;
    _run(engine, a.get(), b.get());
  }
}

void BM_RelateMatrix(benchmark::State& _state) {
  StarPair(_state, [](TGIS_Topology& _engine, TGIS_Shape* _a, TGIS_Shape* _b) {
    // The cells are filled but not read. Only the call's return value is held against the
    // optimiser.
    std::array<geometry::RelateCell, 9> cells;
    benchmark::DoNotOptimize(_engine.RelateCells(_a, _b, cells));
  });
}
void BM_Intersects(benchmark::State& _state) {
  StarPair(_state, [](TGIS_Topology& _engine, TGIS_Shape* _a, TGIS_Shape* _b) {
    benchmark::DoNotOptimize(_engine.Intersect(_a, _b));
  });
}
void BM_UnionStars(benchmark::State& _state) {
  StarPair(_state, [](TGIS_Topology& _engine, TGIS_Shape* _a, TGIS_Shape* _b) {
    benchmark::DoNotOptimize(_engine.Union(_a, _b));
  });
}
void BM_IntersectionStars(benchmark::State& _state) {
  StarPair(_state, [](TGIS_Topology& _engine, TGIS_Shape* _a, TGIS_Shape* _b) {
    benchmark::DoNotOptimize(_engine.Intersection(_a, _b));
  });
}
// A fixed count of one keeps the library from repeating a case until it has run long enough, so a
// figure is a single sample. Use --benchmark_repetitions to see the spread.
BENCHMARK(BM_RelateMatrix)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Intersects)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UnionStars)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IntersectionStars)->Unit(benchmark::kMillisecond)->Iterations(1);

// What geomop's isvalid asks: whether two edges cross, and only where none do whether a repair
// changes anything.
void BM_IsValid(benchmark::State& _state) {
  auto polygon = ShapeOf<TGIS_ShapePolygon>(SelfCrossing());
  ReturnFreePages();
  for (auto _ : _state) {
    TGIS_Topology engine;
    TGIS_Point crossing;
    // `changed` first holds whether a crossing was found. If one was, the repair is skipped and
    // the polygon counts as not valid; otherwise the repair gets the flag and `valid` is read from
    // it afterwards.
    bool changed = engine.FindEdgesCrossing(polygon.get(), crossing);
    if (!changed) benchmark::DoNotOptimize(engine.FixShapeExCopy(polygon.get(), changed));
    _state.counters["valid"] = changed ? 0 : 1;
  }
}
void BM_MakeValid(benchmark::State& _state) {
  auto polygon = ShapeOf<TGIS_ShapePolygon>(SelfCrossing());
  ReturnFreePages();
  for (auto _ : _state) {
    TGIS_Topology engine;
    auto fixed = engine.FixShapeCopy(polygon.get());
    // The area is there to be compared with BM_GeosMakeValid's; 0 stands for no result. Both sides
    // compute it inside the timed loop.
    _state.counters["area"] = fixed ? fixed->Area() : 0;
  }
}
void BM_BufferWalk(benchmark::State& _state) {
  auto line = ShapeOf<TGIS_ShapeArc>(Walk());
  ReturnFreePages();
  for (auto _ : _state) {
    TGIS_Topology engine;
    auto result = engine.MakeBuffer(line.get(), kWalkDistance);
    _state.counters["area"] = result ? result->Area() : 0;
  }
}
// The union and the matrix of two random lines: the crossing passes grow with the crossings.
void BM_RandomLines(benchmark::State& _state) {
  const std::array<Ring, 2>& lines = RandomLines(static_cast<int>(_state.range(0)));
  auto a = ShapeOf<TGIS_ShapeArc>(lines[0]);
  auto b = ShapeOf<TGIS_ShapeArc>(lines[1]);
  ReturnFreePages();
  for (auto _ : _state) {
    TGIS_Topology engine;
    // The second argument picks the work: 0 makes the union, 1 the matrix. The `&&` below keeps
    // the matrix from running in a union case, so each run times one operation.
    auto result = _state.range(1) == 0 ? engine.Union(a.get(), b.get()) : nullptr;
    std::array<geometry::RelateCell, 9> cells;
    const bool related = _state.range(1) == 1 && engine.RelateCells(a.get(), b.get(), cells);
    _state.counters["length"] = result ? result->Length() : 0;
    // Reads as (result || related) ? 1 : 0. A 0 means that the chosen operation gave nothing, so
    // its time should not be compared.
    _state.counters["answered"] = result || related ? 1 : 0;
  }
}
// Six runs, each size with each operation. By the 0.23 n^2 estimate the lines cross about 2,300
// times at 100 vertices and 230,000 times at 1000.
BENCHMARK(BM_RandomLines)
    ->ArgsProduct({{100, 300, 1000}, {0, 1}})
    ->ArgNames({"vertices", "relate"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK(BM_IsValid)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MakeValid)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BufferWalk)->Unit(benchmark::kMillisecond)->Iterations(1);

#ifdef CORVAXA_HAVE_GEOS

using geometry_bench::Sequence;

// GEOS wants a closed ring, so the first point is repeated: 20,000 vertices become 20,001
// coordinates. The ring takes over the sequence and the polygon the ring, so the caller destroys
// only the polygon.
GEOSGeometry* GeosPolygon(GEOSContextHandle_t _context, const Ring& _ring) {
  return GEOSGeom_createPolygon_r(
      _context, GEOSGeom_createLinearRing_r(_context, Sequence(_context, _ring, true)), nullptr, 0);
}

template <typename Run>
void GeosStarPair(benchmark::State& _state, Run&& _run) {
  // The geometries belong to this context, so they are destroyed before it is finished. It is made
  // outside the loop, so its set-up is not timed.
  GEOSContextHandle_t context = GEOS_init_r();
  GEOSGeometry* a = GeosPolygon(context, Stars()[0]);
  GEOSGeometry* b = GeosPolygon(context, Stars()[1]);
  ReturnFreePages();
  for (auto _ : _state) _run(context, a, b);
  GEOSGeom_destroy_r(context, a);
  GEOSGeom_destroy_r(context, b);
  GEOS_finish_r(context);
}

// Takes ownership of a result. It is called within the timed loop, so freeing the result is part
// of the figure.
void Drop(GEOSContextHandle_t _context, GEOSGeometry* _g) {
  benchmark::DoNotOptimize(_g);
  GEOSGeom_destroy_r(_context, _g);
}

void BM_GeosRelateMatrix(benchmark::State& _state) {
  GeosStarPair(_state, [](GEOSContextHandle_t _c, GEOSGeometry* _a, GEOSGeometry* _b) {
    // The matrix comes as a string that GEOS allocates, so it has to go back through GEOSFree_r.
    char* matrix = GEOSRelate_r(_c, _a, _b);
    benchmark::DoNotOptimize(matrix);
    GEOSFree_r(_c, matrix);
  });
}
void BM_GeosIntersects(benchmark::State& _state) {
  GeosStarPair(_state, [](GEOSContextHandle_t _c, GEOSGeometry* _a, GEOSGeometry* _b) {
    benchmark::DoNotOptimize(GEOSIntersects_r(_c, _a, _b));
  });
}
void BM_GeosUnionStars(benchmark::State& _state) {
  GeosStarPair(_state, [](GEOSContextHandle_t _c, GEOSGeometry* _a, GEOSGeometry* _b) {
    Drop(_c, GEOSUnion_r(_c, _a, _b));
  });
}
void BM_GeosIntersectionStars(benchmark::State& _state) {
  GeosStarPair(_state, [](GEOSContextHandle_t _c, GEOSGeometry* _a, GEOSGeometry* _b) {
    Drop(_c, GEOSIntersection_r(_c, _a, _b));
  });
}
BENCHMARK(BM_GeosRelateMatrix)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GeosIntersects)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GeosUnionStars)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GeosIntersectionStars)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GeosIsValid(benchmark::State& _state) {
  GEOSContextHandle_t context = GEOS_init_r();
  GEOSGeometry* polygon = GeosPolygon(context, SelfCrossing());
  ReturnFreePages();
  // GEOS answers 1 for valid, 0 for not valid and 2 when the check itself failed, so the counter
  // can show 2.
  for (auto _ : _state) _state.counters["valid"] = GEOSisValid_r(context, polygon);
  GEOSGeom_destroy_r(context, polygon);
  GEOS_finish_r(context);
}
void BM_GeosMakeValid(benchmark::State& _state) {
  GEOSContextHandle_t context = GEOS_init_r();
  GEOSGeometry* polygon = GeosPolygon(context, SelfCrossing());
  ReturnFreePages();
  for (auto _ : _state) {
    GEOSGeometry* fixed = GEOSMakeValid_r(context, polygon);
    double area = 0;
    // A failed repair gives null: the area then stays 0 and there is nothing to destroy.
    if (fixed) GEOSArea_r(context, fixed, &area);
    _state.counters["area"] = area;
    if (fixed) GEOSGeom_destroy_r(context, fixed);
  }
  GEOSGeom_destroy_r(context, polygon);
  GEOS_finish_r(context);
}
void BM_GeosBufferWalk(benchmark::State& _state) {
  GEOSContextHandle_t context = GEOS_init_r();
  GEOSGeometry* line = GEOSGeom_createLineString_r(context, Sequence(context, Walk(), false));
  ReturnFreePages();
  for (auto _ : _state) {
    // The number of segments in a quarter circle is taken from the engine's own constant, so a
    // change there reaches this case as well.
    GEOSGeometry* result =
        GEOSBuffer_r(context, line, kWalkDistance, TGIS_Topology::kBufferQuarterPoints);
    double area = 0;
    if (result) GEOSArea_r(context, result, &area);
    _state.counters["area"] = area;
    if (result) GEOSGeom_destroy_r(context, result);
  }
  GEOSGeom_destroy_r(context, line);
  GEOS_finish_r(context);
}
void BM_GeosRandomLines(benchmark::State& _state) {
  // The same cached lines as BM_RandomLines gets for this size, so the `length` counters of the
  // two can be compared.
  const std::array<Ring, 2>& lines = RandomLines(static_cast<int>(_state.range(0)));
  GEOSContextHandle_t context = GEOS_init_r();
  GEOSGeometry* a = GEOSGeom_createLineString_r(context, Sequence(context, lines[0], false));
  GEOSGeometry* b = GEOSGeom_createLineString_r(context, Sequence(context, lines[1], false));
  ReturnFreePages();
  for (auto _ : _state) {
    if (_state.range(1) == 0) {
      GEOSGeometry* result = GEOSUnion_r(context, a, b);
      double length = 0;
      if (result) GEOSLength_r(context, result, &length);
      _state.counters["length"] = length;
      if (result) GEOSGeom_destroy_r(context, result);
    } else {
      char* matrix = GEOSRelate_r(context, a, b);
      benchmark::DoNotOptimize(matrix);
      GEOSFree_r(context, matrix);
    }
  }
  GEOSGeom_destroy_r(context, a);
  GEOSGeom_destroy_r(context, b);
  GEOS_finish_r(context);
}
BENCHMARK(BM_GeosRandomLines)
    ->ArgsProduct({{100, 300, 1000}, {0, 1}})
    ->ArgNames({"vertices", "relate"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Cases run in the order of registration unless interleaving is asked for, so GEOS's come after
// all of the engine's.
BENCHMARK(BM_GeosIsValid)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GeosMakeValid)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GeosBufferWalk)->Unit(benchmark::kMillisecond)->Iterations(1);

#endif

}  // namespace
