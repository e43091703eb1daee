#include "viewer/view3d/face_triangulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/orientation.h"
#include "foundation/point.h"

namespace view3d {

namespace {

using foundation::OrientationIndex;

// Whether `_p` lies inside or on the counter-clockwise triangle (a, b, c).
bool InTriangle(const TGIS_Point& _p, const TGIS_Point& _a, const TGIS_Point& _b,
                const TGIS_Point& _c) {
  return OrientationIndex(_a, _b, _p) >= 0 && OrientationIndex(_b, _c, _p) >= 0 &&
         OrientationIndex(_c, _a, _p) >= 0;
}

// Whether the segments (a, b) and (c, d) cross at a point inside both.
bool CrossProperly(const TGIS_Point& _a, const TGIS_Point& _b, const TGIS_Point& _c,
                   const TGIS_Point& _d) {
  return OrientationIndex(_a, _b, _c) * OrientationIndex(_a, _b, _d) < 0 &&
         OrientationIndex(_c, _d, _a) * OrientationIndex(_c, _d, _b) < 0;
}

// Whether `_p` lies on the segment (a, b) between its ends.
bool OnSegment(const TGIS_Point& _p, const TGIS_Point& _a, const TGIS_Point& _b) {
  if (GisPointsEqual(_p, _a) || GisPointsEqual(_p, _b) || OrientationIndex(_a, _b, _p) != 0)
    return false;
  return std::min(_a.X, _b.X) <= _p.X && _p.X <= std::max(_a.X, _b.X) &&
         std::min(_a.Y, _b.Y) <= _p.Y && _p.Y <= std::max(_a.Y, _b.Y);
}

int RingSize(const std::vector<QVector3D>& _ring) {
  const int count = static_cast<int>(_ring.size());
  return count > 1 && _ring.front() == _ring.back() ? count - 1 : count;
}

// Whether `_x` lies inside the face at the corner `_ring[_i]`, the face on the ring's left.
bool InsideCornerOf(const std::vector<TGIS_Point>& _flat, const std::vector<int>& _ring, size_t _i,
                    const TGIS_Point& _x) {
  const size_t n = _ring.size();
  return foundation::InsideCorner(_flat[_ring[(_i + n - 1) % n]], _flat[_ring[_i]],
                                  _flat[_ring[(_i + 1) % n]], _x);
}

// Joins `_hole` (clockwise) into `_outer` (counter-clockwise) by a cut from the hole's corner
// farthest along x to the nearest corner of the outer ring that the cut reaches through the
// face: crossing no edge and passing no corner of the outer ring or of the holes, leaving both
// its ends into the face. A corner that earlier cuts reach stands in the ring once for each
// side of them; the cut goes to the place whose side it leaves into. As the holes come farthest
// along x first, the ray due east from the hole's corner meets the outer ring before any hole
// still apart, so some corner is always reached.
bool JoinHole(const std::vector<TGIS_Point>& _flat, std::vector<int>& _outer,
              const std::vector<int>& _hole, const std::vector<std::vector<int>>& _apart) {
  const auto start = std::max_element(_hole.begin(), _hole.end(),
                                      [&](int _a, int _b) { return _flat[_a].X < _flat[_b].X; });
  const size_t from = static_cast<size_t>(start - _hole.begin());
  const TGIS_Point& m = _flat[*start];
  const auto crossesRing = [&](const TGIS_Point& _p, const std::vector<int>& _ring) {
    for (size_t i = 0; i < _ring.size(); ++i) {
      const TGIS_Point& corner = _flat[_ring[i]];
      if (CrossProperly(m, _p, corner, _flat[_ring[(i + 1) % _ring.size()]]) ||
          OnSegment(corner, m, _p))
        return true;
    }
    return false;
  };
  int best = -1;
  double bestDistance = std::numeric_limits<double>::max();
  for (size_t i = 0; i < _outer.size(); ++i) {
    const TGIS_Point& p = _flat[_outer[i]];
    const double distance = GisPointDistance(p, m);
    if (distance >= bestDistance || !InsideCornerOf(_flat, _outer, i, m) ||
        !InsideCornerOf(_flat, _hole, from, p) || crossesRing(p, _outer) || crossesRing(p, _hole))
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
  std::vector<TGIS_Point> flat;
  std::vector<std::vector<int>> rings;
  for (const std::vector<QVector3D>& ring : _rings) {
    std::vector<int>& corners = rings.emplace_back();
    for (int i = 0; i < RingSize(ring); ++i) {
      const QVector3D& p = ring[i];
      corners.push_back(static_cast<int>(flat.size()));
      if (nz >= nx && nz >= ny)
        flat.push_back(normal.z() > 0 ? TGIS_Point{p.x(), p.y()} : TGIS_Point{p.y(), p.x()});
      else if (nx >= ny)
        flat.push_back(normal.x() > 0 ? TGIS_Point{p.y(), p.z()} : TGIS_Point{p.z(), p.y()});
      else
        flat.push_back(normal.y() > 0 ? TGIS_Point{p.z(), p.x()} : TGIS_Point{p.x(), p.z()});
    }
  }
  std::vector<int> open = rings.front();
  std::vector<std::vector<int>> holes;
  for (size_t h = 1; h < rings.size(); ++h) {
    if (rings[h].size() < 3) continue;
    if (foundation::RingSignedArea2(rings[h].size(),
                                    [&](size_t _i) { return flat[rings[h][_i]]; }) > 0)
      std::reverse(rings[h].begin(), rings[h].end());
    holes.push_back(rings[h]);
  }
  // The holes farthest along x first: a cut from each then meets the outer ring before any hole
  // still apart.
  std::sort(holes.begin(), holes.end(), [&](const auto& _a, const auto& _b) {
    const auto farthest = [&](const std::vector<int>& _r) {
      double x = -std::numeric_limits<double>::max();
      for (const int i : _r) x = std::max(x, flat[i].X);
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
      if (OrientationIndex(flat[a], flat[b], flat[c]) <= 0) continue;  // a reflex or flat corner
      bool empty = true;
      for (int j = 0; j < n && empty; ++j) {
        const int p = open[j];
        if (p == a || p == b || p == c) continue;
        if (GisPointsEqual(flat[p], flat[a]) || GisPointsEqual(flat[p], flat[b]) ||
            GisPointsEqual(flat[p], flat[c]))
          continue;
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
        flatRest = OrientationIndex(flat[open[(i + n - 1) % n]], flat[open[i]],
                                    flat[open[(i + 1) % n]]) == 0;
      if (flatRest && !triangles.empty()) return triangles;
      return std::nullopt;
    }
  }
  // A last corner on a line with its neighbours bounds nothing more.
  if (OrientationIndex(flat[open[0]], flat[open[1]], flat[open[2]]) > 0)
    triangles.push_back({open[0], open[1], open[2]});
  if (triangles.empty()) return std::nullopt;
  return triangles;
}

}  // namespace view3d
