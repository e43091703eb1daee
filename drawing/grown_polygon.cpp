#include "drawing/grown_polygon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "foundation/orientation.h"

namespace {

// Longer lists are symbol-sized no more: the checks would cost more than the stroke saves.
constexpr std::size_t kMostGrownCorners = 4096;
// A corner is mitred up to this many times the growth from its point, as a pen's joins are.
constexpr double kMiterLimit = 2;

// Corners relative to the polygon's mean.
using EdgeVector = TGIS_Point;

// The unit normal of the edge from `_a` to `_b` on the side `_side` (1: right of it as x runs
// right and y up); none for an edge of no length.
std::optional<EdgeVector> EdgeNormal(EdgeVector _a, EdgeVector _b, double _side) {
  const double dx = _b.X - _a.X;
  const double dy = _b.Y - _a.Y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
  const double scale = _side / length;
  return EdgeVector{dy * scale, -dx * scale};
}

// Beyond this many shapes the ones kept are let go: a symbol has far fewer.
constexpr std::size_t kMostKeptShapes = 1024;

}  // namespace

std::optional<QPolygonF> GisGrownPolygon(std::span<const TPoint> _points, double _by) {
  std::size_t n = _points.size();
  while (n > 1 && _points[n - 1] == _points[0]) --n;
  if (n < 3 || n > kMostGrownCorners || !(_by > 0)) return std::nullopt;

  // Corners are taken relative to their mean, which keeps the products small.
  double mx = 0;
  double my = 0;
  for (std::size_t i = 0; i < n; ++i) {
    mx += _points[i].X;
    my += _points[i].Y;
  }
  mx /= static_cast<double>(n);
  my /= static_cast<double>(n);
  const auto corner = [&](std::size_t _i) {
    return EdgeVector{_points[_i].X - mx, _points[_i].Y - my};
  };

  // Star-shaped about the mean and round it once: every edge turns the same way about it (the
  // way the last one does), and the ray from it towards +x is crossed once. The corners are
  // grown along the way, the outward normals of their two edges giving the mitre.
  const double closing = foundation::Cross(corner(n - 1), corner(0));
  if (closing == 0) return std::nullopt;
  const double side = closing > 0 ? 1 : -1;
  std::optional<EdgeVector> in = EdgeNormal(corner(n - 1), corner(0), side);
  if (!in) return std::nullopt;
  const double limit = 2 / (kMiterLimit * kMiterLimit);
  int crossings = 0;
  // Every corner gives one point, or two where it is cut off.
  QPolygonF grown(static_cast<qsizetype>(2 * n));
  QPointF* next = grown.data();
  EdgeVector a = corner(0);
  // The step of the edge into the corner: a corner between two equal steps lies on a straight
  // side, as most corners of a rounded curve do, and its side needs no point of its own.
  const auto step_between = [&](std::size_t _from, std::size_t _to) {
    return std::pair<std::int64_t, std::int64_t>{std::int64_t{_points[_to].X} - _points[_from].X,
                                                 std::int64_t{_points[_to].Y} - _points[_from].Y};
  };
  std::pair<std::int64_t, std::int64_t> step = step_between(n - 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = i + 1 < n ? i + 1 : 0;
    const EdgeVector b = corner(j);
    const double cross = foundation::Cross(a, b);
    if (cross == 0 || (cross > 0) != (side > 0)) return std::nullopt;
    if (foundation::CrossesRayEast(a, b, {0, 0})) ++crossings;
    const std::pair<std::int64_t, std::int64_t> next_step = step_between(i, j);
    const bool straight = next_step == step;
    step = next_step;
    a = b;
    if (straight) continue;
    const std::optional<EdgeVector> out = EdgeNormal(corner(i), b, side);
    if (!out) return std::nullopt;
    const QPointF at(_points[i].X, _points[i].Y);
    // 1 + the cosine of the angle between the normals: the mitre reaches _by / cos(angle / 2).
    const double along = 1 + in->X * out->X + in->Y * out->Y;
    if (along >= limit) {
      const double reach = _by / along;
      *next++ = at + QPointF((in->X + out->X) * reach, (in->Y + out->Y) * reach);
    } else if (side * foundation::Cross(*in, *out) >= 0) {
      *next++ = at + QPointF(in->X * _by, in->Y * _by);
      *next++ = at + QPointF(out->X * _by, out->Y * _by);
    } else {
      // A sharp inner corner would fold the grown outline over itself.
      return std::nullopt;
    }
    in = out;
  }
  if (crossings != 1) return std::nullopt;
  grown.resize(next - grown.data());
  return grown;
}

std::optional<QPolygonF> GisGrownPolygons::Grown(std::span<const TPoint> _points, double _by) {
  if (_points.size() < 3 || _points.size() > kMostGrownCorners)
    return GisGrownPolygon(_points, _by);
  const TPoint first = _points[0];
  // FNV-1a over the steps from the first point, which must fit 32 bits each way.
  std::uint64_t key = 0xcbf29ce484222325u;
  for (const TPoint& p : _points) {
    const std::int64_t dx = std::int64_t{p.X} - first.X;
    const std::int64_t dy = std::int64_t{p.Y} - first.Y;
    if (dx != static_cast<std::int32_t>(dx) || dy != static_cast<std::int32_t>(dy))
      return GisGrownPolygon(_points, _by);
    key = (key ^ static_cast<std::uint32_t>(dx)) * 0x100000001b3u;
    key = (key ^ static_cast<std::uint32_t>(dy)) * 0x100000001b3u;
  }
  const auto step = [&](const TPoint& _p) { return TPoint{_p.X - first.X, _p.Y - first.Y}; };
  auto found = shapes.find(key);
  const auto same = [&](const Shape& _shape) {
    return _shape.by == _by && _shape.steps.size() == _points.size() &&
           std::equal(_points.begin(), _points.end(), _shape.steps.begin(),
                      [&](const TPoint& _p, const TPoint& _s) { return step(_p) == _s; });
  };
  if (found == shapes.end() || !same(found->second)) {
    if (shapes.size() >= kMostKeptShapes) shapes.clear();
    Shape shape{{}, _by, std::nullopt};
    shape.steps.reserve(_points.size());
    for (const TPoint& p : _points) shape.steps.push_back(step(p));
    shape.grown = GisGrownPolygon(shape.steps, _by);
    found = shapes.insert_or_assign(key, std::move(shape)).first;
  }
  if (!found->second.grown) return std::nullopt;
  return found->second.grown->translated(first.X, first.Y);
}
