// The public overlays: one builder per pair of shape kinds, operands compared in stored
// coordinates when they share a coordinate system, and their lock levels given back whatever
// happens.

#include <optional>

#include "crs/coordinate_system.h"
#include "geometry/topology.h"
#include "shapes/shape.h"
#include "shapes/shape_layer.h"

namespace {

bool IsPointKind(TGIS_ShapeType _type) {
  return _type == gisShapeTypePoint || _type == gisShapeTypeMultiPoint;
}

// Shapes of one layer, or of two layers whose systems share an EPSG code, are read as stored.
bool ShareStoredCoordinates(const TGIS_Shape& _a, const TGIS_Shape& _b) {
  // Layers stand in for the coordinate systems here, since a shape is asked only for its layer. A
  // shape without one can't be matched, so even two layerless shapes do not count as sharing.
  const shapes::ShapeLayer* la = _a.Layer();
  const shapes::ShapeLayer* lb = _b.Layer();
  if (!la || !lb) return false;
  // Tested before the systems, so a layer that has none still shares with itself.
  if (la == lb) return true;
  return la->CS() && lb->CS() && la->CS()->EPSG() == lb->CS()->EPSG();
}

// Clears a flag when the scope ends, also when an error passes.
struct ClearAtEnd {
  // A reference, so the destructor writes to the engine's own flag. It sets false whatever the
  // flag held before.
  bool& flag;
  ~ClearAtEnd() { flag = false; }
};

}  // namespace

// Settles missing operands, then locks, repairs and dispatches. The caller owns the returned
// shape, and a null result means there is nothing to give.
std::unique_ptr<TGIS_Shape> TGIS_Topology::Combine(TGIS_Shape* _shpA, TGIS_Shape* _shpB,
                                                   TGIS_TopologyCombineType _operation,
                                                   bool _fixshape) {
  // Reset ahead of the early returns, so that a reason left by an earlier call is not read as this
  // one's.
  abortReason = gisTopologyAbortNone;
  if (!_shpA) {
    // A null operand counts as empty: nothing united with B is B, while nothing minus B, or
    // intersected with it, is nothing. With both null the result is null.
    const bool keepsB = _operation == gisTopologyCombineTypeUnion ||
                        _operation == gisTopologyCombineTypeSymmetricalDifference;
    return keepsB && _shpB ? _shpB->CreateCopy() : nullptr;
  }
  if (!_shpB)
    return _operation == gisTopologyCombineTypeIntersection ? nullptr : _shpA->CreateCopy();

  // Declared outside the branch so that the locks last through the dispatch. They stay empty when
  // the coordinates are not shared.
  std::optional<TGIS_Shape::LockSwitch> storedA;
  std::optional<TGIS_Shape::LockSwitch> storedB;
  if (ShareStoredCoordinates(*_shpA, *_shpB)) {
    storedA.emplace(*_shpA, gisLockProjection);
    storedB.emplace(*_shpB, gisLockProjection);
    lockedProjection = true;
  }
  // Declared after the locks and so destroyed before them: the flag drops while both shapes are
  // still locked.
  const ClearAtEnd clear{lockedProjection};
  // Works on the caller's shape, not a copy, and under the lock. B gets its turn in
  // `CombineDispatch`, once both kinds are known to be handled.
  if (_fixshape && _shpA->ShapeType() == gisShapeTypePolygon) FixShape(_shpA);
  return CombineDispatch(_shpA, _shpB, _operation, _fixshape);
}

// Picks the builder for the pair of kinds. Mixed pairs reach their builder with the lower kind
// first, so operands are swapped where needed, which is right only for operations that don't
// depend on order.
std::unique_ptr<TGIS_Shape> TGIS_Topology::CombineDispatch(TGIS_Shape* _shpA, TGIS_Shape* _shpB,
                                                           TGIS_TopologyCombineType _operation,
                                                           bool _fixshape) {
  const TGIS_ShapeType typeA = _shpA->ShapeType();
  const TGIS_ShapeType typeB = _shpB->ShapeType();
  const bool knownA = IsPointKind(typeA) || typeA == gisShapeTypeArc ||
                      typeA == gisShapeTypePolygon;
  const bool knownB = IsPointKind(typeB) || typeB == gisShapeTypeArc ||
                      typeB == gisShapeTypePolygon;
  if (!knownA || !knownB) return nullptr;
  if (_fixshape && typeB == gisShapeTypePolygon) FixShape(_shpB);
  const bool difference = _operation == gisTopologyCombineTypeDifference;

  if (typeA == gisShapeTypePoint) {
    switch (typeB) {
      case gisShapeTypePoint:
        return CombinePoints(_shpA, _shpB, _operation);
      case gisShapeTypeMultiPoint:
        return CombinePointMultiPoint(_shpA, _shpB, _operation);
      case gisShapeTypeArc:
        return CombinePointsArc(_shpA, _shpB, _operation);
      // Only a polygon is left here, as other kinds were turned away above.
      default:
        return CombinePointsPolygon(_shpA, _shpB, _operation);
    }
  }
  if (typeA == gisShapeTypeMultiPoint) {
    switch (typeB) {
      case gisShapeTypePoint:
        // Difference depends on order: swapped, it would give the point minus the multipoint.
        return difference ? SubtractPoint(_shpA, _shpB)
                          : CombinePointMultiPoint(_shpB, _shpA, _operation);
      case gisShapeTypeMultiPoint:
        return CombineMultiPoints(_shpA, _shpB, _operation);
      case gisShapeTypeArc:
        return CombinePointsArc(_shpA, _shpB, _operation);
      default:
        return CombinePointsPolygon(_shpA, _shpB, _operation);
    }
  }
  // Points take nothing away from a line or an area, nor lines from an area: what is left is
  // the line, or the area as the repair gives it, as any overlay of areas answers for it.
  const bool lowerB =
      IsPointKind(typeB) || (typeA == gisShapeTypePolygon && typeB == gisShapeTypeArc);
  // Must come before the swapped calls below, which would otherwise subtract the area or line from
  // the points. The area is repaired in a copy even when `_fixshape` is false.
  if (lowerB && difference)
    return typeA == gisShapeTypePolygon ? FixShapeCopy(_shpA) : _shpA->CreateCopy();
  if (typeA == gisShapeTypeArc) {
    if (IsPointKind(typeB)) return CombinePointsArc(_shpB, _shpA, _operation);
    if (typeB == gisShapeTypeArc) return CombineArcs(_shpA, _shpB, _operation);
    return CombineArcPolygon(_shpA, _shpB, _operation);
  }
  if (IsPointKind(typeB)) return CombinePointsPolygon(_shpB, _shpA, _operation);
  // With the area first, union and symmetric difference with a line give null; difference has
  // already returned.
  if (typeB == gisShapeTypeArc)
    return _operation == gisTopologyCombineTypeIntersection
               ? CombineArcPolygon(_shpB, _shpA, _operation)
               : nullptr;
  return CombinePolygons(_shpA, _shpB, _operation);
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::Union(TGIS_Shape* _shpA, TGIS_Shape* _shpB,
                                                 bool _fixshape) {
  return Combine(_shpA, _shpB, gisTopologyCombineTypeUnion, _fixshape);
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::Intersection(TGIS_Shape* _shpA, TGIS_Shape* _shpB,
                                                        bool _fixshape) {
  return Combine(_shpA, _shpB, gisTopologyCombineTypeIntersection, _fixshape);
}

// The one wrapper besides none other where swapping the operands changes the result: it keeps what
// A has outside B.
std::unique_ptr<TGIS_Shape> TGIS_Topology::Difference(TGIS_Shape* _shpA, TGIS_Shape* _shpB,
                                                      bool _fixshape) {
  return Combine(_shpA, _shpB, gisTopologyCombineTypeDifference, _fixshape);
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::SymmetricalDifference(TGIS_Shape* _shpA,
                                                                 TGIS_Shape* _shpB,
                                                                 bool _fixshape) {
  return Combine(_shpA, _shpB, gisTopologyCombineTypeSymmetricalDifference, _fixshape);
}
