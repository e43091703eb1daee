// The convex hull of the points of one or two shapes by gift wrapping: from the lowest point,
// each step turns counter-clockwise to the point at the smallest angle above the last edge's,
// until the walk comes back to its start. Fewer than three corners make a point or a
// segment.

#include <memory>
#include <vector>

#include "foundation/orientation.h"
#include "geometry/topology.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

struct Candidate {
  TGIS_Point Point;
  bool Free = true;
};

// The points of every part; a ring's closing point is left out.
void Collect(const TGIS_Shape* _shape, std::vector<Candidate>& _points) {
  if (!_shape || _shape->IsEmpty()) return;
  const bool polygon = _shape->ShapeType() == gisShapeTypePolygon;
  for (int part = 0; part < _shape->GetNumParts(); ++part) {
    const int count = _shape->GetPartSize(part) - (polygon ? 1 : 0);
    for (int i = 0; i < count; ++i) _points.push_back({_shape->GetPoint(part, i)});
  }
}

// Whether `_b` lies at a smaller angle from `_p` than `_a`, or, on the same ray, farther: taking
// the nearer of two points on one ray would pass over the farther, which is a corner.
bool Precedes(const TGIS_Point& _p, const TGIS_Point& _a, const TGIS_Point& _b) {
  const int side = foundation::OrientationIndex(_p, _a, _b);
  if (side != 0) return side < 0;
  const double ax = _a.X - _p.X;
  const double ay = _a.Y - _p.Y;
  const double bx = _b.X - _p.X;
  const double by = _b.Y - _p.Y;
  return bx * bx + by * by > ax * ax + ay * ay;
}

bool IsPolygon(const TGIS_Shape* _shape) {
  return _shape && _shape->ShapeType() == gisShapeTypePolygon;
}

// The hull of its corners: a point of one, a segment of two (all points on one line), else a
// polygon; a ring of fewer than three corners has no area and no reader takes it.
std::unique_ptr<TGIS_Shape> HullShape(const TGIS_Shape& _of,
                                      const std::vector<TGIS_Point>& _corners) {
  std::unique_ptr<TGIS_Shape> hull;
  if (_corners.size() == 1)
    hull = std::make_unique<TGIS_ShapePoint>(nullptr, shapes::RecordBlocks{}, false, 0, _of.Layer(),
                                             _of.Dimension());
  else if (_corners.size() == 2)
    hull = std::make_unique<TGIS_ShapeArc>(nullptr, shapes::RecordBlocks{}, false, 0, _of.Layer(),
                                           _of.Dimension());
  else
    hull = std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, 0,
                                               _of.Layer(), _of.Dimension());
  hull->Lock(gisLockExtent);
  hull->AddPart();
  for (const TGIS_Point& corner : _corners) hull->AddPoint(corner);
  hull->Unlock();
  return hull;
}

}  // namespace

std::unique_ptr<TGIS_Shape> TGIS_Topology::ConvexHull(TGIS_Shape* _shpA, TGIS_Shape* _shpB,
                                                      bool _fixshape) {
  if (!_shpA) return nullptr;
  if (_fixshape && IsPolygon(_shpA)) FixShape(_shpA);
  if (_shpA->IsEmpty() || _shpA->GetNumPoints() == 0) return nullptr;
  if (_fixshape && IsPolygon(_shpB)) FixShape(_shpB);

  std::vector<Candidate> points;
  Collect(_shpA, points);
  Collect(_shpB, points);
  if (points.empty()) points.push_back({_shpA->GetPoint(0, 0)});
  // The rightmost of the lowest points starts the walk: every other point then lies above it or
  // to its left, never in two opposite directions the side test cannot tell apart.
  std::size_t start = 0;
  for (std::size_t k = 1; k < points.size(); ++k) {
    const TGIS_Point& p = points[k].Point;
    const TGIS_Point& s = points[start].Point;
    if (p.Y < s.Y || (p.Y == s.Y && p.X > s.X)) start = k;
  }
  std::swap(points[0], points[start]);

  // Each step takes the point that leaves every other on its left (of several on one ray, the
  // farthest): a side test, where comparing angles read from atan2 took points a rounding off
  // the last edge's line for points on it.
  std::vector<TGIS_Point> corners{points[0].Point};
  for (std::size_t step = 0; step < points.size(); ++step) {
    const TGIS_Point current = corners.back();
    std::size_t winner = points.size();
    for (std::size_t k = 0; k < points.size(); ++k) {
      const TGIS_Point& p = points[k].Point;
      if (p.X == current.X && p.Y == current.Y) continue;
      if (winner == points.size() || Precedes(current, points[winner].Point, p)) winner = k;
    }
    if (winner == points.size() || !points[winner].Free) break;
    const TGIS_Point& next = points[winner].Point;
    if (next.X == corners.front().X && next.Y == corners.front().Y) break;
    corners.push_back(points[winner].Point);
    points[winner].Free = false;
  }
  std::unique_ptr<TGIS_Shape> hull = HullShape(*_shpA, corners);
  if (IsPolygon(hull.get())) FixShape(hull.get());
  return hull;
}
