#include "geometry/polygon_from_edges.h"

#include <cmath>

#include "geometry/topology.h"
#include "shapes/shape_polygon.h"

namespace geometry {

namespace {

struct Edge {
  std::vector<TGIS_Point3D> points;
  bool used = false;
};

// The match test of one edge end against the ring's last point with the best distance so far:
// exact equality once the best is 0, else within the best on both axes and nearer than it.
bool Matches(const TGIS_Point3D& _end, const TGIS_Point3D& _last, double& _best) {
  const double dx = _end.X - _last.X;
  const double dy = _end.Y - _last.Y;
  if (_best == 0) return dx == 0 && dy == 0;
  if (std::fabs(dx) > _best || std::fabs(dy) > _best) return false;
  const double distance = std::hypot(dx, dy);
  if (!(distance < _best)) return false;
  _best = distance;
  return true;
}

bool SamePosition(const TGIS_Point3D& _a, const TGIS_Point3D& _b) {
  return _a.X == _b.X && _a.Y == _b.Y;
}

// Grows `_ring` at its last point by the nearest free edge end; false when none is near enough.
bool Extend(std::vector<TGIS_Point3D>& _ring, std::vector<Edge>& _edges, double _tolerance) {
  double best = _tolerance;
  Edge* chosen = nullptr;
  bool reversed = false;
  const TGIS_Point3D last = _ring.back();
  for (Edge& edge : _edges) {
    if (edge.used) continue;
    // A later match replaces an earlier one: the nearest end wins.
    if (Matches(edge.points.front(), last, best)) {
      chosen = &edge;
      reversed = false;
    }
    if (Matches(edge.points.back(), last, best)) {
      chosen = &edge;
      reversed = true;
    }
  }
  if (!chosen) return false;
  chosen->used = true;
  if (reversed)
    _ring.insert(_ring.end(), chosen->points.rbegin(), chosen->points.rend());
  else
    _ring.insert(_ring.end(), chosen->points.begin(), chosen->points.end());
  return true;
}

}  // namespace

std::unique_ptr<TGIS_ShapePolygon> GisBuildPolygonFromEdges(
    const std::vector<TGIS_Shape*>& _edges, double _tolerance, const TGIS_Shape* _source,
    const shapes::RecordBlocks& _blocks, bool _mapped, int _uid, shapes::ShapeLayer* _layer,
    bool _repair) {
  if (_edges.empty()) return nullptr;
  // Edges without a point take no part in the chaining.
  std::vector<Edge> edges;
  edges.reserve(_edges.size());
  for (const TGIS_Shape* shape : _edges) {
    if (!shape || shape->IsEmpty() || shape->GetNumParts() == 0 || shape->GetPartSize(0) == 0)
      continue;
    Edge& edge = edges.emplace_back();
    for (int pos = 0; pos < shape->GetPartSize(0); ++pos)
      edge.points.push_back(shape->GetPoint3D(0, pos));
  }
  const TGIS_Shape* first = _edges.front();
  auto polygon = std::make_unique<TGIS_ShapePolygon>(
      _source, _blocks, _mapped, _uid, _layer,
      first ? first->Dimension() : gisDimensionUnknown);

  // Points are stored as given; the unlock at the end closes the rings.
  polygon->Lock(gisLockProjection);
  for (Edge& start : edges) {
    if (start.used) continue;
    start.used = true;
    std::vector<TGIS_Point3D> ring = start.points;
    while (!SamePosition(ring.front(), ring.back()) && Extend(ring, edges, _tolerance)) {
    }
    polygon->AddPart();
    for (const TGIS_Point3D& point : ring) polygon->AddPoint3D(point);
  }
  polygon->Unlock();

  if (_repair) {
    TGIS_Topology engine;
    engine.FixShape(polygon.get());
  }
  return polygon;
}

std::unique_ptr<TGIS_Shape> BuildPolygonFromEdgesHook(const std::vector<TGIS_Shape*>& _edges,
                                                      double _tolerance,
                                                      shapes::ShapeLayer* _layer) {
  return GisBuildPolygonFromEdges(_edges, _tolerance, nullptr, {}, false, -1, _layer, true);
}

}  // namespace geometry
