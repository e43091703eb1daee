// A click on a layer of 1,000,000 shapes (half points, half two-point lines) with its R-tree in
// memory: LocateEx with a precision of 20 units (about 16 shapes in reach), next to GEOS's
// STRtree nearest-neighbour search (C API) on the same shapes and clicks. One iteration is 1000
// clicks, so its time in milliseconds is the time of one click in microseconds. The goal is under
// 1 ms a click; the two times give the ratio.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "shapes/shape.h"
#include "vector/layer_vector.h"

#ifdef CORVAXA_HAVE_GEOS
#include <geos_c.h>
#endif

namespace {

constexpr int kShapes = 1000000;
constexpr int kClicks = 1000;
constexpr double kPrecision = 20;

// A point, or a line of up to 10 units, over a 10,000 × 10,000 square.
struct Item {
  bool line;
  TGIS_Point a;
  TGIS_Point b;
};

const std::vector<Item>& Items() {
  static const std::vector<Item> items = [] {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> coord(0, 10000), step(-5, 5);
    std::vector<Item> out(kShapes);
    for (int i = 0; i < kShapes; ++i) {
      const TGIS_Point a{coord(random), coord(random)};
      out[static_cast<std::size_t>(i)] = {i % 2 == 1, a, {a.X + step(random), a.Y + step(random)}};
    }
    return out;
  }();
  return items;
}

const std::vector<TGIS_Point>& Clicks() {
  static const std::vector<TGIS_Point> clicks = [] {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coord(100, 9900);
    std::vector<TGIS_Point> out(kClicks);
    for (auto& click : out) click = {coord(random), coord(random)};
    return out;
  }();
  return clicks;
}

// An in-memory layer as the viewer has opened it: its index switch works only then.
class OpenedLayer : public TGIS_LayerVector {
 public:
  OpenedLayer() {
    SetUp();
    FIsOpened = true;
  }
};

OpenedLayer& IndexedLayer() {
  static const std::unique_ptr<OpenedLayer> layer = [] {
    auto out = std::make_unique<OpenedLayer>();
    for (const Item& item : Items()) {
      TGIS_Shape* shape = out->CreateShape(item.line ? gisShapeTypeArc : gisShapeTypePoint);
      shape->AddPart();
      shape->AddPoint(item.a);
      if (item.line) shape->AddPoint(item.b);
    }
    out->SetUseRTree(true);
    return out;
  }();
  return *layer;
}

void LocateExClick(benchmark::State& state) {
  OpenedLayer& layer = IndexedLayer();
  int found = 0;
  for (auto _ : state) {
    for (const TGIS_Point& click : Clicks()) {
      double dist = 0;
      std::int32_t part = 0;
      TGIS_Point proj{};
      found += layer.LocateEx(click, kPrecision, -1, dist, part, proj, false) ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(found);
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

#ifdef CORVAXA_HAVE_GEOS
struct GeosShapes {
  GeosShapes() {
    context = GEOS_init_r();
    tree = GEOSSTRtree_create_r(context, 10);
    for (const Item& item : Items()) {
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(context, item.line ? 2 : 1, 2);
      GEOSCoordSeq_setXY_r(context, seq, 0, item.a.X, item.a.Y);
      if (item.line) GEOSCoordSeq_setXY_r(context, seq, 1, item.b.X, item.b.Y);
      GEOSGeometry* g = item.line ? GEOSGeom_createLineString_r(context, seq)
                                  : GEOSGeom_createPoint_r(context, seq);
      shapes.push_back(g);
      GEOSSTRtree_insert_r(context, tree, g, g);
    }
    for (const TGIS_Point& click : Clicks())
      clicks.push_back(GEOSGeom_createPointFromXY_r(context, click.X, click.Y));
    // The tree is built at its first query.
    GEOSSTRtree_nearest_r(context, tree, clicks.front());
  }
  ~GeosShapes() {
    GEOSSTRtree_destroy_r(context, tree);
    for (auto* g : shapes) GEOSGeom_destroy_r(context, g);
    for (auto* g : clicks) GEOSGeom_destroy_r(context, g);
    GEOS_finish_r(context);
  }
  GEOSContextHandle_t context;
  GEOSSTRtree* tree;
  std::vector<GEOSGeometry*> shapes;
  std::vector<GEOSGeometry*> clicks;
};

void GeosNearestClick(benchmark::State& state) {
  static GeosShapes geos;
  int found = 0;
  for (auto _ : state) {
    for (GEOSGeometry* click : geos.clicks)
      found += GEOSSTRtree_nearest_r(geos.context, geos.tree, click) ? 1 : 0;
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(GeosNearestClick)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK(LocateExClick)->Unit(benchmark::kMillisecond);
