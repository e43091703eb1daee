// The shapes' overlays: the geometry engine answers them through the operation hooks.

#include "shapes/shape.h"
#include "shapes/shape_operation_hooks.h"
#include "shapes/shape_polygon.h"

namespace {

// All overlays go through the one Combine entry; _name serves only the error, so that it names the
// operation the caller asked for. The result belongs to the caller and is null when nothing
// results.
std::unique_ptr<TGIS_Shape> Overlay(const char* _name, const TGIS_Shape* _shape,
                                    const TGIS_Shape* _other, TGIS_TopologyCombineType _operation) {
  const auto hook = shapes::InstalledShapeOperationHooks().Combine;
  if (!hook) shapes::RaiseShapeOperationMissing(_name);
  return hook(_shape, _other, _operation);
}

// Puts an overlay's result into the shape: its geometry, or none for an empty result.
TGIS_Shape* TakeResult(TGIS_Shape& _shape, std::unique_ptr<TGIS_Shape> _result) {
  // Null is a valid answer here, such as the intersection of shapes that lie apart, and empties
  // the shape. Errors never get this far: Overlay raises before this function runs, so the shape
  // then keeps its geometry.
  if (_result)
    _shape.CopyGeometry(_result.get());
  else
    _shape.Reset();
  return &_shape;
}

}  // namespace

std::unique_ptr<TGIS_Shape> TGIS_Shape::Combine(const TGIS_Shape* _shape,
                                                TGIS_TopologyCombineType _operation) const {
  return Overlay("Combine", this, _shape, _operation);
}

TGIS_Shape* TGIS_Shape::CombineInPlace(const TGIS_Shape* _shape,
                                       TGIS_TopologyCombineType _operation) {
  // The overlay is finished as a separate shape before this one is reset, since this shape is
  // itself the first operand.
  return TakeResult(*this, Overlay("Combine", this, _shape, _operation));
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::Union(const TGIS_Shape* _shape) const {
  return Overlay("Union", this, _shape, gisTopologyCombineTypeUnion);
}

TGIS_Shape* TGIS_Shape::UnionInPlace(const TGIS_Shape* _shape) {
  return TakeResult(*this, Overlay("Union", this, _shape, gisTopologyCombineTypeUnion));
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::Intersection(const TGIS_Shape* _shape) const {
  return Overlay("Intersection", this, _shape, gisTopologyCombineTypeIntersection);
}

TGIS_Shape* TGIS_Shape::IntersectionInPlace(const TGIS_Shape* _shape) {
  return TakeResult(*this,
                    Overlay("Intersection", this, _shape, gisTopologyCombineTypeIntersection));
}

// This shape is the first operand and _shape the second; unlike for a union, swapping them changes
// the answer.
std::unique_ptr<TGIS_Shape> TGIS_Shape::Difference(const TGIS_Shape* _shape) const {
  return Overlay("Difference", this, _shape, gisTopologyCombineTypeDifference);
}

TGIS_Shape* TGIS_Shape::DifferenceInPlace(const TGIS_Shape* _shape) {
  return TakeResult(*this, Overlay("Difference", this, _shape, gisTopologyCombineTypeDifference));
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::SymmetricalDifference(const TGIS_Shape* _shape) const {
  return Overlay("SymmetricalDifference", this, _shape,
                 gisTopologyCombineTypeSymmetricalDifference);
}

TGIS_Shape* TGIS_Shape::SymmetricalDifferenceInPlace(const TGIS_Shape* _shape) {
  return TakeResult(*this, Overlay("SymmetricalDifference", this, _shape,
                                   gisTopologyCombineTypeSymmetricalDifference));
}

// Intersects the shape with a rectangle made from the extent, holding the projection lock while
// the hook reads the points.
std::unique_ptr<TGIS_Shape> TGIS_Shape::GetIntersection(const TGIS_Extent& _extent) {
  Lock(gisLockProjection);
  std::unique_ptr<TGIS_Shape> result;
  try {
    // Built inside the try block, so that an error here releases the lock too. The extent 0..4 by
    // 0..2 gives the corners (0, 0), (0, 2), (4, 2), (4, 0). The frame lives only as long as this
    // block.
    TGIS_ShapePolygon frame(gisDimensionXY);
    frame.AddPart();
    frame.AddPoint({_extent.XMin, _extent.YMin});
    frame.AddPoint({_extent.XMin, _extent.YMax});
    frame.AddPoint({_extent.XMax, _extent.YMax});
    frame.AddPoint({_extent.XMax, _extent.YMin});
    result = Overlay("Intersection", this, &frame, gisTopologyCombineTypeIntersection);
  } catch (...) {
    // The shape must not stay locked when the hook is missing or the engine raises.
    Unlock();
    throw;
  }
  Unlock();
  return result;
}
