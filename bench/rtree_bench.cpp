// The spatial index in memory: building it from 1,000,000 random rectangles, by inserts one by
// one and all at once, and answering 100,000 window queries on each, next to GEOS's STRtree
// (C API) on the same rectangles and windows; and a layer of 1,000,000 points switching its
// index on.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "shapes/shape.h"
#include "vector/layer_vector.h"
#include "vector/rtree.h"

#ifdef CORVAXA_HAVE_GEOS
#include <geos_c.h>
#endif

namespace {

constexpr int kRectangles = 1000000;
constexpr int kWindows = 100000;

// Rectangles up to 10 × 10 over a 10,000 × 10,000 square; windows of 100 × 100 (about 120
// rectangles each).
const std::vector<TGIS_Extent>& Rectangles() {
  static const std::vector<TGIS_Extent> boxes = [] {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> coord(0, 10000), size(0, 10);
    std::vector<TGIS_Extent> out(kRectangles);
    for (auto& box : out) {
      const double x = coord(random), y = coord(random);
      box = GisMakeExtent(x, y, x + size(random), y + size(random));
    }
    return out;
  }();
  return boxes;
}

const std::vector<TGIS_Extent>& Windows() {
  static const std::vector<TGIS_Extent> windows = [] {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coord(0, 9900);
    std::vector<TGIS_Extent> out(kWindows);
    for (auto& window : out) {
      const double x = coord(random), y = coord(random);
      window = GisMakeExtent(x, y, x + 100, y + 100);
    }
    return out;
  }();
  return windows;
}

std::unique_ptr<TGIS_RTree> BuildOurs() {
  auto tree = std::make_unique<TGIS_RTree>("");
  const auto& boxes = Rectangles();
  for (int i = 0; i < kRectangles; ++i) tree->Insert(boxes[static_cast<size_t>(i)], i);
  return tree;
}

// As a layer builds its index from all its shapes.
std::unique_ptr<TGIS_RTree> BulkBuildOurs() {
  auto tree = std::make_unique<TGIS_RTree>("");
  const auto& boxes = Rectangles();
  std::vector<TGIS_RTreeItem> entries(boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) entries[i] = {boxes[i], static_cast<std::int32_t>(i)};
  tree->Build(entries);
  return tree;
}

void RunWindows(benchmark::State& state, TGIS_RTree& tree) {
  std::int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const TGIS_Extent& window : Windows()) {
      for (std::int32_t uid = tree.FindFirst(1, window); uid >= 0; uid = tree.FindNext(1)) ++hits;
    }
  }
  state.counters["hits"] = static_cast<double>(hits);
}

void RTreeBuild(benchmark::State& state) {
  Rectangles();
  for (auto _ : state) benchmark::DoNotOptimize(BuildOurs());
}

void RTreeWindows(benchmark::State& state) {
  static const std::unique_ptr<TGIS_RTree> tree = BuildOurs();
  RunWindows(state, *tree);
}

void RTreeBulkBuild(benchmark::State& state) {
  Rectangles();
  for (auto _ : state) benchmark::DoNotOptimize(BulkBuildOurs());
}

void RTreeBulkWindows(benchmark::State& state) {
  static const std::unique_ptr<TGIS_RTree> tree = BulkBuildOurs();
  RunWindows(state, *tree);
}

// An in-memory layer as the viewer has opened it: its index switch works only then.
class OpenedLayer : public TGIS_LayerVector {
 public:
  OpenedLayer() {
    SetUp();
    FIsOpened = true;
  }
};

// SetUseRTree(true) on a layer of a point at each rectangle's corner: the index kept in memory.
void LayerIndexSwitch(benchmark::State& state) {
  static const std::unique_ptr<OpenedLayer> layer = [] {
    auto out = std::make_unique<OpenedLayer>();
    for (const TGIS_Extent& box : Rectangles()) {
      TGIS_Shape* shape = out->CreateShape(gisShapeTypePoint);
      shape->AddPart();
      shape->AddPoint({box.XMin, box.YMin});
    }
    return out;
  }();
  for (auto _ : state) {
    layer->SetUseRTree(true);
    state.PauseTiming();
    layer->SetUseRTree(false);
    state.ResumeTiming();
  }
}

BENCHMARK(RTreeBuild)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RTreeWindows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RTreeBulkBuild)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RTreeBulkWindows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LayerIndexSwitch)->Unit(benchmark::kMillisecond)->Iterations(1);

#ifdef CORVAXA_HAVE_GEOS

struct Geos {
  GEOSContextHandle_t context = GEOS_init_r();
  std::vector<GEOSGeometry*> boxes;
  std::vector<GEOSGeometry*> windows;
  Geos() {
    for (const TGIS_Extent& e : Rectangles())
      boxes.push_back(GEOSGeom_createRectangle_r(context, e.XMin, e.YMin, e.XMax, e.YMax));
    for (const TGIS_Extent& e : Windows())
      windows.push_back(GEOSGeom_createRectangle_r(context, e.XMin, e.YMin, e.XMax, e.YMax));
  }
  ~Geos() {
    for (auto* g : boxes) GEOSGeom_destroy_r(context, g);
    for (auto* g : windows) GEOSGeom_destroy_r(context, g);
    GEOS_finish_r(context);
  }
  // The tree is built by its first query; one is run so that the build is timed here.
  GEOSSTRtree* Build() {
    GEOSSTRtree* tree = GEOSSTRtree_create_r(context, 10);
    for (size_t i = 0; i < boxes.size(); ++i)
      GEOSSTRtree_insert_r(context, tree, boxes[i], &boxes[i]);
    GEOSSTRtree_query_r(
        context, tree, windows[0], [](void*, void*) {}, nullptr);
    return tree;
  }
};

Geos& GeosData() {
  static Geos geos;
  return geos;
}

void GeosSTRtreeBuild(benchmark::State& state) {
  Geos& geos = GeosData();
  for (auto _ : state) {
    GEOSSTRtree* tree = geos.Build();
    state.PauseTiming();
    GEOSSTRtree_destroy_r(geos.context, tree);
    state.ResumeTiming();
  }
}

void GeosSTRtreeWindows(benchmark::State& state) {
  Geos& geos = GeosData();
  static GEOSSTRtree* tree = geos.Build();
  std::int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (GEOSGeometry* window : geos.windows) {
      GEOSSTRtree_query_r(
          geos.context, tree, window,
          [](void*, void* counter) { ++*static_cast<std::int64_t*>(counter); }, &hits);
    }
  }
  state.counters["hits"] = static_cast<double>(hits);
}

BENCHMARK(GeosSTRtreeBuild)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(GeosSTRtreeWindows)->Unit(benchmark::kMillisecond)->Iterations(3);

#endif

}  // namespace
