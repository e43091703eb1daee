/*
 * Makes the outlines a buffer is merged from and plans the merging. The outline functions shift
 * points of one template to a centre, so pieces that share a vertex carry identical points around
 * it. The template runs counter-clockwise and the outlines clockwise, hence the walks from high
 * index to low. The planning functions work on indices alone.
 */
#include "geometry/buffer_pieces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geometry {

std::vector<TGIS_Point> BufferCircleTemplate(double _r, int _n) {
  const int quarter = std::max(_n, 1);
  const int half = 2 * quarter;
  std::vector<TGIS_Point> points(static_cast<std::size_t>(4 * quarter));
  // Runs up to and including straight above; the next loop fills the rest. With `_n` = 1, half is
  // 2: this sets points 0, 1 and 2, and point 3 then mirrors point 1.
  for (int k = 0; k <= half; ++k) {
    const double angle = k * std::numbers::pi / half;
    points[static_cast<std::size_t>(k)] = {_r * std::sin(angle), -_r * std::cos(angle)};
  }
  for (int i = 1; i < half; ++i) {
    const TGIS_Point& mirrored = points[static_cast<std::size_t>(half - i)];
    points[static_cast<std::size_t>(half + i)] = {-mirrored.X, mirrored.Y};
  }
  return points;
}

std::vector<TGIS_Point> BufferCircle(const std::vector<TGIS_Point>& _template,
                                     const TGIS_Point& _centre) {
  std::vector<TGIS_Point> points;
  points.reserve(_template.size());
  for (auto it = _template.rbegin(); it != _template.rend(); ++it)
    points.push_back({_centre.X + it->X, _centre.Y + it->Y});
  return points;
}

double BufferHeading(double _dx, double _dy) {
  if (_dx == 0) return _dy > 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
  const double theta = std::atan2(_dy, _dx);
  return theta < 0 ? theta + 2 * std::numbers::pi : theta;
}

// `_r` must be the radius the template was made with, since the normals are computed from it and
// joined to template points.
std::vector<TGIS_Point> BufferSegment(const std::vector<TGIS_Point>& _template, double _r,
                                      const TGIS_Point& _p1, const TGIS_Point& _p2) {
  const double dx = _p2.X - _p1.X;
  const double dy = _p2.Y - _p1.Y;
  if (dx == 0 && dy == 0) return {};
  const double theta = BufferHeading(dx, dy);
  const int count = static_cast<int>(_template.size());
  const int half = count / 2;
  // The right-hand normal in template steps: it lies at theta - 90° and point k at -90° +
  // k·180°/half, so the 90° cancel. With four template points and a heading of 45°, v is 0.5, i is
  // 0 and j is 3: the cap behind `_p1` takes points 0 and 3, the front of `_p2` points 2 and 1.
  const double v = theta * half / std::numbers::pi;
  const int i = static_cast<int>(std::floor(v));
  // The template points at or just clockwise of the right-hand normal, and at or just beyond
  // the left-hand normal.
  const int j = v == i ? half : half + 1;
  const auto at = [&](const TGIS_Point& _base, int _k) {
    // i + j can run past the template's end, so indices wrap round.
    const TGIS_Point& t = _template[static_cast<std::size_t>(((_k % count) + count) % count)];
    return TGIS_Point{_base.X + t.X, _base.Y + t.Y};
  };
  const TGIS_Point right{_r * std::sin(theta), -_r * std::cos(theta)};
  std::vector<TGIS_Point> points;
  points.reserve(static_cast<std::size_t>(j + 4));
  points.push_back({_p1.X + right.X, _p1.Y + right.Y});
  points.push_back(at(_p1, i));
  points.push_back(at(_p1, i + j));
  points.push_back({_p1.X - right.X, _p1.Y - right.Y});
  points.push_back({_p2.X - right.X, _p2.Y - right.Y});
  for (int k = i + j - 1; k > i; --k) points.push_back(at(_p2, k));
  points.push_back({_p2.X + right.X, _p2.Y + right.Y});
  return points;
}

std::vector<BufferChunk> BufferChunks(int _lastSegment) {
  std::vector<BufferChunk> chunks;
  if (_lastSegment < 0) return chunks;
  // Both divisions round up. For `_lastSegment` = 1000, that is 1001 segments, count is 2 and size
  // 501, giving 0..500 and 501..1000 rather than a full chunk and a single leftover.
  const int count = (_lastSegment + kBufferChunkSegments) / kBufferChunkSegments;
  const int size = (_lastSegment + count) / count;
  for (int first = 0; first <= _lastSegment; first += size)
    chunks.push_back({first, std::min(first + size - 1, _lastSegment)});
  return chunks;
}

std::vector<std::vector<int>> BufferGroups(int _count) {
  std::vector<std::vector<int>> groups;
  // Seven results give {6, 5, 4, 3, 2} and {1, 0}; a count of zero gives no groups.
  for (int high = _count - 1; high >= 0; high -= kBufferGroupSize) {
    std::vector<int> group;
    for (int k = high; k >= 0 && k > high - kBufferGroupSize; --k) group.push_back(k);
    groups.push_back(std::move(group));
  }
  return groups;
}

}  // namespace geometry
