// The 3D view of a relief of 4,000 x 4,000 cells (an in-memory grid layer of rolling hills with
// a valley of no data): switching the view on (reading the relief, drawing the map's texture,
// building the mesh), a frame drawn while the camera turns (the coarse level of the relief; the
// rate that decides whether the view is interactive) and the still frame after it. Rendered by
// whatever OpenGL the display gives (Mesa's software renderer on the virtual display the benchmark
// starts when it has none).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "formats/raster/layer_pixel.h"
#include "tests/support/virtual_display.h"
#include "viewer/window/viewer_wnd.h"

namespace {

constexpr int kCells = 4000;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

QApplication& Application() {
  static VirtualDisplay display;
  static int argc = 1;
  static char name[] = "view3d_relief_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication application(argc, argv);
  return application;
}

std::unique_ptr<TGIS_LayerPixel> Hills() {
  auto layer = std::make_unique<TGIS_LayerPixel>();
  const TGIS_Extent extent{0, 0, 40000, 40000};
  layer->Build("", extent, kCells, kCells, true, 0);
  TGIS_GridArray grid(kCells, TGIS_SingleArray(kCells));
  for (int r = 0; r < kCells; ++r)
    for (int c = 0; c < kCells; ++c)
      grid[r][c] = std::abs(r - c) < 40
                       ? -99999.0f
                       : static_cast<float>(300 + 200 * std::sin(c * 0.004) * std::cos(r * 0.003));
  layer->PutGrid(extent, grid);
  layer->SetName("hills");
  return layer;
}

// A window of 1024 x 768 on the hills, the 3D view on.
struct Scene {
  Scene() {
    window.SetBorderStyle(bsNone);
    window.resize(kWidth, kHeight);
    window.Add(Hills());
    window.FullExtent();
  }
  // The application comes before the window.
  QApplication& application = Application();
  TGIS_ViewerWnd window{nullptr};
};

void BM_View3DSwitchOn(benchmark::State& _state) {
  Scene scene;
  if (!TGIS_Viewer3D::Capable()) return _state.SkipWithError("no OpenGL context");
  for (auto _ : _state) {
    scene.window.SetView3D(true);
    scene.window.SetView3D(false);
  }
}
BENCHMARK(BM_View3DSwitchOn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_View3DFrameWhileTurning(benchmark::State& _state) {
  Scene scene;
  if (!TGIS_Viewer3D::Capable()) return _state.SkipWithError("no OpenGL context");
  scene.window.SetView3D(true);
  TGIS_Viewer3D& view = *scene.window.Viewer3D();
  view.Draw(kWidth, kHeight);
  view.MouseDown(500, 400);
  int x = 500;
  for (auto _ : _state) {
    view.MouseMove(x += 4, 400, true);
    benchmark::DoNotOptimize(view.Draw(kWidth, kHeight));
  }
  _state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(_state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_View3DFrameWhileTurning)->Unit(benchmark::kMillisecond)->UseRealTime();

// The still picture after the button is let go: the whole relief of 512 x 512 cells.
void BM_View3DStillFrame(benchmark::State& _state) {
  Scene scene;
  if (!TGIS_Viewer3D::Capable()) return _state.SkipWithError("no OpenGL context");
  scene.window.SetView3D(true);
  TGIS_Viewer3D& view = *scene.window.Viewer3D();
  for (auto _ : _state) benchmark::DoNotOptimize(view.Draw(kWidth, kHeight));
  _state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(_state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_View3DStillFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
