// A project of 20 layers opened by the viewer and painted into a 1920 x 1080 window picture
// through the off-screen cache: opening the project (the project file read, every layer's file
// loaded), the first full paint (every layer drawn), a pan repaint (the view moved by 50 pixels,
// every layer drawn again) and an unchanged repaint (the cached picture copied, no layer drawn).
// Each layer holds 2,000 polylines of 10 vertices in map units and draws them through the
// viewer's device.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/viewer.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kLayers = 20;
constexpr int kLinesPerLayer = 2000;
constexpr int kVertices = 10;
constexpr size_t kLineBytes = kVertices * sizeof(TGIS_Point);
constexpr TGIS_Extent kMap{0, 0, 19200, 10800};
// The made-up file type of the bench's layers: raw points, kVertices to a line.
constexpr char kLinesExtension[] = ".pbl";

// Random walks over the map, one polyline after another, as the layer file holds them.
std::vector<TGIS_Point> RandomWalks(int _seed) {
  std::uint32_t state = 12345u + static_cast<std::uint32_t>(_seed);
  const auto next = [&](double _range) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % 1000000 / 1000000.0 * _range;
  };
  std::vector<TGIS_Point> points;
  points.reserve(kLinesPerLayer * kVertices);
  for (int line = 0; line < kLinesPerLayer; ++line) {
    TGIS_Point p{next(kMap.XMax), next(kMap.YMax)};
    for (int v = 0; v < kVertices; ++v) {
      p.X += next(600) - 300;
      p.Y += next(600) - 300;
      points.push_back(p);
    }
  }
  return points;
}

// A persistent layer on a lines file, drawn as polylines in one colour.
class LinesLayer : public TGIS_LayerAbstract {
 public:
  LinesLayer() { SetSubType(TGIS_LayerSubTypeSet::FromBits(GIS_LAYER_SUBTYPE_PERSISTENT)); }

  void SetUp() override {
    TGIS_LayerAbstract::SetUp();
    std::ifstream in(FPath, std::ios::binary);
    if (!in) throw EGIS_Exception("cannot open", FPath, 0);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    if (bytes.empty() || bytes.size() % kLineBytes != 0)
      throw EGIS_Exception("not a lines file", FPath, 0);
    points.resize(bytes.size() / sizeof(TGIS_Point));
    std::memcpy(points.data(), bytes.data(), bytes.size());
    color = static_cast<uint32_t>(std::hash<std::string>{}(FName)) & 0xFFFFFFu;
    SetExtent(kMap);
  }

  void Paint() override {
    TGIS_GDI* device = Viewer()->Canvas();
    device->SetLinePen(color, psSolid, nullptr, bsSolid, 1);
    std::vector<TPoint> screen(kVertices);
    for (size_t first = 0; first < points.size(); first += kVertices) {
      for (size_t v = 0; v < kVertices; ++v) screen[v] = Viewer()->MapToScreen(points[first + v]);
      device->Polyline(screen, kVertices);
    }
  }
  bool Draw() override { return false; }
  void DrawEditingPoints() override {}
  void PaintLabel() override {}
  void PaintChart() override {}
  bool DrawLabel() override { return false; }
  bool DrawChart() override { return false; }
  void RevertAll() override {}
  void SaveData() override {}
  TGIS_Shape* LocateEx(const TGIS_Point&, double, int64_t, double&, int32_t&, TGIS_Point&,
                       bool) override {
    return nullptr;
  }

 private:
  uint32_t color = 0;
  std::vector<TGIS_Point> points;
};

void RegisterLinesLayer() {
  static const bool registered = [] {
    RegisterLayer("BENCH-LINES", "Bench lines file", [] { return std::make_unique<LinesLayer>(); },
                  kLinesExtension, gisRegisteredLayerTypeVector, gisRegisteredFormatTypeLocal, 0,
                  false);
    return true;
  }();
  static_cast<void>(registered);
}

// A temporary folder holding the project and its layer files, removed at exit.
class ProjectFolder {
 public:
  ProjectFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "paintbench.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create " + pattern);
    folder = pattern;
    std::string project = "[Halvorix]\r\n";
    for (int i = 1; i <= kLayers; ++i) {
      const std::string name = "lines" + std::to_string(i);
      const std::vector<TGIS_Point> points = RandomWalks(i);
      std::ofstream(folder / (name + kLinesExtension), std::ios::binary)
          .write(reinterpret_cast<const char*>(points.data()),
                 static_cast<std::streamsize>(points.size() * sizeof(TGIS_Point)));
      project += "[Halvorix Layer" + std::to_string(i) + "]\r\nName=" + name + "\r\nPath=" + name +
                 kLinesExtension + "\r\n";
    }
    std::ofstream(folder / "paint.qzrgp", std::ios::binary) << project;
  }
  ~ProjectFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string Project() const { return (folder / "paint.qzrgp").string(); }

 private:
  std::filesystem::path folder;
};

const std::string& ProjectPath() {
  static const ProjectFolder folder;
  static const std::string path = folder.Project();
  return path;
}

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
  RegisterLinesLayer();
  auto viewer = std::make_unique<TGIS_Viewer>();
  viewer->SetWindowClientSize({kWidth, kHeight});
  viewer->SetGDIType(gisGDIPLUS);
  viewer->SetRestrictedDrag(false);
  return viewer;
}

// A viewer with the project open, showing the whole map.
std::unique_ptr<TGIS_Viewer> OpenedViewer() {
  auto viewer = MakeViewer();
  viewer->Open(ProjectPath());
  if (viewer->Items().size() != kLayers) throw std::runtime_error("the project lost layers");
  return viewer;
}

void SetLines(benchmark::State& _state) {
  _state.SetItemsProcessed(_state.iterations() * kLayers * kLinesPerLayer);
}

void BM_OpenProject(benchmark::State& _state) {
  const auto viewer = MakeViewer();
  const std::string& path = ProjectPath();
  for (auto _ : _state) {
    _state.PauseTiming();
    viewer->Close();
    _state.ResumeTiming();
    viewer->Open(path);
  }
  SetLines(_state);
}

void BM_FirstFullPaint(benchmark::State& _state) {
  const auto viewer = OpenedViewer();
  for (auto _ : _state) {
    viewer->InvalidateExtent(viewer->VisibleExtent());
    viewer->PaintFull();
  }
  SetLines(_state);
}

void BM_PanRepaint(benchmark::State& _state) {
  const auto viewer = OpenedViewer();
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
  const auto viewer = OpenedViewer();
  viewer->PaintFull();
  for (auto _ : _state) viewer->PaintFull();
}

}  // namespace

BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFullPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnchangedRepaint)->Unit(benchmark::kMillisecond);
