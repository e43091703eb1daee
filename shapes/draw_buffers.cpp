/*
 * Turns a shape's map points into screen points in reusable buffers, part by part. BufferAllParts
 * and BufferOnePart call BufferPart, which picks a source of viewer coordinates, and BufferPoints
 * maps and thins them through ScreenMapping::ToPixel. A part is written from a start index over
 * whatever the vector held before, so the two callers must cut the vector to the written length at
 * the end. A part that reaches GisMaxDrawPoints is buffered again with a larger tolerance, unless
 * the caller of BufferOnePart turned thinning off.
 */
#include "shapes/draw_buffers.h"

#include <cmath>
#include <limits>

#include "foundation/silent_abort.h"
#include "shapes/geometry_bytes.h"
#include "shapes/shape.h"

namespace shapes {

namespace {

// The range tests come before the cast because casting a double outside the 32-bit range is
// undefined; NaN is taken out first since it would pass by both tests.
std::optional<std::int32_t> Saturated(double _value) {
  if (std::isnan(_value)) return std::nullopt;
  constexpr double lowest = std::numeric_limits<std::int32_t>::min();
  constexpr double highest = std::numeric_limits<std::int32_t>::max();
  if (_value <= lowest) return std::numeric_limits<std::int32_t>::min();
  if (_value >= highest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(_value);
}

std::int32_t SaturatedAdd(std::int32_t _a, std::int32_t _b) {
  const std::int64_t sum = static_cast<std::int64_t>(_a) + _b;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

}  // namespace

// Saturates before the offset is added and again after: an x of 3e9 becomes 2147483647, and an
// offset of -100 then gives 2147483547.
std::optional<TPoint> ScreenMapping::SaturatedPixel(double _x, double _y) const {
  const auto x = Saturated(_x);
  const auto y = Saturated(_y);
  if (!x || !y) return std::nullopt;
  return TPoint{SaturatedAdd(*x, offset.X), SaturatedAdd(*y, offset.Y)};
}

}  // namespace shapes

namespace {

// Maps the `_count` points that `_pointAt` gives to pixels into `_points` from `_start`, leaving
// out unusable points and points within `_tolerance` pixels of the last one kept (the first and
// the last point always stay); the count kept.
template <typename PointAt>
int BufferPoints(const shapes::ScreenMapping& _mapping, std::vector<TPoint>& _points,
                 std::size_t _start, int _count, int _tolerance, PointAt _pointAt) {
  std::size_t w = _start;
  for (int i = 0; i < _count; ++i) {
    const TGIS_Point p = _pointAt(i);
    if (shapes::IsUnusable(p)) continue;
    const std::optional<TPoint> pixel = _mapping.ToPixel(p);
    if (!pixel) continue;
    bool keep = i == 0 || i == _count - 1 || w == 0;
    if (!keep) {
      const TPoint& last = _points[w - 1];
      // Widened to 64 bits because pixels at opposite ends of the range differ by more than 32
      // bits can hold. From (10, 10) to (12, 11) the distance is 2 + 1 = 3, so tolerance 3 drops
      // the point and tolerance 2 keeps it.
      keep = std::llabs(static_cast<long long>(pixel->X) - last.X) +
                 std::llabs(static_cast<long long>(pixel->Y) - last.Y) >
             _tolerance;
    }
    if (!keep) continue;
    if (w < _points.size()) _points[w] = *pixel;
    else _points.push_back(*pixel);
    ++w;
  }
  return static_cast<int>(w - _start);
}

}  // namespace

bool TGIS_Shape::ViewerPointsAreStored() const {
  // Points and multipoints answer GetPoint their own way.
  if (FShapeType != gisShapeTypeArc && FShapeType != gisShapeTypePolygon &&
      FShapeType != gisShapeTypeMultiPatch)
    return false;
  return !Projects() || !FLayer->ProjectsIntoViewer();
}

int TGIS_Shape::BufferPart(const shapes::ScreenMapping& _mapping, std::vector<TPoint>& _points,
                           std::size_t _start, int _part, int _tolerance) const {
  const int n = GetPartSize(_part);
  if (n <= 0) return 0;
  if (ViewerPointsAreStored()) {
    // Straight from the stored bytes: the layer's coordinates are the viewer's.
    const std::byte* stored = FPoints + 16 * static_cast<std::size_t>(GetPartStart(_part));
    return BufferPoints(_mapping, _points, _start, n, _tolerance, [stored](int _i) {
      const std::size_t offset = 16 * static_cast<std::size_t>(_i);
      return TGIS_Point{shapes::ReadDouble(stored, offset), shapes::ReadDouble(stored, offset + 8)};
    });
  }
  // A null answer falls through to GetPoint, asked vertex by vertex.
  if (const TGIS_Point* kept = KeptViewerPart(_part, n))
    return BufferPoints(_mapping, _points, _start, n, _tolerance,
                        [kept](int _i) { return kept[_i]; });
  return BufferPoints(_mapping, _points, _start, n, _tolerance,
                      [&](int _i) { return GetPoint(_part, _i); });
}

// Leaves the buffers untouched and answers -1, which differs from the 0 that BufferAllParts
// reports when no part had points.
bool TGIS_Shape::PrepareDrawBuf(const shapes::ScreenMapping&, shapes::DrawBuffers&, int,
                                int& _parts) const {
  _parts = -1;
  return false;
}

bool TGIS_Shape::PrepareDrawBufPart(const shapes::ScreenMapping&, shapes::DrawBuffers&, int, int,
                                    int& _count) const {
  _count = -1;
  return false;
}

bool TGIS_Shape::BufferAllParts(const shapes::ScreenMapping& _mapping,
                                shapes::DrawBuffers& _buffers, int _tolerance, int& _parts) const {
  if (_mapping.zoom <= 0) throw EAbort();
  _parts = 0;
  _buffers.parts.clear();
  _buffers.holes.clear();
  std::size_t w = 0;
  for (int part = 0; part < GetNumParts(); ++part) {
    if (GetPartSize(part) == 0) continue;
    int count = 0;
    // Each retry starts at the same w, so the coarser pass overwrites the finer one.
    for (int t = _tolerance;; ++t) {
      count = BufferPart(_mapping, _buffers.points, w, part, t);
      if (count < GisMaxDrawPoints) break;
    }
    w += static_cast<std::size_t>(count);
    // Entered even when no point of the part was usable, so a count can be 0; the counts add up to
    // w.
    _buffers.parts.push_back(count);
    _buffers.holes.push_back(1);
    ++_parts;
  }
  _buffers.points.resize(w);
  return _parts > 0;
}

// A part number out of range or an empty part gives 0 before the buffers are touched, so old
// points remain and the caller must go by the count. The parts and holes buffers are not written
// here.
int TGIS_Shape::BufferOnePart(const shapes::ScreenMapping& _mapping, shapes::DrawBuffers& _buffers,
                              int _tolerance, int _part, bool _thin) const {
  if (_mapping.zoom <= 0) throw EAbort();
  if (_part < 0 || _part >= GetNumParts() || GetPartSize(_part) == 0) return 0;
  int count = 0;
  for (int t = _tolerance;; ++t) {
    count = BufferPart(_mapping, _buffers.points, 0, _part, t);
    if (!_thin || count < GisMaxDrawPoints) break;
  }
  _buffers.points.resize(static_cast<std::size_t>(count));
  return count;
}
