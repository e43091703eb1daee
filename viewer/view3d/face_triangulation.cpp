#include "viewer/view3d/face_triangulation.h"

#include <QPointF>
#include <cmath>

namespace view3d {

namespace {

double Cross(const QPointF& _o, const QPointF& _a, const QPointF& _b) {
  return (_a.x() - _o.x()) * (_b.y() - _o.y()) - (_a.y() - _o.y()) * (_b.x() - _o.x());
}

// Whether `_p` lies inside or on the counter-clockwise triangle (a, b, c).
bool InTriangle(const QPointF& _p, const QPointF& _a, const QPointF& _b, const QPointF& _c) {
  return Cross(_a, _b, _p) >= 0 && Cross(_b, _c, _p) >= 0 && Cross(_c, _a, _p) >= 0;
}

}  // namespace

std::optional<std::vector<std::array<int, 3>>> TriangulateRing(
    const std::vector<QVector3D>& _ring) {
  int count = static_cast<int>(_ring.size());
  if (count > 1 && _ring.front() == _ring.back()) --count;
  if (count < 3) return std::nullopt;
  // Newell's normal: its longest axis is the one the ring is seen best along.
  QVector3D normal;
  for (int i = 0; i < count; ++i) {
    const QVector3D& a = _ring[i];
    const QVector3D& b = _ring[(i + 1) % count];
    normal += QVector3D((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()),
                        (a.x() - b.x()) * (a.y() + b.y()));
  }
  const double nx = std::fabs(normal.x()), ny = std::fabs(normal.y()), nz = std::fabs(normal.z());
  if (nx + ny + nz == 0) return std::nullopt;
  // The ring's points in the plane across that axis, turned so that the ring runs
  // counter-clockwise.
  std::vector<QPointF> flat(count);
  for (int i = 0; i < count; ++i) {
    const QVector3D& p = _ring[i];
    if (nz >= nx && nz >= ny)
      flat[i] = normal.z() > 0 ? QPointF(p.x(), p.y()) : QPointF(p.y(), p.x());
    else if (nx >= ny)
      flat[i] = normal.x() > 0 ? QPointF(p.y(), p.z()) : QPointF(p.z(), p.y());
    else
      flat[i] = normal.y() > 0 ? QPointF(p.z(), p.x()) : QPointF(p.x(), p.z());
  }

  std::vector<int> open(count);
  for (int i = 0; i < count; ++i) open[i] = i;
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
    if (!cut) return std::nullopt;
  }
  // A last corner on a line with its neighbours bounds nothing more.
  if (Cross(flat[open[0]], flat[open[1]], flat[open[2]]) > 0)
    triangles.push_back({open[0], open[1], open[2]});
  if (triangles.empty()) return std::nullopt;
  return triangles;
}

}  // namespace view3d
