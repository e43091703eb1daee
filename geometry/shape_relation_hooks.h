#pragma once

#include <memory>
#include <string>

#include "shapes/shape_operation_hooks.h"

class TGIS_PointList;
class TGIS_Shape;

namespace geometry {

// The shapes' relations on an engine of their own per call. The engine only reads the shapes
// (switching their lock level for the call and putting it back).
bool RelateShapes(const TGIS_Shape* _shape, const TGIS_Shape* _other, const std::string& _de9im);
bool NamedShapeRelation(shapes::ShapeRelation _relation, const TGIS_Shape* _shape,
                        const TGIS_Shape* _other);
std::unique_ptr<TGIS_PointList> ShapeCrossings(const TGIS_Shape* _shape, const TGIS_Shape* _other);

}  // namespace geometry
