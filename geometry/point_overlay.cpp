// Overlays where one operand is a point or a multipoint: the result is a set of points, matched
// by distance against the engine's present tolerance and snapped onto lines and boundaries.

#include <cmath>
#include <vector>

#include "geometry/topology.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"

namespace {

using PointParts = std::vector<std::vector<TGIS_Point3D>>;

// The lock level a result is written at: the operand's coordinates as the engine read them.
TGIS_Lock ResultLock(const TGIS_Shape& _a) {
  return _a.LockLevel() < gisLockProjection ? gisLockExtent : _a.LockLevel();
}

// Measured in the XY plane only: Z and M are dropped first, so two points at one place but at
// different heights are at distance 0 and match under any tolerance.
double Distance(const TGIS_Point3D& _a, const TGIS_Point3D& _b) {
  return GisPointDistance(GisPoint3DTo2D(_a), GisPoint3DTo2D(_b));
}

// Every point of the shape, part by part, as it reads at its lock level.
PointParts PointsOf(const TGIS_Shape& _shape) {
  PointParts parts;
  for (int part = 0; part < _shape.GetNumParts(); ++part) {
    // An empty part still gets its entry, so indices here agree with the shape's part numbers. The
    // reference stays valid because the inner loop grows only this part, not the outer vector.
    std::vector<TGIS_Point3D>& points = parts.emplace_back();
    for (int pos = 0; pos < _shape.GetPartSize(part); ++pos)
      points.push_back(_shape.GetPoint3D(part, pos));
  }
  return parts;
}

std::size_t CountOf(const PointParts& _parts) {
  std::size_t count = 0;
  for (const auto& part : _parts) count += part.size();
  return count;
}

// The taken points as a new shape of `_a`'s layer and dimension: a point shape when `_single`
// asks for one or exactly one point was taken and `_collapse` allows it, else a multipoint.
// Parts without points are left out; null when nothing was taken.
std::unique_ptr<TGIS_Shape> PointsResult(const TGIS_Shape& _a, const PointParts& _parts,
                                         bool _single, bool _collapse) {
  const std::size_t count = CountOf(_parts);
  // Callers see null both for an empty result and for a missing operand; no empty shape is ever
  // handed out.
  if (count == 0) return nullptr;
  std::unique_ptr<TGIS_Shape> result;
  // `_single` wins whatever the count, so it belongs to results of one point. With `_collapse`,
  // three points left give a multipoint and one left gives a point shape.
  if (_single || (_collapse && count == 1))
    result = std::make_unique<TGIS_ShapePoint>(nullptr, shapes::RecordBlocks{}, false, 0,
                                               _a.Layer(), _a.Dimension());
  else
    result = std::make_unique<TGIS_ShapeMultiPoint>(nullptr, shapes::RecordBlocks{}, false, 0,
                                                    _a.Layer(), _a.Dimension());
  // The parts are added between this lock and the matching unlock, so the lock level has to be set
  // before the first point is written.
  result->Lock(ResultLock(_a));
  for (const auto& part : _parts) {
    if (part.empty()) continue;
    result->AddPart();
    for (const TGIS_Point3D& ptg : part) result->AddPoint3D(ptg);
  }
  result->Unlock();
  return result;
}

// The nearest point of `_target` within `_tolerance` of `_ptg`: a later point replaces the one
// found only when strictly nearer, and a point at distance 0 ends the search.
bool NearestNear(const PointParts& _target, const TGIS_Point3D& _ptg, double _tolerance,
                 TGIS_Point3D& _found) {
  bool found = false;
  double best = 0;
  for (const auto& part : _target)
    for (const TGIS_Point3D& candidate : part) {
      const double d = Distance(candidate, _ptg);
      // A distance equal to the tolerance still counts. `best` means nothing until `found` is set,
      // hence the paired test: with tolerance 0.5 and distances 0.7, 0.3, 0.3, 0.1 the second
      // candidate is taken, the third skipped as a tie, and the fourth wins.
      if (d > _tolerance || (found && d >= best)) continue;
      found = true;
      best = d;
      _found = candidate;
      if (d == 0) return true;
    }
  return found;
}

// Goes through NearestNear so that asking whether a match exists and fetching it follow one
// distance rule.
bool AnyNear(const PointParts& _target, const TGIS_Point3D& _ptg, double _tolerance) {
  TGIS_Point3D unused;
  return NearestNear(_target, _ptg, _tolerance, unused);
}

// Against a line or an area, these are the operations whose result is still a set of points.
bool IsIntersectionOrDifference(TGIS_TopologyCombineType _op) {
  return _op == gisTopologyCombineTypeIntersection || _op == gisTopologyCombineTypeDifference;
}

}  // namespace

// Splits the points of `_a` by whether they lie in or within the tolerance of the contour of `_b`.
// Intersection keeps those that do and difference the rest, so each point lands in exactly one of
// the two results. Other operations give null.
std::unique_ptr<TGIS_Shape> TGIS_Topology::CombinePointsContour(TGIS_Shape* _a, TGIS_Shape* _b,
                                                                TGIS_TopologyCombineType _op,
                                                                bool _closed) {
  if (!_a || !_b || !IsIntersectionOrDifference(_op)) return nullptr;
  const PointParts points = PointsOf(*_a);
  // The contour is held in the engine's own `contour1`, replacing whatever was there, and is
  // released before the result is built.
  contour1 = std::make_unique<T_Contour>(!_closed, _b, *this);
  const T_Contour& contour = *contour1;
  const double t = Tolerance();
  const bool intersection = _op == gisTopologyCombineTypeIntersection;
  PointParts taken;
  for (const auto& part : points) {
    std::vector<TGIS_Point3D>& kept = taken.emplace_back();
    for (const TGIS_Point3D& ptg : part) {
      auto scratch = T_Vertex::At(ptg, contour1.get());
      // A point without a finite position lies on nothing.
      const bool finite = std::isfinite(ptg.X) && std::isfinite(ptg.Y);
      // For an open line this is false throughout, so only the snap distance decides.
      const bool inside = _closed && contour.IsPointInsideContour(scratch->NativePoint2);
      if (intersection) {
        if (inside) {
          kept.push_back(ptg);
        } else if (finite && contour.SnapToContour(scratch.get(), t)) {
          // The snapped place is read back from the scratch vertex, so this must follow the
          // successful SnapToContour call. Only X and Y move; Z and M stay those of the point.
          // Points inside keep their own position.
          const TGIS_Point& at = scratch->WorkPoint2;
          kept.push_back({at.X, at.Y, ptg.Z, ptg.M});
        }
      } else if (!inside && !(finite && contour.SnapToContour(scratch.get(), t))) {
        kept.push_back(ptg);
      }
    }
  }
  // The scratch vertices made with this contour are gone by now, each ending with its loop step;
  // `contour` must not be used past here.
  contour1.reset();
  // A point operand gives a point shape back, while a multipoint stays a multipoint even with one
  // point left.
  return PointsResult(*_a, taken, _a->ShapeType() == gisShapeTypePoint, false);
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::CombinePointsPolygon(TGIS_Shape* _a, TGIS_Shape* _b,
                                                                TGIS_TopologyCombineType _op) {
  return CombinePointsContour(_a, _b, _op, true);
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::CombinePointsArc(TGIS_Shape* _a, TGIS_Shape* _b,
                                                            TGIS_TopologyCombineType _op) {
  return CombinePointsContour(_a, _b, _op, false);
}

// With tolerance 0.1, A = (0,0), (5,0) and B = (0.05,0), (9,0): union gives (0,0), (5,0), (9,0);
// intersection (0.05,0); difference (5,0); symmetrical difference (5,0), (9,0).
std::unique_ptr<TGIS_Shape> TGIS_Topology::CombineMultiPoints(TGIS_Shape* _a, TGIS_Shape* _b,
                                                              TGIS_TopologyCombineType _op) {
  if (!_a || !_b) return nullptr;
  const PointParts pointsA = PointsOf(*_a);
  const PointParts pointsB = PointsOf(*_b);
  const double t = Tolerance();
  const bool twoPasses = _op == gisTopologyCombineTypeUnion ||
                         _op == gisTopologyCombineTypeSymmetricalDifference;
  PointParts taken;
  // The first pass tests A against B, the second B against A. Only the operations that can keep
  // points of B need the second, and its parts follow those of A.
  for (int pass = 0; pass < (twoPasses ? 2 : 1); ++pass) {
    const PointParts& source = pass == 0 ? pointsA : pointsB;
    const PointParts& target = pass == 0 ? pointsB : pointsA;
    for (const auto& part : source) {
      std::vector<TGIS_Point3D>& kept = taken.emplace_back();
      for (const TGIS_Point3D& ptg : part) {
        TGIS_Point3D match;
        const bool found = NearestNear(target, ptg, t, match);
        if (_op == gisTopologyCombineTypeIntersection) {
          // The result takes the coordinates of B's point, Z and M included, not those of A's.
          if (found) kept.push_back(match);
        } else if (_op == gisTopologyCombineTypeUnion && pass == 0) {
          // Union keeps all of A here; the second pass then adds only points of B with no match in
          // A, so where two match A's point stands for both.
          kept.push_back(ptg);
        } else if (!found) {
          kept.push_back(ptg);
        }
      }
    }
  }
  return PointsResult(*_a, taken, false, false);
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::CombinePointMultiPoint(TGIS_Shape* _a, TGIS_Shape* _b,
                                                                  TGIS_TopologyCombineType _op) {
  // `_a` must have a first point to read. An empty `_b` is allowed: nothing is near P then, so
  // union and difference both give P alone.
  if (!_a || !_b || _a->IsEmpty()) return nullptr;
  const TGIS_Point3D p = _a->GetPoint3D(0, 0);
  const PointParts pointsB = PointsOf(*_b);
  const double t = Tolerance();
  const bool nearP = AnyNear(pointsB, p, t);
  std::vector<TGIS_Point3D> kept;
  switch (_op) {
    case gisTopologyCombineTypeUnion:
      // The parts of B are flattened into one, with P last, and P is left out when a point of B
      // already stands for it.
      for (const auto& part : pointsB) kept.insert(kept.end(), part.begin(), part.end());
      if (!nearP) kept.push_back(p);
      break;
    case gisTopologyCombineTypeIntersection:
      // The first point of B near P, in part and point order.
      for (const auto& part : pointsB)
        for (const TGIS_Point3D& ptg : part)
          if (kept.empty() && Distance(ptg, p) <= t) kept.push_back(ptg);
      break;
    case gisTopologyCombineTypeDifference:
      if (!nearP) kept.push_back(p);
      break;
    case gisTopologyCombineTypeSymmetricalDifference:
      // Every point of B within the tolerance of P is dropped, not just the nearest; P itself
      // stays only if there was none.
      for (const auto& part : pointsB)
        for (const TGIS_Point3D& ptg : part)
          if (Distance(ptg, p) > t) kept.push_back(ptg);
      if (!nearP) kept.push_back(p);
      break;
  }
  return PointsResult(*_a, {kept}, false, true);
}

// Works on a copy of A's points, part by part. An empty `_b` removes nothing, so A comes back
// whole, though as a point shape if it holds a single point.
std::unique_ptr<TGIS_Shape> TGIS_Topology::SubtractPoint(TGIS_Shape* _a, TGIS_Shape* _b) {
  if (!_a || !_b) return nullptr;
  PointParts taken = PointsOf(*_a);
  if (!_b->IsEmpty()) {
    const TGIS_Point3D p = _b->GetPoint3D(0, 0);
    const double t = Tolerance();
    for (auto& part : taken)
      std::erase_if(part, [&](const TGIS_Point3D& ptg) { return Distance(ptg, p) <= t; });
  }
  return PointsResult(*_a, taken, false, true);
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::CombinePoints(TGIS_Shape* _a, TGIS_Shape* _b,
                                                         TGIS_TopologyCombineType _op) {
  if (!_a || !_b || _a->IsEmpty() || _b->IsEmpty()) return nullptr;
  const TGIS_Point3D p1 = _a->GetPoint3D(0, 0);
  const TGIS_Point3D p2 = _b->GetPoint3D(0, 0);
  // One test settles all four operations. Points that match are treated as one, and A's
  // coordinates are the ones written.
  const bool near = Distance(p1, p2) <= Tolerance();
  switch (_op) {
    case gisTopologyCombineTypeUnion:
      return near ? PointsResult(*_a, {{p1}}, true, false) : PointsResult(*_a, {{p1, p2}}, false, false);
    case gisTopologyCombineTypeIntersection:
      return near ? PointsResult(*_a, {{p1}}, true, false) : nullptr;
    case gisTopologyCombineTypeDifference:
      return near ? nullptr : PointsResult(*_a, {{p1}}, true, false);
    case gisTopologyCombineTypeSymmetricalDifference:
      return near ? nullptr : PointsResult(*_a, {{p1, p2}}, false, false);
  }
  // Reached only when the operation is none of the four above.
  return nullptr;
}
