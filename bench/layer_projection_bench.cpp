// A layer's points into a viewer of another system, as a reprojected chart draws them: the
// layer's Project on its prepared road per vertex, a shape part's points together, the two steps
// through WGS 84 that the layer ran before, the engine's ToCS3D, and PROJ (proj_trans_generic on
// the whole batch) on the same points. Pairs: WGS 84 -> ED50 / UTM 31N (4326 -> 23031, across
// datums), ED50 -> World Mercator (4230 -> 3395) and ED50 -> ED50 / UTM 31N (4230 -> 23031, one
// datum).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "crs/coordinate_system.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/viewer.h"

#ifdef CORVAXA_HAVE_PROJ
#include <proj.h>
#endif

namespace {

// A layer that only converts points.
class PointsLayer : public TGIS_LayerAbstract {
 public:
  void Paint() override {}
  bool Draw() override { return false; }
  void DrawEditingPoints() override {}
  void PaintLabel() override {}
  void PaintChart() override {}
  bool DrawLabel() override { return false; }
  bool DrawChart() override { return false; }
  void RevertAll() override {}
};

// A grid of degrees over the North Sea and its coasts.
std::vector<TGIS_Point> Degrees() {
  std::vector<TGIS_Point> points;
  for (int i = 0; i < 100; ++i)
    for (int j = 0; j < 100; ++j) points.push_back({-2 + 0.1 * i, 50 + 0.1 * j});
  return points;
}

struct Scene {
  TGIS_Viewer viewer;
  PointsLayer* layer = nullptr;

  Scene(int _layer, int _viewer) {
    viewer.SetWindowClientSize({800, 600});
    viewer.SetCSByEPSG(_viewer);
    layer = static_cast<PointsLayer*>(viewer.Add(std::make_unique<PointsLayer>()));
    layer->SetCSByEPSG(_layer);
  }
};

void BM_LayerProject(benchmark::State& _state, int _from, int _to) {
  Scene scene(_from, _to);
  const std::vector<TGIS_Point> points = Degrees();
  for (auto _ : _state)
    for (const TGIS_Point& p : points) benchmark::DoNotOptimize(scene.layer->Project(p));
  _state.SetItemsProcessed(_state.iterations() * static_cast<int64_t>(points.size()));
}

// The road a drawn shape's part takes: its points into the viewer together, parts of 100.
void BM_LayerProjectParts(benchmark::State& _state, int _from, int _to) {
  Scene scene(_from, _to);
  const std::vector<TGIS_Point> points = Degrees();
  constexpr std::size_t kPart = 100;
  std::vector<TGIS_Point3D> part(kPart);
  for (auto _ : _state)
    for (std::size_t start = 0; start < points.size(); start += kPart) {
      for (std::size_t i = 0; i < kPart; ++i) part[i] = GisPointTo3D(points[start + i]);
      scene.layer->Project3D_Array(part);
      benchmark::DoNotOptimize(part.data());
    }
  _state.SetItemsProcessed(_state.iterations() * static_cast<int64_t>(points.size()));
}

void BM_StepsThroughWGS(benchmark::State& _state, int _from, int _to) {
  Scene scene(_from, _to);
  TGIS_CSCoordinateSystem* from = scene.layer->CS();
  TGIS_CSCoordinateSystem* to = scene.viewer.CS();
  const std::vector<TGIS_Point> points = Degrees();
  for (auto _ : _state)
    for (const TGIS_Point& p : points) {
      TGIS_Point3D q = GisPointTo3D(p);
      from->ToWGS3D_Ref(q);
      to->FromWGS3D_Ref(q);
      benchmark::DoNotOptimize(q);
    }
  _state.SetItemsProcessed(_state.iterations() * static_cast<int64_t>(points.size()));
}

void BM_ToCS3D(benchmark::State& _state, int _from, int _to) {
  Scene scene(_from, _to);
  TGIS_CSCoordinateSystem* from = scene.layer->CS();
  TGIS_CSCoordinateSystem* to = scene.viewer.CS();
  const std::vector<TGIS_Point> points = Degrees();
  for (auto _ : _state)
    for (const TGIS_Point& p : points) benchmark::DoNotOptimize(from->ToCS3D(to, GisPointTo3D(p)));
  _state.SetItemsProcessed(_state.iterations() * static_cast<int64_t>(points.size()));
}

#ifdef CORVAXA_HAVE_PROJ
void BM_Proj(benchmark::State& _state, int _from, int _to) {
  PJ_CONTEXT* ctx = proj_context_create();
  const std::string from = "EPSG:" + std::to_string(_from);
  const std::string to = "EPSG:" + std::to_string(_to);
  PJ* raw = proj_create_crs_to_crs(ctx, from.c_str(), to.c_str(), nullptr);
  PJ* op = raw ? proj_normalize_for_visualization(ctx, raw) : nullptr;
  proj_destroy(raw);
  if (!op) {
    _state.SkipWithError("proj_create_crs_to_crs failed");
    proj_context_destroy(ctx);
    return;
  }
  const std::vector<TGIS_Point> points = Degrees();
  std::vector<double> x(points.size()), y(points.size());
  for (auto _ : _state) {
    _state.PauseTiming();
    for (std::size_t i = 0; i < points.size(); ++i) {
      x[i] = points[i].X;
      y[i] = points[i].Y;
    }
    _state.ResumeTiming();
    proj_trans_generic(op, PJ_FWD, x.data(), sizeof(double), x.size(), y.data(), sizeof(double),
                       y.size(), nullptr, 0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(x.data());
  }
  _state.SetItemsProcessed(_state.iterations() * static_cast<int64_t>(points.size()));
  proj_destroy(op);
  proj_context_destroy(ctx);
}
#endif

#define CORVAXA_PAIR(function, from, to) \
  BENCHMARK_CAPTURE(function, from##_to_##to, from, to)->Unit(benchmark::kMicrosecond);

#ifdef CORVAXA_HAVE_PROJ
#define CORVAXA_PAIRS(from, to)                   \
  CORVAXA_PAIR(BM_LayerProject, from, to)         \
  CORVAXA_PAIR(BM_LayerProjectParts, from, to)    \
  CORVAXA_PAIR(BM_StepsThroughWGS, from, to)      \
  CORVAXA_PAIR(BM_ToCS3D, from, to)               \
  CORVAXA_PAIR(BM_Proj, from, to)
#else
#define CORVAXA_PAIRS(from, to)              \
  CORVAXA_PAIR(BM_LayerProject, from, to)      \
  CORVAXA_PAIR(BM_LayerProjectParts, from, to) \
  CORVAXA_PAIR(BM_StepsThroughWGS, from, to)   \
  CORVAXA_PAIR(BM_ToCS3D, from, to)
#endif

CORVAXA_PAIRS(4326, 23031)
CORVAXA_PAIRS(4230, 3395)
CORVAXA_PAIRS(4230, 23031)

}  // namespace
