#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "foundation/point.h"

// The one orientation and point-in-ring kernel of the engine: the side of a line a point lies
// on, the turn of a ring, and where a point lies to a ring. It sits this low because the
// coordinate systems' areas of use, the shapes and the drawing ask it as much as the geometry
// engine does.

namespace foundation {

// The cross product of two vectors: twice the signed area of the triangle they span.
inline double Cross(const TGIS_Point& _u, const TGIS_Point& _v) {
  return _u.X * _v.Y - _u.Y * _v.X;
}

// Twice the signed area of the triangle `_a`, `_b`, `_p` as rounded: positive when `_p` lies left
// of the line from `_a` to `_b` (counter-clockwise). Its size serves tolerances and
// interpolation along a segment; the side alone comes exactly from OrientationIndex.
inline double OrientationDeterminant(const TGIS_Point& _a, const TGIS_Point& _b,
                                     const TGIS_Point& _p) {
  return (_b.X - _a.X) * (_p.Y - _a.Y) - (_b.Y - _a.Y) * (_p.X - _a.X);
}

// The side of OrientationIndex summed without rounding, for determinants too near zero to
// trust as computed.
int OrientationIndexExact(const TGIS_Point& _p1, const TGIS_Point& _p2, const TGIS_Point& _q);

// On which side of the line from `_p1` through `_p2` the point `_q` lies: 1 to the left
// (counter-clockwise), -1 to the right, 0 on it. Exact for finite coordinates whose products
// stay finite, so points a rounding off a line are told apart from points on it.
inline int OrientationIndex(const TGIS_Point& _p1, const TGIS_Point& _p2, const TGIS_Point& _q) {
  const double left = (_p2.X - _p1.X) * (_q.Y - _p2.Y);
  const double right = (_p2.Y - _p1.Y) * (_q.X - _p2.X);
  const double det = left - right;
  // A determinant well beyond its rounding tells its sign as computed.
  if (std::fabs(det) > 1e-14 * (std::fabs(left) + std::fabs(right))) return det > 0 ? 1 : -1;
  return OrientationIndexExact(_p1, _p2, _q);
}

// Whether `_x` lies strictly inside the corner that a boundary turning at `_v` from `_a` to `_b`
// keeps on its left (the inside of a counter-clockwise ring's corner): left of both edges at a
// convex corner, of either at a reflex or straight one. On an edge, or on its line outside the
// corner, is not inside; on the line of an edge beyond a reflex corner is.
inline bool InsideCorner(const TGIS_Point& _a, const TGIS_Point& _v, const TGIS_Point& _b,
                         const TGIS_Point& _x) {
  const int first = OrientationIndex(_a, _v, _x);
  const int second = OrientationIndex(_v, _b, _x);
  return OrientationIndex(_a, _v, _b) > 0 ? first > 0 && second > 0 : first > 0 || second > 0;
}

// Twice the signed area of the ring of `_count` points `_at(0)` .. `_at(_count - 1)`, closed
// from the last back to the first (a repeated closing point adds nothing): positive when it
// runs counter-clockwise. Summed about the first point, which keeps the products small.
template <class PointAt>
double RingSignedArea2(std::size_t _count, PointAt&& _at) {
  if (_count < 3) return 0;
  const TGIS_Point origin = _at(0);
  double area = 0;
  TGIS_Point previous = _at(1);
  for (std::size_t i = 2; i < _count; ++i) {
    const TGIS_Point current = _at(i);
    area += OrientationDeterminant(origin, previous, current);
    previous = current;
  }
  return area;
}

// The same for a ring held as its points.
inline double RingSignedArea2(const std::vector<TGIS_Point>& _ring) {
  return RingSignedArea2(_ring.size(), [&](std::size_t _i) { return _ring[_i]; });
}

// Where a point lies to a ring or to an area of rings.
enum class RingLocation { kExterior, kBoundary, kInterior };

// Whether the edge from `_a` to `_b` crosses the ray from `_p` due east (+X). An edge is taken
// half-open in Y (the end above `_p` counts, the one level with it does not), so a ray through a
// vertex passes one of the vertex's two edges, and a point on the edge is not crossed. The side
// is exact, so the answer does not depend on which way the edge is given.
inline bool CrossesRayEast(const TGIS_Point& _a, const TGIS_Point& _b, const TGIS_Point& _p) {
  if ((_a.Y > _p.Y) == (_b.Y > _p.Y)) return false;
  if (_a.X < _p.X && _b.X < _p.X) return false;
  const int side = OrientationIndex(_a, _b, _p);
  return _b.Y > _a.Y ? side > 0 : side < 0;
}

// How many edges of the ring of `_count` points `_at(i)`, closed from the last back to the
// first, cross the ray from `_p` due east (CrossesRayEast's rule): an odd count is inside by the
// even-odd rule.
template <class PointAt>
int RingCrossingsEast(const TGIS_Point& _p, std::size_t _count, PointAt&& _at) {
  if (_count == 0) return 0;
  int crossings = 0;
  TGIS_Point previous = _at(_count - 1);
  for (std::size_t i = 0; i < _count; ++i) {
    const TGIS_Point current = _at(i);
    if (CrossesRayEast(previous, current, _p)) ++crossings;
    previous = current;
  }
  return crossings;
}

// How the edge from `_a` to `_b` winds around `_p` as the ray due east sees it: 1 where it
// crosses the ray going up, -1 going down, 0 where it does not cross (CrossesRayEast's rule).
inline int RayWinding(const TGIS_Point& _a, const TGIS_Point& _b, const TGIS_Point& _p) {
  if (!CrossesRayEast(_a, _b, _p)) return 0;
  return _b.Y > _a.Y ? 1 : -1;
}

// Counts the crossings of the ray due east from one point by the edges given to it, and notes
// whether the point lies on one of them: the even-odd inside test of a ring or of all rings of
// an area (each edge given once, in any order), with the boundary told apart exactly.
class RayCrossings {
 public:
  explicit RayCrossings(const TGIS_Point& _p) : p(_p) {}

  void AddEdge(const TGIS_Point& _a, const TGIS_Point& _b) {
    if (onBoundary) return;
    if ((_a.X == p.X && _a.Y == p.Y) || (_b.X == p.X && _b.Y == p.Y)) {
      onBoundary = true;
    } else if (_a.Y == p.Y && _b.Y == p.Y) {
      onBoundary = (_a.X < p.X) != (_b.X < p.X);
    } else if ((_a.Y > p.Y) != (_b.Y > p.Y) && !(_a.X < p.X && _b.X < p.X)) {
      const int side = OrientationIndex(_a, _b, p);
      if (side == 0)
        onBoundary = true;
      else if ((_b.Y > _a.Y) == (side > 0))
        ++count;
    }
  }

  int Count() const { return count; }
  bool OnBoundary() const { return onBoundary; }
  // The boundary first, then the even-odd rule.
  RingLocation Location() const {
    if (onBoundary) return RingLocation::kBoundary;
    return count % 2 == 1 ? RingLocation::kInterior : RingLocation::kExterior;
  }

 private:
  TGIS_Point p;
  int count = 0;
  bool onBoundary = false;
};

// Where `_p` lies to the ring of `_count` points `_at(i)`, closed from the last back to the
// first.
template <class PointAt>
RingLocation LocateInRing(const TGIS_Point& _p, std::size_t _count, PointAt&& _at) {
  if (_count == 0) return RingLocation::kExterior;
  RayCrossings ray(_p);
  for (std::size_t i = 0, j = _count - 1; i < _count; j = i++) ray.AddEdge(_at(j), _at(i));
  return ray.Location();
}

}  // namespace foundation
