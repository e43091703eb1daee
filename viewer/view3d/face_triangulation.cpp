#include "viewer/view3d/face_triangulation.h"

#include <QPointF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace view3d {

namespace {

double Cross(const QPointF& _o, const QPointF& _a, const QPointF& _b) {
  return (_a.x() - _o.x()) * (_b.y() - _o.y()) - (_a.y() - _o.y()) * (_b.x() - _o.x());
}

// Whether `_p` lies inside or on the counter-clockwise triangle (a, b, c).
bool InTriangle(const QPointF& _p, const QPointF& _a, const QPointF& _b, const QPointF& _c) {
  return Cross(_a, _b, _p) >= 0 && Cross(_b, _c, _p) >= 0 && Cross(_c, _a, _p) >= 0;
}

// Whether the segments (a, b) and (c, d) cross at a point inside both.
bool CrossProperly(const QPointF& _a, const QPointF& _b, const QPointF& _c, const QPointF& _d) {
  const double d1 = Cross(_a, _b, _c), d2 = Cross(_a, _b, _d);
  const double d3 = Cross(_c, _d, _a), d4 = Cross(_c, _d, _b);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Whether `_p` lies inside the ring (even-odd rule).
bool Inside(const std::vector<QPointF>& _flat, const std::vector<int>& _ring, const QPointF& _p) {
  bool inside = false;
  for (size_t i = 0, j = _ring.size() - 1; i < _ring.size(); j = i++) {
    const QPointF& a = _flat[_ring[i]];
    const QPointF& b = _flat[_ring[j]];
    if ((a.y() > _p.y()) != (b.y() > _p.y()) &&
        _p.x() < (b.x() - a.x()) * (_p.y() - a.y()) / (b.y() - a.y()) + a.x())
      inside = !inside;
  }
  return inside;
}

// Whether `_p` lies on the segment (a, b) between its ends.
bool OnSegment(const QPointF& _p, const QPointF& _a, const QPointF& _b) {
  if (_p == _a || _p == _b || Cross(_a, _b, _p) != 0) return false;
  return QPointF::dotProduct(_p - _a, _b - _a) > 0 && QPointF::dotProduct(_p - _b, _a - _b) > 0;
}

int RingSize(const std::vector<QVector3D>& _ring) {
  const int count = static_cast<int>(_ring.size());
  return count > 1 && _ring.front() == _ring.back() ? count - 1 : count;
}

double Area(const std::vector<QPointF>& _flat, const std::vector<int>& _ring) {
  double area = 0;
  for (size_t i = 0; i < _ring.size(); ++i) {
    const QPointF& a = _flat[_ring[i]];
    const QPointF& b = _flat[_ring[(i + 1) % _ring.size()]];
    area += a.x() * b.y() - b.x() * a.y();
  }
  return area / 2;
}

// Joins `_hole` (clockwise) into `_outer` (counter-clockwise) by a cut from the hole's corner
// farthest along x to the nearest corner of the outer ring that the cut reaches through the
// face: crossing no edge and passing no corner of the outer ring or of the holes, its middle
// inside the outer ring and outside every hole, and ending at a corner no other cut ends at.
bool JoinHole(const std::vector<QPointF>& _flat, std::vector<int>& _outer,
              const std::vector<int>& _hole, const std::vector<std::vector<int>>& _apart) {
  const auto start = std::max_element(
      _hole.begin(), _hole.end(), [&](int _a, int _b) { return _flat[_a].x() < _flat[_b].x(); });
  const QPointF& m = _flat[*start];
  const auto crossesRing = [&](const QPointF& _p, const std::vector<int>& _ring) {
    const QPointF middle = (m + _p) / 2;
    if (&_ring != &_outer && Inside(_flat, _ring, middle)) return true;
    for (size_t i = 0; i < _ring.size(); ++i) {
      const QPointF& corner = _flat[_ring[i]];
      if (CrossProperly(m, _p, corner, _flat[_ring[(i + 1) % _ring.size()]]) ||
          OnSegment(corner, m, _p))
        return true;
    }
    return false;
  };
  int best = -1;
  double bestDistance = std::numeric_limits<double>::max();
  // A corner that a cut already reaches stands twice in the ring, and which of its places a new
  // cut belongs to depends on the cut's side: such corners are left out.
  const auto twice = [&](const QPointF& _p) {
    return std::count_if(_outer.begin(), _outer.end(), [&](int _i) { return _flat[_i] == _p; }) > 1;
  };
  for (size_t i = 0; i < _outer.size(); ++i) {
    const QPointF& p = _flat[_outer[i]];
    if (twice(p)) continue;
    const double distance = std::hypot(p.x() - m.x(), p.y() - m.y());
    if (distance >= bestDistance || crossesRing(p, _outer) || crossesRing(p, _hole) ||
        !Inside(_flat, _outer, (m + p) / 2))
      continue;
    if (std::any_of(_apart.begin(), _apart.end(),
                    [&](const auto& _r) { return crossesRing(p, _r); }))
      continue;
    best = static_cast<int>(i);
    bestDistance = distance;
  }
  if (best < 0) return false;
  // ... outer[best], the hole from its start round to its start again, outer[best] ...
  std::vector<int> joined(_outer.begin(), _outer.begin() + best + 1);
  const size_t from = static_cast<size_t>(start - _hole.begin());
  for (size_t k = 0; k <= _hole.size(); ++k) joined.push_back(_hole[(from + k) % _hole.size()]);
  joined.insert(joined.end(), _outer.begin() + best, _outer.end());
  _outer = std::move(joined);
  return true;
}

}  // namespace

std::optional<std::vector<std::array<int, 3>>> TriangulateFace(
    const std::vector<std::vector<QVector3D>>& _rings) {
  if (_rings.empty()) return std::nullopt;
  const std::vector<QVector3D>& outerRing = _rings.front();
  const int outerCount = RingSize(outerRing);
  if (outerCount < 3) return std::nullopt;
  // Newell's normal of the outer ring: its longest axis is the one the face is seen best along.
  QVector3D normal;
  for (int i = 0; i < outerCount; ++i) {
    const QVector3D& a = outerRing[i];
    const QVector3D& b = outerRing[(i + 1) % outerCount];
    normal += QVector3D((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()),
                        (a.x() - b.x()) * (a.y() + b.y()));
  }
  const double nx = std::fabs(normal.x()), ny = std::fabs(normal.y()), nz = std::fabs(normal.z());
  if (nx + ny + nz == 0) return std::nullopt;
  // Every corner in the plane across that axis, turned so that the outer ring runs
  // counter-clockwise.
  std::vector<QPointF> flat;
  std::vector<std::vector<int>> rings;
  for (const std::vector<QVector3D>& ring : _rings) {
    std::vector<int>& corners = rings.emplace_back();
    for (int i = 0; i < RingSize(ring); ++i) {
      const QVector3D& p = ring[i];
      corners.push_back(static_cast<int>(flat.size()));
      if (nz >= nx && nz >= ny)
        flat.push_back(normal.z() > 0 ? QPointF(p.x(), p.y()) : QPointF(p.y(), p.x()));
      else if (nx >= ny)
        flat.push_back(normal.x() > 0 ? QPointF(p.y(), p.z()) : QPointF(p.z(), p.y()));
      else
        flat.push_back(normal.y() > 0 ? QPointF(p.z(), p.x()) : QPointF(p.x(), p.z()));
    }
  }
  std::vector<int> open = rings.front();
  std::vector<std::vector<int>> holes;
  for (size_t h = 1; h < rings.size(); ++h) {
    if (rings[h].size() < 3) continue;
    if (Area(flat, rings[h]) > 0) std::reverse(rings[h].begin(), rings[h].end());
    holes.push_back(rings[h]);
  }
  // The holes farthest along x first: a cut from each then meets the outer ring before any hole
  // still apart.
  std::sort(holes.begin(), holes.end(), [&](const auto& _a, const auto& _b) {
    const auto farthest = [&](const std::vector<int>& _r) {
      double x = -std::numeric_limits<double>::max();
      for (const int i : _r) x = std::max(x, flat[i].x());
      return x;
    };
    return farthest(_a) > farthest(_b);
  });
  for (size_t h = 0; h < holes.size(); ++h) {
    const std::vector<std::vector<int>> apart(holes.begin() + h + 1, holes.end());
    if (!JoinHole(flat, open, holes[h], apart)) return std::nullopt;
  }

  std::vector<std::array<int, 3>> triangles;
  while (open.size() > 3) {
    const int n = static_cast<int>(open.size());
    bool cut = false;
    for (int i = 0; i < n && !cut; ++i) {
      const int a = open[(i + n - 1) % n], b = open[i], c = open[(i + 1) % n];
      if (Cross(flat[a], flat[b], flat[c]) <= 0) continue;  // a reflex or flat corner
      bool empty = true;
      for (int j = 0; j < n && empty; ++j) {
        const int p = open[j];
        if (p == a || p == b || p == c) continue;
        if (flat[p] == flat[a] || flat[p] == flat[b] || flat[p] == flat[c]) continue;
        empty = !InTriangle(flat[p], flat[a], flat[b], flat[c]);
      }
      if (!empty) continue;
      triangles.push_back({a, b, c});
      open.erase(open.begin() + i);
      cut = true;
    }
    if (!cut) {
      // Only corners on a line with their neighbours are left: they bound nothing more.
      bool flatRest = true;
      for (int i = 0; i < n && flatRest; ++i)
        flatRest = Cross(flat[open[(i + n - 1) % n]], flat[open[i]], flat[open[(i + 1) % n]]) == 0;
      if (flatRest && !triangles.empty()) return triangles;
      return std::nullopt;
    }
  }
  // A last corner on a line with its neighbours bounds nothing more.
  if (Cross(flat[open[0]], flat[open[1]], flat[open[2]]) > 0)
    triangles.push_back({open[0], open[1], open[2]});
  if (triangles.empty()) return std::nullopt;
  return triangles;
}

}  // namespace view3d
