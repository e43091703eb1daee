// The drawing calls of the North Sea chart alone, without layers, styles or projection: the
// 20,000 lines as 2-pixel polylines and the 50,000 areas as sand fills with a 1-pixel brown
// outline, taken from the shapefiles chart_paint_bench writes (run it once first; the folder is
// /tmp/corvaxa-chart-bench or CORVAXA_CHART_BENCH_DIR) and fitted linearly into a 1920 x 1080
// picture of 24 bits as the viewer's. Through the plain and the antialiased drawing device, next
// to the same drawing done by a bare QPainter, so that the rasterising itself can be followed.
// CORVAXA_CHART_CALLS_PICTURES=<folder> keeps each benchmark's picture of one drawing.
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

// TColor keeps red in the lowest byte: the sand fill 230, 214, 160 becomes 0xA0D6E6.
TColor ColorOf(const QColor& _c) {
  return static_cast<TColor>(_c.red() | _c.green() << 8 | _c.blue() << 16);
}

// Every part of every record of a shapefile as pixels, the data's extent fitted into the picture
// with the same scale both ways.
struct Parts {
  // All parts end to end; a part's start is not stored but is the sum of the sizes before it, so
  // both vectors must be filled in the same order.
  std::vector<TPoint> points;
  std::vector<int> sizes;
};

template <typename T>
T Get(const std::string& _bytes, std::size_t _at) {
  // Copied rather than cast, because a double in the file may lie at an offset not aligned for it.
  // The bytes are taken in the machine's own order, which suits the file's little-endian fields on
  // a little-endian machine.
  T v;
  std::memcpy(&v, _bytes.data() + _at, sizeof(T));
  return v;
}

// Record headers are big-endian, unlike the record contents. Each byte is widened to unsigned
// before the shift, so a high top byte does not run into the sign bit of an int.
std::int32_t GetBE(const std::string& _bytes, std::size_t _at) {
  const auto* b = reinterpret_cast<const unsigned char*>(_bytes.data() + _at);
  return static_cast<std::int32_t>(std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 |
                                   std::uint32_t{b[2]} << 8 | b[3]);
}

Parts ReadParts(const fs::path& _shp) {
  std::ifstream in(_shp, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  Parts parts;
  // A missing file reads as no bytes and ends here too; the empty result is what Loaded later
  // reports.
  if (bytes.size() < 100) return parts;
  const double xmin = Get<double>(bytes, 36), ymin = Get<double>(bytes, 44);
  const double xmax = Get<double>(bytes, 52), ymax = Get<double>(bytes, 60);
  // The smaller ratio wins, so the whole extent fits: 10 by 12 degrees gives min(192, 90) = 90
  // pixels a degree, a drawing 900 pixels wide and 1080 high.
  const double scale = std::min(kWidth / (xmax - xmin), kHeight / (ymax - ymin));
  for (std::size_t at = 100; at + 8 <= bytes.size();) {
    // The length is kept in 16-bit words and leaves out the 8-byte record header, hence the
    // doubling here and the step from `record`, not `at`, to the next one.
    const std::size_t content = 2 * static_cast<std::size_t>(GetBE(bytes, at + 4));
    const std::size_t record = at + 8;
    // The shape type (4 bytes) and the box (32) come first, then the part count, the point count,
    // the part starts from byte 44 and, after 4 bytes for each part, the points.
    const auto count = static_cast<std::size_t>(Get<std::int32_t>(bytes, record + 36));
    const auto points = static_cast<std::size_t>(Get<std::int32_t>(bytes, record + 40));
    const std::size_t xy = record + 44 + 4 * count;
    for (std::size_t p = 0; p < count; ++p) {
      const auto first = static_cast<std::size_t>(Get<std::int32_t>(bytes, record + 44 + 4 * p));
      // A part ends where the next one starts, the last at the record's point count: starts 0 and
      // 51 of 70 points give sizes 51 and 19.
      const std::size_t end = p + 1 < count
                                  ? static_cast<std::size_t>(
                                        Get<std::int32_t>(bytes, record + 48 + 4 * p))
                                  : points;
      for (std::size_t i = first; i < end; ++i) {
        const double x = Get<double>(bytes, xy + 16 * i), y = Get<double>(bytes, xy + 16 * i + 8);
        // Latitude grows upwards and pixel rows downwards, so y is measured from the top of the
        // extent.
        parts.points.push_back({static_cast<int>((x - xmin) * scale),
                                static_cast<int>((ymax - y) * scale)});
      }
      parts.sizes.push_back(static_cast<int>(end - first));
    }
    at = record + content;
  }
  return parts;
}

// A variable set to an empty text counts as not set.
fs::path DataFolder() {
  const char* folder = std::getenv("CORVAXA_CHART_BENCH_DIR");
  return folder && *folder ? fs::path(folder) : fs::path("/tmp/corvaxa-chart-bench");
}

// Read at the first call and kept for the process, so later benchmarks share the parts; the first
// call comes before a timed loop, which keeps the parsing out of the times.
const Parts& Lines() {
  static const Parts parts = ReadParts(DataFolder() / "lines.shp");
  return parts;
}

const Parts& Areas() {
  static const Parts parts = ReadParts(DataFolder() / "areas.shp");
  return parts;
}

void EnsureApplication() {
  // Static because QGuiApplication holds argc by reference and needs the arguments for as long as
  // it lives.
  static int argc = 1;
  static char name[] = "chart_device_calls_bench";
  static char* argv[] = {name, nullptr};
  // Set before the application is made, which picks its platform then; the 0 leaves a platform the
  // user has already chosen.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication application(argc, argv);
}

// After SkipWithError the caller has to return without entering its timed loop, hence the result.
bool Loaded(benchmark::State& _state, const Parts& _parts) {
  if (!_parts.sizes.empty()) return true;
  _state.SkipWithError("no chart data: run chart_paint_bench once first");
  return false;
}

// Rebuilds each part's start as a running sum: sizes 51 and 19 give the calls (0, 51) and (51,
// 19).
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

// An item is a part, not a record, so a polygon with one hole counts as two.
void SetCounts(benchmark::State& _state, const Parts& _parts) {
  _state.SetItemsProcessed(_state.iterations() * static_cast<std::int64_t>(_parts.sizes.size()));
}

// The chart's calls once each through a device or a bare painter.
void DeviceLines(TGIS_GDI& _device, const Parts& _lines) {
  _device.SetLinePen(ColorOf(kLineColour), psSolid, nullptr, bsSolid, 2);
  ForEachPart(_lines, [&](int _at, int _size) { _device.PolylineEx(_lines.points, _at, _size); });
}

// Each ring goes out as a polygon of its own, so a hole is filled and outlined like an outer ring
// instead of being cut out. PainterAreas does the same, which keeps the two comparable.
void DeviceAreas(TGIS_GDI& _device, const Parts& _areas) {
  _device.SetFillBrush(ColorOf(kAreaFill), nullptr, bsSolid);
  _device.SetOutlinePen(ColorOf(kAreaOutline), psSolid, nullptr, bsSolid, 1);
  ForEachPart(_areas, [&](int _at, int _size) { _device.Polygon(_areas.points, _at, _size); });
}

void PainterLines(QPainter& _painter, const std::vector<QPoint>& _points, const Parts& _lines) {
  _painter.setPen(QPen(kLineColour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  ForEachPart(_lines, [&](int _at, int _size) { _painter.drawPolyline(&_points[_at], _size); });
}

void PainterAreas(QPainter& _painter, const std::vector<QPoint>& _points, const Parts& _areas) {
  // Width 0 is Qt's cosmetic pen, one pixel wide whatever the transform.
  _painter.setPen(QPen(kAreaOutline, 0));
  _painter.setBrush(kAreaFill);
  ForEachPart(_areas, [&](int _at, int _size) {
    _painter.drawPolygon(&_points[_at], _size, Qt::OddEvenFill);
  });
}

// Converted ahead of the timed loop, so that the painter's times hold no copying of points.
std::vector<QPoint> QPointsOf(const Parts& _parts) {
  std::vector<QPoint> points;
  points.reserve(_parts.points.size());
  for (const TPoint& p : _parts.points) points.emplace_back(p.X, p.Y);
  return points;
}

// Antialiased, whole coordinates name pixel centres, as on the antialiased device.
void SetPainting(QPainter& _painter, const benchmark::State& _state) {
  if (_state.range(0) == 0) return;
  _painter.setRenderHint(QPainter::Antialiasing);
  _painter.translate(0.5, 0.5);
}

QImage WhitePicture() {
  // Three bytes a pixel, as in the 24-bit bitmap the devices draw on.
  QImage image(kWidth, kHeight, QImage::Format_BGR888);
  image.fill(Qt::white);
  return image;
}

// With CORVAXA_CHART_CALLS_PICTURES naming a folder, each benchmark first draws its calls once
// on a white picture and keeps it there as <what>-<0|1 antialiased>.png, so that the devices'
// pictures can be compared with the bare painter's.
void KeepPicture(const benchmark::State& _state, const char* _what, const QImage& _image) {
  const char* folder = std::getenv("CORVAXA_CHART_CALLS_PICTURES");
  if (folder == nullptr || *folder == 0) return;
  _image.save(QString::fromStdString(
      (fs::path(folder) / (std::string(_what) + "-" + std::to_string(_state.range(0)) + ".png"))
          .string()));
}

template <typename Draw>
void KeepDevicePicture(benchmark::State& _state, const char* _what, Draw&& _draw) {
  // Tested here as well as in KeepPicture, so that a run without pictures makes no extra bitmap
  // and no extra drawing.
  if (std::getenv("CORVAXA_CHART_CALLS_PICTURES") == nullptr) return;
  TBitmap bitmap(kWidth, kHeight, platform::gdi::PixelFormat::pf24bit);
  bitmap.Pixels()->fill(Qt::white);
  const auto device = DeviceFor(_state, bitmap);
  device->AssignCanvas();
  _draw(*device);
  device->ReleaseCanvas(true);
  KeepPicture(_state, _what, *bitmap.Pixels());
}

template <typename Draw>
void KeepPainterPicture(benchmark::State& _state, const char* _what, Draw&& _draw) {
  if (std::getenv("CORVAXA_CHART_CALLS_PICTURES") == nullptr) return;
  QImage image = WhitePicture();
  {
    // The inner block ends the painter before the image is saved.
    QPainter painter(&image);
    SetPainting(painter, _state);
    _draw(painter);
  }
  KeepPicture(_state, _what, image);
}

void BM_DeviceChartLines(benchmark::State& _state) {
  EnsureApplication();
  const Parts& lines = Lines();
  if (!Loaded(_state, lines)) return;
  // Drawn on a bitmap of its own, before the timed one exists, so keeping a picture adds nothing
  // to the measured loop.
  KeepDevicePicture(_state, "device-lines", [&](TGIS_GDI& _d) { DeviceLines(_d, lines); });
  TBitmap bitmap(kWidth, kHeight, platform::gdi::PixelFormat::pf24bit);
  const auto device = DeviceFor(_state, bitmap);
  device->AssignCanvas();
  // The canvas stays assigned over all iterations: the loop times the pen setting and the drawing
  // calls, each round painting over the one before.
  for (auto _ : _state) DeviceLines(*device, lines);
  device->ReleaseCanvas(true);
  SetCounts(_state, lines);
}

void BM_QPainterChartLines(benchmark::State& _state) {
  EnsureApplication();
  const Parts& lines = Lines();
  if (!Loaded(_state, lines)) return;
  const std::vector<QPoint> points = QPointsOf(lines);
  KeepPainterPicture(_state, "painter-lines", [&](QPainter& _p) { PainterLines(_p, points, lines); });
  QImage image = WhitePicture();
  // Declared after the image, so it is destroyed first, while its paint device still exists.
  QPainter painter(&image);
  SetPainting(painter, _state);
  for (auto _ : _state) PainterLines(painter, points, lines);
  SetCounts(_state, lines);
}

void BM_DeviceChartAreas(benchmark::State& _state) {
  EnsureApplication();
  const Parts& areas = Areas();
  if (!Loaded(_state, areas)) return;
  KeepDevicePicture(_state, "device-areas", [&](TGIS_GDI& _d) { DeviceAreas(_d, areas); });
  TBitmap bitmap(kWidth, kHeight, platform::gdi::PixelFormat::pf24bit);
  const auto device = DeviceFor(_state, bitmap);
  device->AssignCanvas();
  for (auto _ : _state) DeviceAreas(*device, areas);
  device->ReleaseCanvas(true);
  SetCounts(_state, areas);
}

void BM_QPainterChartAreas(benchmark::State& _state) {
  EnsureApplication();
  const Parts& areas = Areas();
  if (!Loaded(_state, areas)) return;
  const std::vector<QPoint> points = QPointsOf(areas);
  KeepPainterPicture(_state, "painter-areas", [&](QPainter& _p) { PainterAreas(_p, points, areas); });
  QImage image = WhitePicture();
  QPainter painter(&image);
  SetPainting(painter, _state);
  for (auto _ : _state) PainterAreas(painter, points, areas);
  SetCounts(_state, areas);
}

// Registers each benchmark twice; the argument is the range(0) that DeviceFor and SetPainting
// read. Wall time is reported, so work a device might hand to other threads would count too.
void Devices(benchmark::internal::Benchmark* _b) {
  _b->ArgName("antialiased")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

// Each device benchmark is followed by its bare-painter counterpart, so the pairs stand together
// in the report.
BENCHMARK(BM_DeviceChartLines)->Apply(Devices);
BENCHMARK(BM_QPainterChartLines)->Apply(Devices);
BENCHMARK(BM_DeviceChartAreas)->Apply(Devices);
BENCHMARK(BM_QPainterChartAreas)->Apply(Devices);
