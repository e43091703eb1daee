// A viewer of 20 layers painted into a 1920 x 1080 window picture through the off-screen cache:
// the first full paint (every layer drawn), a pan repaint (the view moved by 50 pixels, every
// layer drawn again) and an unchanged repaint (the cached picture copied, no layer drawn). Each
// layer draws 2,000 polylines of 10 vertices in map units through the viewer's device.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "viewer/layers/layer_abstract.h"
#include "viewer/viewer.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kLayers = 20;
constexpr int kLinesPerLayer = 2000;
constexpr int kVertices = 10;
constexpr TGIS_Extent kMap{0, 0, 19200, 10800};

// A layer of random walks over the map, drawn as polylines in one colour.
class LinesLayer : public TGIS_LayerAbstract {
 public:
  LinesLayer(int _index) : color(static_cast<uint32_t>(_index) * 0x0A0B0C) {
    FName = "lines" + std::to_string(_index);
    std::uint32_t state = 12345u + static_cast<std::uint32_t>(_index);
    const auto next = [&](double _range) {
      state = state * 1664525u + 1013904223u;
      return (state >> 8) % 1000000 / 1000000.0 * _range;
    };
    lines.resize(kLinesPerLayer);
    for (auto& line : lines) {
      TGIS_Point p{next(kMap.XMax), next(kMap.YMax)};
      for (int v = 0; v < kVertices; ++v) {
        p.X += next(600) - 300;
        p.Y += next(600) - 300;
        line.push_back(p);
      }
    }
    SetExtent(kMap);
  }

  void Paint() override {
    TGIS_GDI* device = Viewer()->Canvas();
    device->SetLinePen(color, psSolid, nullptr, bsSolid, 1);
    std::vector<TPoint> screen(kVertices);
    for (const auto& line : lines) {
      for (int v = 0; v < kVertices; ++v) screen[static_cast<size_t>(v)] = Viewer()->MapToScreen(line[static_cast<size_t>(v)]);
      device->Polyline(screen, kVertices);
    }
  }
  void Draw() override {}
  void DrawEditingPoints() override {}
  void PaintLabel() override {}
  void PaintChart() override {}
  void DrawLabel() override {}
  void DrawChart() override {}
  void RevertAll() override {}
  void SaveData() override {}
  TGIS_Shape* LocateEx(const TGIS_Point&, double, int64_t, double&, int32_t&, TGIS_Point&,
                       bool) override {
    return nullptr;
  }

 private:
  uint32_t color;
  std::vector<std::vector<TGIS_Point>> lines;
};

QGuiApplication& Application() {
  static int argc = 1;
  static char name[] = "viewer_paint_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication application(argc, argv);
  return application;
}

std::unique_ptr<TGIS_Viewer> MakeViewer() {
  Application();
  auto viewer = std::make_unique<TGIS_Viewer>();
  viewer->SetWindowClientSize({kWidth, kHeight});
  viewer->SetGDIType(gisGDIPLUS);
  for (int i = 0; i < kLayers; ++i) viewer->Add(std::make_unique<LinesLayer>(i));
  viewer->SetRestrictedDrag(false);
  viewer->SetZoom(1.0 / 10);
  viewer->SetViewport(0, -kMap.YMax);
  return viewer;
}

void SetLines(benchmark::State& _state) {
  _state.SetItemsProcessed(_state.iterations() * kLayers * kLinesPerLayer);
}

void BM_FirstFullPaint(benchmark::State& _state) {
  const auto viewer = MakeViewer();
  for (auto _ : _state) {
    viewer->InvalidateExtent(viewer->VisibleExtent());
    viewer->PaintFull();
  }
  SetLines(_state);
}

void BM_PanRepaint(benchmark::State& _state) {
  const auto viewer = MakeViewer();
  viewer->PaintFull();
  int direction = 50;
  for (auto _ : _state) {
    int32_t dx = direction, dy = 0;
    viewer->MoveViewport(dx, dy);
    viewer->PaintFull();
    direction = -direction;
  }
  SetLines(_state);
}

void BM_UnchangedRepaint(benchmark::State& _state) {
  const auto viewer = MakeViewer();
  viewer->PaintFull();
  for (auto _ : _state) viewer->PaintFull();
}

}  // namespace

BENCHMARK(BM_FirstFullPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnchangedRepaint)->Unit(benchmark::kMillisecond);
