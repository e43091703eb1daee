/*
 * Answers relation questions between two const shapes by asking a topology engine built on the
 * stack for each call, so no engine object, with its tolerance or prepared contours, is shared
 * between calls. Constness is cast away in one helper because the engine's methods take mutable
 * pointers. The operands are passed on in the order given, which matters for Within and Contains.
 */
#include "geometry/shape_relation_hooks.h"

#include "geometry/topology.h"
#include "shapes/shape.h"

namespace geometry {

namespace {

// The engine takes its operands as working shapes; relations only read them.
TGIS_Shape* Operand(const TGIS_Shape* _shape) { return const_cast<TGIS_Shape*>(_shape); }

}  // namespace

bool RelateShapes(const TGIS_Shape* _shape, const TGIS_Shape* _other, const std::string& _de9im) {
  TGIS_Topology engine;
  return engine.Relate(Operand(_shape), Operand(_other), _de9im);
}

bool NamedShapeRelation(shapes::ShapeRelation _relation, const TGIS_Shape* _shape,
                        const TGIS_Shape* _other) {
  TGIS_Topology engine;
  TGIS_Shape* a = Operand(_shape);
  TGIS_Shape* b = Operand(_other);
  switch (_relation) {
    case shapes::ShapeRelation::Equality:
      return engine.Equality(a, b);
    case shapes::ShapeRelation::Disjoint:
      return engine.Disjoint(a, b);
    case shapes::ShapeRelation::Intersect:
      return engine.Intersect(a, b);
    case shapes::ShapeRelation::Touch:
      return engine.Touch(a, b);
    case shapes::ShapeRelation::Cross:
      return engine.Cross(a, b);
    case shapes::ShapeRelation::Within:
      return engine.Within(a, b);
    case shapes::ShapeRelation::Contains:
      return engine.Contains(a, b);
    case shapes::ShapeRelation::Overlap:
      return engine.Overlap(a, b);
  }
  // Reached only by a value outside the cases above, since each of them returns.
  return false;
}

std::unique_ptr<TGIS_PointList> ShapeCrossings(const TGIS_Shape* _shape, const TGIS_Shape* _other) {
  TGIS_Topology engine;
  return engine.GetCrossings(Operand(_shape), Operand(_other));
}

}  // namespace geometry
