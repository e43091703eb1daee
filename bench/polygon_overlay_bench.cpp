// Polygon overlay through the public Combine, next to GEOS's C API on the same polygons: the
// intersection of two star-shaped polygons of 10,000 vertices each (about half of each inside the
// other, so thousands of crossings), and the intersections of 10,000 pairs of small overlapping
// polygons (8 to 16 vertices) in one iteration. The goal is to be at least as fast as GEOS; the
// times give the ratio.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "bench/geometry_bench_shapes.h"
#include "geometry/topology.h"
#include "shapes/shape_polygon.h"

#ifdef CORVAXA_HAVE_GEOS
#include <geos_c.h>
#endif

namespace {

using geometry_bench::ReturnFreePages;
using geometry_bench::Star;

using Ring = std::vector<TGIS_Point>;

constexpr int kLargeVertices = 10000;
// One iteration handles all 10,000 pairs, so a reported 10 ms would mean 1 µs a pair.
constexpr int kSmallPairs = 10000;

struct Pairs {
  std::vector<Ring> a;
  std::vector<Ring> b;
};

// Built on the first call and kept for the life of the program, so both engines measure the same
// two rings. The fixed seed repeats them from run to run, and the braced list is evaluated left to
// right, so the ring of a takes its random numbers before the ring of b.
const Pairs& LargePair() {
  static const Pairs pairs = [] {
    std::mt19937_64 random(56);
    return Pairs{{Star(random, {0, 0}, 900, 1000, kLargeVertices)},
                 {Star(random, {700, 300}, 900, 1000, kLargeVertices)}};
  }();
  return pairs;
}

const Pairs& SmallPairs() {
  static const Pairs pairs = [] {
    std::mt19937_64 random(57);
    // Each shift is at most 8 an axis, so the second point of a pair lies within about 11.3 units
    // (8 × √2) of the first, while the pairs themselves are scattered over 100,000 × 100,000.
    std::uniform_real_distribution<double> place(0, 100000), shift(-8, 8);
    std::uniform_int_distribution<int> count(8, 16);
    Pairs out;
    for (int i = 0; i < kSmallPairs; ++i) {
      const TGIS_Point c{place(random), place(random)};
      out.a.push_back(Star(random, c, 5, 10, count(random)));
      out.b.push_back(
          Star(random, {c.X + shift(random), c.Y + shift(random)}, 5, 10, count(random)));
    }
    return out;
  }();
  return pairs;
}

// Intersects a[i] with b[i], so both vectors must have the same length and order. The shapes are
// made before the loop, which keeps their conversion out of the measured time.
void Ours(benchmark::State& _state, const Pairs& _pairs) {
  std::vector<std::unique_ptr<TGIS_ShapePolygon>> a;
  std::vector<std::unique_ptr<TGIS_ShapePolygon>> b;
  for (std::size_t i = 0; i < _pairs.a.size(); ++i) {
    a.push_back(geometry_bench::ShapeOf<TGIS_ShapePolygon>(_pairs.a[i]));
    b.push_back(geometry_bench::ShapeOf<TGIS_ShapePolygon>(_pairs.b[i]));
  }
  // Called after the inputs are built and before timing starts, at the same point as in Geos, so
  // that both runs begin alike.
  ReturnFreePages();
  for (auto _ : _state) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      // A new engine for each pair keeps state from passing between pairs; making and destroying
      // it is part of the measured time.
      TGIS_Topology engine;
      auto result = engine.Intersection(a[i].get(), b[i].get());
      benchmark::DoNotOptimize(result);
    }
  }
}

void BM_IntersectionLarge(benchmark::State& _state) { Ours(_state, LargePair()); }
void BM_IntersectionSmallPairs(benchmark::State& _state) { Ours(_state, SmallPairs()); }
BENCHMARK(BM_IntersectionLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntersectionSmallPairs)->Unit(benchmark::kMillisecond);

#ifdef CORVAXA_HAVE_GEOS

// GEOS wants a closed ring, its last point equal to its first, so one more point is written than
// the ring holds. With 8 points the sequence has 9, and index 8 wraps to 8 % 8 = 0. The ring must
// not be empty, since the modulo divides by its size.
GEOSGeometry* GeosPolygon(GEOSContextHandle_t _context, const Ring& _ring) {
  GEOSCoordSequence* seq =
      GEOSCoordSeq_create_r(_context, static_cast<unsigned>(_ring.size() + 1), 2);
  for (unsigned i = 0; i <= _ring.size(); ++i) {
    const TGIS_Point& p = _ring[i % _ring.size()];
    GEOSCoordSeq_setXY_r(_context, seq, i, p.X, p.Y);
  }
  // The linear ring takes over the sequence and the polygon takes over the ring, so the caller
  // destroys only the polygon.
  return GEOSGeom_createPolygon_r(_context, GEOSGeom_createLinearRing_r(_context, seq), nullptr, 0);
}

void Geos(benchmark::State& _state, const Pairs& _pairs) {
  GEOSContextHandle_t context = GEOS_init_r();
  std::vector<GEOSGeometry*> a;
  std::vector<GEOSGeometry*> b;
  for (std::size_t i = 0; i < _pairs.a.size(); ++i) {
    a.push_back(GeosPolygon(context, _pairs.a[i]));
    b.push_back(GeosPolygon(context, _pairs.b[i]));
  }
  ReturnFreePages();
  for (auto _ : _state) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      GEOSGeometry* result = GEOSIntersection_r(context, a[i], b[i]);
      benchmark::DoNotOptimize(result);
      // The result belongs to the caller. Freeing it here stops 10,000 geometries piling up in
      // each iteration of the small case, and its cost counts in the time.
      GEOSGeom_destroy_r(context, result);
    }
  }
  // The inputs go before the context, because each destroy call still needs the handle.
  for (GEOSGeometry* g : a) GEOSGeom_destroy_r(context, g);
  for (GEOSGeometry* g : b) GEOSGeom_destroy_r(context, g);
  GEOS_finish_r(context);
}

void BM_GeosIntersectionLarge(benchmark::State& _state) { Geos(_state, LargePair()); }
void BM_GeosIntersectionSmallPairs(benchmark::State& _state) { Geos(_state, SmallPairs()); }
BENCHMARK(BM_GeosIntersectionLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosIntersectionSmallPairs)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
