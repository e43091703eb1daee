#include <cmath>
#include <numbers>

#include "shapes/geometry_routines.h"
#include "shapes/shape.h"

namespace {

// Whether the segment A-B passes through the open interior of the rectangle: the middle of the
// piece that lies within the rectangle's lines is strictly inside.
bool PassesThroughInterior(const TGIS_Point& _a, const TGIS_Point& _b, const TGIS_Extent& _rect) {
  double t0 = 0;
  double t1 = 1;
  const double d[2] = {_b.X - _a.X, _b.Y - _a.Y};
  const double lo[2] = {_rect.XMin - _a.X, _rect.YMin - _a.Y};
  const double hi[2] = {_rect.XMax - _a.X, _rect.YMax - _a.Y};
  for (int axis = 0; axis < 2; ++axis) {
    if (d[axis] == 0) {
      if (lo[axis] > 0 || hi[axis] < 0) return false;
      continue;
    }
    double enter = lo[axis] / d[axis];
    double leave = hi[axis] / d[axis];
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    if (t0 > t1) return false;
  }
  const double t = (t0 + t1) / 2;
  const TGIS_Point mid{_a.X + t * d[0], _a.Y + t * d[1]};
  return mid.X > _rect.XMin && mid.X < _rect.XMax && mid.Y > _rect.YMin && mid.Y < _rect.YMax;
}

// The elements of a shape for distances: the segments of parts of two or more points, and lone
// points of one-point parts. A multipoint's points are never joined: each is a lone point.
template <class Visit>
void ForEachElement(const TGIS_Shape& _shape, Visit&& _visit) {
  const bool pointSet = _shape.ShapeType() == gisShapeTypeMultiPoint;
  for (int part = 0; part < _shape.GetNumParts(); ++part) {
    const int size = _shape.GetPartSize(part);
    if (pointSet) {
      for (int pos = 0; pos < size; ++pos) {
        const TGIS_Point p = _shape.GetPoint(part, pos);
        if (!_visit(p, p, true)) return;
      }
      continue;
    }
    if (size == 1) {
      const TGIS_Point p = _shape.GetPoint(part, 0);
      if (!_visit(p, p, true)) return;
    }
    for (int pos = 0; pos + 1 < size; ++pos)
      if (!_visit(_shape.GetPoint(part, pos), _shape.GetPoint(part, pos + 1), false)) return;
  }
}

// Whether any vertex of `_inner` lies inside the polygon `_outer`.
bool AnyVertexInside(const TGIS_Shape& _inner, const TGIS_Shape& _outer) {
  if (_outer.ShapeType() != gisShapeTypePolygon) return false;
  for (int part = 0; part < _inner.GetNumParts(); ++part)
    for (int pos = 0; pos < _inner.GetPartSize(part); ++pos)
      if (GisIsPointInsidePolygon(_inner.GetPoint(part, pos), &_outer)) return true;
  return false;
}

}  // namespace

std::unique_ptr<TGIS_Shape> TGIS_Shape::ClipToExtent(const TGIS_Extent&, bool) const {
  return nullptr;
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::ClipToExtent3D(const TGIS_Extent&, bool) const {
  return nullptr;
}

double TGIS_Shape::Distance(const TGIS_Point& _ptg, double _prec) const {
  double best = shapes::kNoDistance;
  for (int part = 0; part < GetNumParts(); ++part) {
    TGIS_Point proj;
    best = std::min(best, Distance2Part(_ptg, _prec, part, proj));
  }
  return best;
}

double TGIS_Shape::Distance2Shape(const TGIS_Shape* _shp) const {
  if (FIsEmpty || !_shp || _shp->IsEmpty()) return -1;
  // Shapes that meet are at distance 0: a vertex of one inside a polygon of the other, or
  // crossing segments (checked in the scan below).
  if (AnyVertexInside(*this, *_shp) || AnyVertexInside(*_shp, *this)) return 0;
  double best = shapes::kNoDistance;
  ForEachElement(*this, [&](const TGIS_Point& a, const TGIS_Point& b, bool lone) {
    ForEachElement(*_shp, [&](const TGIS_Point& c, const TGIS_Point& d, bool otherLone) {
      double dist;
      if (lone && otherLone) dist = GisPointDistance(a, c);
      else if (lone) dist = GisPointToSegmentDistance(c, d, a);
      else if (otherLone) dist = GisPointToSegmentDistance(a, b, c);
      else if (GisSegmentsIntersect({a.X, a.Y, b.X, b.Y}, {c.X, c.Y, d.X, d.Y})) dist = 0;
      else dist = GisSegmentToSegmentDistance(a, b, c, d);
      best = std::min(best, dist);
      return dist > 0;
    });
    return best > 0;
  });
  return best <= 0 ? 0 : best;
}

bool TGIS_Shape::IsInsideExtent(const TGIS_Extent& _extent, TGIS_InsideType _itype) const {
  if (FIsEmpty) return false;
  const TGIS_Extent e = lockMode < gisLockProjection ? ProjectedExtent() : Extent();
  if (e.XMin > _extent.XMax || e.YMin > _extent.YMax || _extent.XMin > e.XMax ||
      _extent.YMin > e.YMax)
    return false;
  switch (_itype) {
    case gisInsideTypeFull:
      return e.XMin >= _extent.XMin && e.YMin >= _extent.YMin && _extent.XMax >= e.XMax &&
             _extent.YMax >= e.YMax;
    case gisInsideTypeCentroid:
      return GisIsPointInsideExtent(Centroid(), _extent);
    case gisInsideTypePartial: {
      if (!(_extent.XMax > e.XMin && _extent.YMax > e.YMin && e.XMax > _extent.XMin &&
            e.YMax > _extent.YMin))
        return false;
      for (int part = 0; part < GetNumParts(); ++part)
        for (int pos = 0; pos < GetPartSize(part); ++pos)
          if (GisIsPointInsideExtent(GetPoint(part, pos), _extent)) return true;
      if (FShapeType != gisShapeTypeArc && FShapeType != gisShapeTypePolygon) return false;
      // No vertex inside: the interiors meet when an edge passes through the rectangle, or, for
      // a polygon, when the rectangle lies wholly within it.
      for (int part = 0; part < GetNumParts(); ++part)
        for (int pos = 0; pos + 1 < GetPartSize(part); ++pos)
          if (PassesThroughInterior(GetPoint(part, pos), GetPoint(part, pos + 1), _extent))
            return true;
      return FShapeType == gisShapeTypePolygon &&
             GisIsPointInsidePolygon(GisExtentCenter(_extent), this);
    }
    default:
      return false;
  }
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::GetIntersect(const TGIS_Extent& _extent) {
  Lock(gisLockProjection);
  std::unique_ptr<TGIS_Shape> result;
  try {
    result = FShape3D ? ClipToExtent3D(_extent, false) : ClipToExtent(_extent, false);
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
  return result;
}

double TGIS_Shape::GetAngle(bool _reverse) const {
  TGIS_Point p0;
  TGIS_Point p1;
  if (!_reverse) {
    if (GetPartSize(0) < 2) return 0;
    p0 = GetPoint(0, 0);
    p1 = GetPoint(0, 1);
  } else {
    const int part = GetNumParts() - 1;
    const int size = GetPartSize(part);
    if (size < 2) return 0;
    p0 = GetPoint(part, size - 1);
    p1 = GetPoint(part, size - 2);
  }
  double angle = std::atan2(p1.X - p0.X, p1.Y - p0.Y);
  if (angle < 0) angle += 2 * std::numbers::pi;
  return angle;
}
