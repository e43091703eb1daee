// The shapes' spatial relations: the geometry engine answers them through the operation hooks.

#include "shapes/shape.h"
#include "shapes/shape_operation_hooks.h"
#include "shapes/shape_point.h"

namespace {

// Looks the hook up on each call, so a hook installed later is picked up; with none installed it
// raises an error naming the operation instead of answering false.
bool Named(shapes::ShapeRelation _relation, const char* _name, const TGIS_Shape* _shape,
           const TGIS_Shape* _other) {
  const auto hook = shapes::InstalledShapeOperationHooks().NamedRelation;
  if (!hook) shapes::RaiseShapeOperationMissing(_name);
  return hook(_relation, _shape, _other);
}

}  // namespace

bool TGIS_Shape::Relate(const TGIS_Shape* _shape, const std::string& _isectionMatrix) const {
  const auto hook = shapes::InstalledShapeOperationHooks().Relate;
  if (!hook) shapes::RaiseShapeOperationMissing("Relate");
  return hook(this, _shape, _isectionMatrix);
}

// A null or empty operand on either side gives false before the engine is asked, so a missing hook
// raises only for two filled shapes.
bool TGIS_Shape::RelateInsidePolygon(const TGIS_Shape* _shape, TGIS_InsideType _itype) const {
  if (!_shape || IsEmpty() || _shape->IsEmpty()) return false;
  switch (_itype) {
    case gisInsideTypeFull:
      // In the usual nine-intersection order the third cell pairs this shape's interior with the
      // other's exterior; F demands that they share nothing.
      return Relate(_shape, "**F");
    case gisInsideTypeCentroid: {
      // The centroid becomes a temporary point shape on the other shape's layer, and that point is
      // put to the same test as a full shape.
      TGIS_ShapePoint centroid(nullptr, {}, false, -1, _shape->Layer(), gisDimensionUnknown);
      centroid.AddPart();
      centroid.AddPoint(Centroid());
      return centroid.Relate(_shape, "**F");
    }
    case gisInsideTypePartial:
      // T in the first cell asks only that the two interiors meet.
      return Relate(_shape, "T");
  }
  return false;
}

bool TGIS_Shape::Equality(const TGIS_Shape* _shape) const {
  return _shape && Named(shapes::ShapeRelation::Equality, "Equality", this, _shape);
}

// The one relation that holds for a null shape: nothing is disjoint from everything, whereas the
// others answer false.
bool TGIS_Shape::Disjoint(const TGIS_Shape* _shape) const {
  return !_shape || Named(shapes::ShapeRelation::Disjoint, "Disjoint", this, _shape);
}

bool TGIS_Shape::Intersect(const TGIS_Shape* _shape) const {
  return _shape && Named(shapes::ShapeRelation::Intersect, "Intersect", this, _shape);
}

// The null test has to come first because the operand's type is read next. Swapping the operands
// is sound because touching is symmetric.
bool TGIS_Shape::Touch(const TGIS_Shape* _shape) const {
  if (!_shape) return false;
  // The operand of the lower kind goes first.
  if (_shape->ShapeType() < ShapeType())
    return Named(shapes::ShapeRelation::Touch, "Touch", _shape, this);
  return Named(shapes::ShapeRelation::Touch, "Touch", this, _shape);
}

bool TGIS_Shape::Cross(const TGIS_Shape* _shape) const {
  return _shape && Named(shapes::ShapeRelation::Cross, "Cross", this, _shape);
}

bool TGIS_Shape::Within(const TGIS_Shape* _shape) const {
  return _shape && Named(shapes::ShapeRelation::Within, "Within", this, _shape);
}

bool TGIS_Shape::Contains(const TGIS_Shape* _shape) const {
  return _shape && Named(shapes::ShapeRelation::Contains, "Contains", this, _shape);
}

bool TGIS_Shape::Overlap(const TGIS_Shape* _shape) const {
  return _shape && Named(shapes::ShapeRelation::Overlap, "Overlap", this, _shape);
}

// Null in gives null out, without consulting the hook.
std::unique_ptr<TGIS_PointList> TGIS_Shape::GetCrossings(const TGIS_Shape* _shape) const {
  if (!_shape) return nullptr;
  const auto hook = shapes::InstalledShapeOperationHooks().GetCrossings;
  if (!hook) shapes::RaiseShapeOperationMissing("GetCrossings");
  return hook(this, _shape);
}
