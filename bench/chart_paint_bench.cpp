// A chart as users draw one: a North Sea data set of 50,000 polygons (islands, sandbanks, depth
// areas) and 20,000 lines (depth contours, routes), about 4 M vertices, opened as two shapefile
// layers with two styles and drawn by the viewer into its 1920 x 1080 off-screen picture over the
// whole data extent, in the data's own system (EPSG:4326) and reprojected on drawing (the
// viewer's system set to EPSG:23031), on the plain and on the antialiased drawing device.
// BM_ChartPaint times the drawing of the opened layers alone; BM_ChartOpenPaint the opening of
// the files, the styling and the drawing together; BM_ChartPanZoomPaint eight drawings of the
// opened layers panned and zoomed about.
//
// The data set is written once by this benchmark's own generator (a fixed seed) into
// /tmp/corvaxa-chart-bench (CORVAXA_CHART_BENCH_DIR overrides it), where Mapnik draws the same
// files in the same run: see chart_paint_bench.sh. With CORVAXA_CHART_PICTURES naming a folder,
// each BM_ChartPaint saves its picture there ("ours-EPSG-DEVICE.png") with the map rectangle it
// shows ("ours-EPSG.extent": xmin ymin xmax ymax in the viewer's units) for the comparison.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "crs/coordinate_system.h"
#include "formats/vector/vector_layers.h"
#include "foundation/colour.h"
#include "styling/params_area.h"
#include "styling/params_line.h"
#include "styling/params_section_vector.h"
#include "vector/layer_vector.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/viewer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPolygons = 50000;
constexpr int kLines = 20000;
// Bumped whenever the generator changes, so that an older data set is written anew.
constexpr char kDataVersion[] = "chart data 2";

// The styles, as chart_paint_mapnik.py draws them too: sand-coloured areas with a brown outline
// of one pixel under blue lines of two pixels, on white.
const TGIS_Color kAreaFill = GisMakeRGBColor(230, 214, 160);
const TGIS_Color kAreaOutline = GisMakeRGBColor(120, 100, 60);
const TGIS_Color kLineColour = GisMakeRGBColor(30, 90, 200);
constexpr int32_t kAreaOutlinePixels = 1;
constexpr int32_t kLinePixels = 2;

fs::path DataFolder() {
  const char* folder = std::getenv("CORVAXA_CHART_BENCH_DIR");
  return folder && *folder ? fs::path(folder) : fs::path("/tmp/corvaxa-chart-bench");
}

// ---- The generator ---------------------------------------------------------------------------

// Uniform numbers from a fixed-seed Mersenne twister, scaled by hand: the standard
// distributions may differ between libraries, the engine's output may not.
class Numbers {
 public:
  double Unit() { return engine() / 4294967296.0; }
  double Between(double _low, double _high) { return _low + (_high - _low) * Unit(); }
  int Below(int _n) { return static_cast<int>(engine() % static_cast<std::uint32_t>(_n)); }

 private:
  std::mt19937 engine{20261214u};
};

struct Part {
  std::vector<double> xy;  // x0 y0 x1 y1 ...
};
using Feature = std::vector<Part>;

// A closed ring around a centre: a star-shaped outline of noisy radius, which never crosses
// itself. Outer rings run clockwise, holes anticlockwise, as shapefiles keep them.
Part Ring(Numbers& _n, double _cx, double _cy, double _radius, int _vertices, bool _clockwise) {
  Part ring;
  const double phase = _n.Between(0, 6.283185307179586);
  const double wobble = _n.Between(0.15, 0.45);
  const double lobes = 2 + _n.Below(5);
  // Longitude degrees shrink with latitude; the outline stays round on the ground.
  const double xScale = 1 / std::cos(_cy * 3.141592653589793 / 180);
  for (int i = 0; i < _vertices; ++i) {
    const double t = 6.283185307179586 * i / _vertices * (_clockwise ? -1 : 1);
    const double r = _radius * (1 + wobble * std::sin(lobes * t + phase) +
                                0.12 * _n.Between(-1, 1));
    ring.xy.push_back(_cx + r * std::cos(t) * xScale);
    ring.xy.push_back(_cy + r * std::sin(t));
  }
  ring.xy.push_back(ring.xy[0]);
  ring.xy.push_back(ring.xy[1]);
  return ring;
}

// Islands and sandbanks, small and many; one in ten a depth area with a hole.
Feature Polygon(Numbers& _n) {
  const double cx = _n.Between(0.2, 9.8);
  const double cy = _n.Between(50.2, 61.8);
  const double radius = 0.002 * std::pow(30.0, _n.Unit());  // 0.002 to 0.06 degrees
  const int vertices = 12 + _n.Below(77);                   // 50 on average
  Feature feature{Ring(_n, cx, cy, radius, vertices, true)};
  if (_n.Below(10) == 0)
    feature.push_back(Ring(_n, cx, cy, radius * 0.35, std::max(8, vertices / 3), false));
  return feature;
}

// Depth contours round shoals, open where the survey ended, and now and then a route: a walk of
// slowly turning heading.
Feature Line(Numbers& _n) {
  const int vertices = 20 + _n.Below(111);  // 75 on average
  double x = _n.Between(0.2, 9.8);
  double y = _n.Between(50.2, 61.8);
  if (_n.Below(10) != 0) {
    Part contour = Ring(_n, x, y, 0.003 * std::pow(15.0, _n.Unit()), vertices, false);
    contour.xy.resize(contour.xy.size() - 2 * static_cast<size_t>(_n.Below(vertices / 4 + 1)));
    return Feature{contour};
  }
  double heading = _n.Between(0, 6.283185307179586);
  Part route;
  for (int i = 0; i < vertices; ++i) {
    route.xy.push_back(x);
    route.xy.push_back(y);
    heading += _n.Between(-0.2, 0.2);
    x += 0.006 * std::cos(heading) / std::cos(y * 3.141592653589793 / 180);
    y += 0.006 * std::sin(heading);
  }
  return Feature{route};
}

// ---- A small shapefile writer ----------------------------------------------------------------

void PutBE(std::string& _out, std::int32_t _v) {
  for (int shift = 24; shift >= 0; shift -= 8) _out += static_cast<char>((_v >> shift) & 0xFF);
}

template <typename T>
void PutLE(std::string& _out, T _v) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &_v, sizeof(T));
  _out.append(bytes, sizeof(T));
}

struct Box {
  double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
  void Add(const Box& _b) {
    xmin = std::min(xmin, _b.xmin);
    ymin = std::min(ymin, _b.ymin);
    xmax = std::max(xmax, _b.xmax);
    ymax = std::max(ymax, _b.ymax);
  }
};

Box BoxOf(const Feature& _f) {
  Box box;
  for (const Part& part : _f)
    for (size_t i = 0; i < part.xy.size(); i += 2)
      box.Add({part.xy[i], part.xy[i + 1], part.xy[i], part.xy[i + 1]});
  return box;
}

std::string FileHeader(std::int32_t _type, std::int64_t _bytes, const Box& _box) {
  std::string h;
  PutBE(h, 9994);
  h.append(20, '\0');
  PutBE(h, static_cast<std::int32_t>(_bytes / 2));
  PutLE<std::int32_t>(h, 1000);
  PutLE<std::int32_t>(h, _type);
  for (double v : {_box.xmin, _box.ymin, _box.xmax, _box.ymax, 0.0, 0.0, 0.0, 0.0}) PutLE(h, v);
  return h;
}

// The main file, its index, a table of one numeric column "ID" and the ".prj" of WGS 84.
void WriteShapefile(const fs::path& _shp, std::int32_t _type, const std::vector<Feature>& _features) {
  std::string records, index;
  Box extent;
  for (size_t i = 0; i < _features.size(); ++i) {
    const Feature& f = _features[i];
    const Box box = BoxOf(f);
    extent.Add(box);
    std::int32_t points = 0;
    for (const Part& p : f) points += static_cast<std::int32_t>(p.xy.size() / 2);
    const std::int32_t content = 44 + 4 * static_cast<std::int32_t>(f.size()) + 16 * points;
    PutBE(index, static_cast<std::int32_t>((100 + records.size()) / 2));
    PutBE(index, content / 2);
    PutBE(records, static_cast<std::int32_t>(i + 1));
    PutBE(records, content / 2);
    PutLE<std::int32_t>(records, _type);
    for (double v : {box.xmin, box.ymin, box.xmax, box.ymax}) PutLE(records, v);
    PutLE<std::int32_t>(records, static_cast<std::int32_t>(f.size()));
    PutLE<std::int32_t>(records, points);
    std::int32_t start = 0;
    for (const Part& p : f) {
      PutLE<std::int32_t>(records, start);
      start += static_cast<std::int32_t>(p.xy.size() / 2);
    }
    for (const Part& p : f)
      for (double v : p.xy) PutLE(records, v);
  }
  std::ofstream(_shp, std::ios::binary)
      << FileHeader(_type, 100 + static_cast<std::int64_t>(records.size()), extent) << records;
  std::ofstream(fs::path(_shp).replace_extension(".shx"), std::ios::binary)
      << FileHeader(_type, 100 + static_cast<std::int64_t>(index.size()), extent) << index;

  constexpr int kIdWidth = 9;
  std::string dbf{'\x03', '\x7E', '\x0C', '\x0E'};
  PutLE<std::int32_t>(dbf, static_cast<std::int32_t>(_features.size()));
  PutLE<std::int16_t>(dbf, 32 + 32 + 1);
  PutLE<std::int16_t>(dbf, 1 + kIdWidth);
  dbf.append(20, '\0');
  dbf += std::string("ID").append(9, '\0') + 'N';
  dbf.append(4, '\0');
  dbf += static_cast<char>(kIdWidth);
  dbf.append(15, '\0');
  dbf += '\r';
  for (size_t i = 0; i < _features.size(); ++i) {
    const std::string id = std::to_string(i + 1);
    dbf += ' ' + std::string(kIdWidth - id.size(), ' ') + id;
  }
  dbf += '\x1A';
  std::ofstream(fs::path(_shp).replace_extension(".dbf"), std::ios::binary) << dbf;
  std::ofstream(fs::path(_shp).replace_extension(".prj"), std::ios::binary)
      << "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
         "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
}

// Writes the data set unless the folder holds this generator's version of it already.
const fs::path& ChartData() {
  static const fs::path folder = [] {
    const fs::path dir = DataFolder();
    const fs::path stamp = dir / "version.txt";
    std::string version;
    std::getline(std::ifstream(stamp), version);
    if (version == kDataVersion) return dir;
    fs::create_directories(dir);
    fs::remove(stamp);
    Numbers numbers;
    std::vector<Feature> polygons, lines;
    for (int i = 0; i < kPolygons; ++i) polygons.push_back(Polygon(numbers));
    for (int i = 0; i < kLines; ++i) lines.push_back(Line(numbers));
    WriteShapefile(dir / "areas.shp", 5, polygons);
    WriteShapefile(dir / "lines.shp", 3, lines);
    std::ofstream(stamp) << kDataVersion << '\n';
    return dir;
  }();
  return folder;
}

// ---- The viewer ------------------------------------------------------------------------------

QGuiApplication& Application() {
  static int argc = 1;
  static char name[] = "chart_paint_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication application(argc, argv);
  return application;
}

TGIS_LayerVector* AddShapefile(TGIS_Viewer& _viewer, const fs::path& _shp) {
  auto* layer = dynamic_cast<TGIS_LayerVector*>(
      _viewer.Add(GisCreateLayerOrRaise(_shp.stem().string(), _shp.string())));
  if (!layer) throw std::runtime_error("not a vector layer: " + _shp.string());
  if (!layer->CS() || layer->CS()->EPSG() != 4326)
    throw std::runtime_error("the .prj did not give EPSG:4326: " + _shp.string());
  return layer;
}

// A viewer of the picture's size showing both layers styled, over the whole extent in _epsg.
std::unique_ptr<TGIS_Viewer> OpenChart(int _epsg, TGIS_GdiType _device) {
  Application();
  formats::RegisterVectorLayers();
  auto viewer = std::make_unique<TGIS_Viewer>();
  viewer->SetWindowClientSize({kWidth, kHeight});
  viewer->SetGDIType(_device);
  viewer->SetColor(GisMakeRGBColor(255, 255, 255));
  viewer->SetCSByEPSG(_epsg);
  TGIS_ParamsSectionVector& areas = *AddShapefile(*viewer, ChartData() / "areas.shp")->VectorParams();
  areas.Area().SetColor(kAreaFill);
  areas.Area().SetOutlineColor(kAreaOutline);
  areas.Area().SetOutlineWidth(-kAreaOutlinePixels);
  TGIS_ParamsSectionVector& lines = *AddShapefile(*viewer, ChartData() / "lines.shp")->VectorParams();
  lines.Line().SetColor(kLineColour);
  lines.Line().SetWidth(-kLinePixels);
  viewer->FullExtent();
  return viewer;
}

void Paint(TGIS_Viewer& _viewer) {
  _viewer.InvalidateExtent(_viewer.VisibleExtent());
  _viewer.PaintFull();
}

const char* DeviceName(TGIS_GdiType _device) { return _device == gisGDI32 ? "plain" : "antialiased"; }

void SavePicture(TGIS_Viewer& _viewer, int _epsg, TGIS_GdiType _device) {
  const char* folder = std::getenv("CORVAXA_CHART_PICTURES");
  if (!folder || !*folder) return;
  const fs::path dir(folder);
  const std::string base = "ours-" + std::to_string(_epsg);
  if (!_viewer.WindowPicture().Pixels()->save(
          QString::fromStdString((dir / (base + "-" + DeviceName(_device) + ".png")).string()), "PNG"))
    throw std::runtime_error("cannot save the picture into " + dir.string());
  const TGIS_Extent shown = _viewer.VisibleExtent();
  std::ofstream(dir / (base + ".extent")) << std::setprecision(17) << shown.XMin << ' ' << shown.YMin
                                          << ' ' << shown.XMax << ' ' << shown.YMax << '\n';
}

void SetCounts(benchmark::State& _state) {
  _state.SetItemsProcessed(_state.iterations() * (kPolygons + kLines));
}

// Arguments: the viewer's EPSG code and the device (0 plain, 1 antialiased).
TGIS_GdiType DeviceArg(const benchmark::State& _state) {
  return _state.range(1) == 0 ? gisGDI32 : gisGDIPLUS;
}

void BM_ChartPaint(benchmark::State& _state) {
  const int epsg = static_cast<int>(_state.range(0));
  const auto viewer = OpenChart(epsg, DeviceArg(_state));
  Paint(*viewer);  // the devices made and the files' pages read, as Mapnik's first drawing does
  for (auto _ : _state) Paint(*viewer);
  SavePicture(*viewer, epsg, DeviceArg(_state));
  SetCounts(_state);
}

// Later paints as a user moves about the chart: a pan by a quarter of the view each way, then
// zooming in twice by two and out again; each iteration draws those eight views.
void BM_ChartPanZoomPaint(benchmark::State& _state) {
  const int epsg = static_cast<int>(_state.range(0));
  const auto viewer = OpenChart(epsg, DeviceArg(_state));
  Paint(*viewer);
  const TGIS_Extent whole = viewer->VisibleExtent();
  const double w = whole.XMax - whole.XMin;
  const double h = whole.YMax - whole.YMin;
  const auto show = [&](double _dx, double _dy, double _scale) {
    const double cx = (whole.XMin + whole.XMax) / 2 + _dx * w;
    const double cy = (whole.YMin + whole.YMax) / 2 + _dy * h;
    viewer->SetVisibleExtent(GisMakeExtent(cx - w * _scale / 2, cy - h * _scale / 2,
                                           cx + w * _scale / 2, cy + h * _scale / 2));
    Paint(*viewer);
  };
  for (auto _ : _state) {
    show(0.25, 0, 1);
    show(0.25, 0.25, 1);
    show(0, 0.25, 1);
    show(0, 0, 1);
    show(0.1, 0.1, 0.5);
    show(0.1, 0.1, 0.25);
    show(0.1, 0.1, 0.5);
    show(0, 0, 1);
  }
  SetCounts(_state);
}

void BM_ChartOpenPaint(benchmark::State& _state) {
  const int epsg = static_cast<int>(_state.range(0));
  ChartData();
  for (auto _ : _state) {
    const auto viewer = OpenChart(epsg, DeviceArg(_state));
    Paint(*viewer);
  }
  SetCounts(_state);
}

void Systems(benchmark::internal::Benchmark* _b) {
  _b->ArgNames({"epsg", "antialiased"});
  for (int epsg : {4326, 23031})
    for (int device : {0, 1}) _b->Args({epsg, device});
  _b->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_ChartPaint)->Apply(Systems);
BENCHMARK(BM_ChartOpenPaint)->Apply(Systems);
BENCHMARK(BM_ChartPanZoomPaint)->Apply(Systems);
