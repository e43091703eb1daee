// The drawing calls of the North Sea chart alone, without layers, styles or projection: the
// 20,000 lines as 2-pixel polylines and the 50,000 areas as sand fills with a 1-pixel brown
// outline, taken from the shapefiles chart_paint_bench writes (run it once first; the folder is
// /tmp/corvaxa-chart-bench or CORVAXA_CHART_BENCH_DIR) and fitted linearly into a 1920 x 1080
// picture of 24 bits as the viewer's. Through the plain and the antialiased drawing device, next
// to the same drawing done by a bare QPainter, so that the rasterising itself can be followed.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "drawing/gdi32_device.h"
#include "drawing/gdiplus_device.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The chart's colours as the benchmark's styles give them.
const QColor kAreaFill(230, 214, 160);
const QColor kAreaOutline(120, 100, 60);
const QColor kLineColour(30, 90, 200);

TColor ColorOf(const QColor& _c) {
  return static_cast<TColor>(_c.red() | _c.green() << 8 | _c.blue() << 16);
}

// Every part of every record of a shapefile as pixels, the data's extent fitted into the picture
// with the same scale both ways.
struct Parts {
  std::vector<TPoint> points;
  std::vector<int> sizes;
};

template <typename T>
T Get(const std::string& _bytes, std::size_t _at) {
  T v;
  std::memcpy(&v, _bytes.data() + _at, sizeof(T));
  return v;
}

std::int32_t GetBE(const std::string& _bytes, std::size_t _at) {
  const auto* b = reinterpret_cast<const unsigned char*>(_bytes.data() + _at);
  return static_cast<std::int32_t>(std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 |
                                   std::uint32_t{b[2]} << 8 | b[3]);
}

Parts ReadParts(const fs::path& _shp) {
  std::ifstream in(_shp, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  Parts parts;
  if (bytes.size() < 100) return parts;
  const double xmin = Get<double>(bytes, 36), ymin = Get<double>(bytes, 44);
  const double xmax = Get<double>(bytes, 52), ymax = Get<double>(bytes, 60);
  const double scale = std::min(kWidth / (xmax - xmin), kHeight / (ymax - ymin));
  for (std::size_t at = 100; at + 8 <= bytes.size();) {
    const std::size_t content = 2 * static_cast<std::size_t>(GetBE(bytes, at + 4));
    const std::size_t record = at + 8;
    const auto count = static_cast<std::size_t>(Get<std::int32_t>(bytes, record + 36));
    const auto points = static_cast<std::size_t>(Get<std::int32_t>(bytes, record + 40));
    const std::size_t xy = record + 44 + 4 * count;
    for (std::size_t p = 0; p < count; ++p) {
      const auto first = static_cast<std::size_t>(Get<std::int32_t>(bytes, record + 44 + 4 * p));
      const std::size_t end = p + 1 < count
                                  ? static_cast<std::size_t>(
                                        Get<std::int32_t>(bytes, record + 48 + 4 * p))
                                  : points;
      for (std::size_t i = first; i < end; ++i) {
        const double x = Get<double>(bytes, xy + 16 * i), y = Get<double>(bytes, xy + 16 * i + 8);
        parts.points.push_back({static_cast<int>((x - xmin) * scale),
                                static_cast<int>((ymax - y) * scale)});
      }
      parts.sizes.push_back(static_cast<int>(end - first));
    }
    at = record + content;
  }
  return parts;
}

fs::path DataFolder() {
  const char* folder = std::getenv("CORVAXA_CHART_BENCH_DIR");
  return folder && *folder ? fs::path(folder) : fs::path("/tmp/corvaxa-chart-bench");
}

const Parts& Lines() {
  static const Parts parts = ReadParts(DataFolder() / "lines.shp");
  return parts;
}

const Parts& Areas() {
  static const Parts parts = ReadParts(DataFolder() / "areas.shp");
  return parts;
}

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "chart_device_calls_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication application(argc, argv);
}

bool Loaded(benchmark::State& _state, const Parts& _parts) {
  if (!_parts.sizes.empty()) return true;
  _state.SkipWithError("no chart data: run chart_paint_bench once first");
  return false;
}

template <typename Each>
void ForEachPart(const Parts& _parts, Each&& _each) {
  int at = 0;
  for (const int size : _parts.sizes) {
    _each(at, size);
    at += size;
  }
}

std::unique_ptr<TGIS_GDI> DeviceFor(benchmark::State& _state, TBitmap& _bitmap) {
  if (_state.range(0) == 0) return std::make_unique<TGIS_GDI32>(&_bitmap);
  return std::make_unique<TGIS_GDIPlus>(&_bitmap);
}

void SetCounts(benchmark::State& _state, const Parts& _parts) {
  _state.SetItemsProcessed(_state.iterations() * static_cast<std::int64_t>(_parts.sizes.size()));
}

void BM_DeviceChartLines(benchmark::State& _state) {
  EnsureApplication();
  const Parts& lines = Lines();
  if (!Loaded(_state, lines)) return;
  TBitmap bitmap(kWidth, kHeight, platform::gdi::PixelFormat::pf24bit);
  const auto device = DeviceFor(_state, bitmap);
  device->AssignCanvas();
  device->SetLinePen(ColorOf(kLineColour), psSolid, nullptr, bsSolid, 2);
  for (auto _ : _state) {
    ForEachPart(lines, [&](int _at, int _size) { device->PolylineEx(lines.points, _at, _size); });
  }
  device->ReleaseCanvas(true);
  SetCounts(_state, lines);
}

void BM_QPainterChartLines(benchmark::State& _state) {
  EnsureApplication();
  const Parts& lines = Lines();
  if (!Loaded(_state, lines)) return;
  std::vector<QPoint> points;
  for (const TPoint& p : lines.points) points.emplace_back(p.X, p.Y);
  QImage image(kWidth, kHeight, QImage::Format_BGR888);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, _state.range(0) != 0);
  painter.setPen(QPen(kLineColour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (auto _ : _state) {
    ForEachPart(lines, [&](int _at, int _size) { painter.drawPolyline(&points[_at], _size); });
  }
  SetCounts(_state, lines);
}

void BM_DeviceChartAreas(benchmark::State& _state) {
  EnsureApplication();
  const Parts& areas = Areas();
  if (!Loaded(_state, areas)) return;
  TBitmap bitmap(kWidth, kHeight, platform::gdi::PixelFormat::pf24bit);
  const auto device = DeviceFor(_state, bitmap);
  device->AssignCanvas();
  device->SetFillBrush(ColorOf(kAreaFill), nullptr, bsSolid);
  device->SetOutlinePen(ColorOf(kAreaOutline), psSolid, nullptr, bsSolid, 1);
  for (auto _ : _state) {
    ForEachPart(areas, [&](int _at, int _size) { device->Polygon(areas.points, _at, _size); });
  }
  device->ReleaseCanvas(true);
  SetCounts(_state, areas);
}

void BM_QPainterChartAreas(benchmark::State& _state) {
  EnsureApplication();
  const Parts& areas = Areas();
  if (!Loaded(_state, areas)) return;
  std::vector<QPoint> points;
  for (const TPoint& p : areas.points) points.emplace_back(p.X, p.Y);
  QImage image(kWidth, kHeight, QImage::Format_BGR888);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, _state.range(0) != 0);
  painter.setPen(QPen(kAreaOutline, 0));
  painter.setBrush(kAreaFill);
  for (auto _ : _state) {
    ForEachPart(areas, [&](int _at, int _size) {
      painter.drawPolygon(&points[_at], _size, Qt::OddEvenFill);
    });
  }
  SetCounts(_state, areas);
}

void Devices(benchmark::internal::Benchmark* _b) {
  _b->ArgName("antialiased")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_DeviceChartLines)->Apply(Devices);
BENCHMARK(BM_QPainterChartLines)->Apply(Devices);
BENCHMARK(BM_DeviceChartAreas)->Apply(Devices);
BENCHMARK(BM_QPainterChartAreas)->Apply(Devices);
