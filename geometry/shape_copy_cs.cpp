/*
 * Lets five kinds of shape through to their own CreateCopyCS and answers null for the rest, so
 * callers must check the result.
 */
#include "geometry/shape_copy_cs.h"

#include "shapes/shape.h"

namespace geometry {

std::unique_ptr<TGIS_Shape> GisCreateShapeCopyCS(const TGIS_Shape* _shape,
                                                 TGIS_CSCoordinateSystem* _source,
                                                 TGIS_CSCoordinateSystem* _target) {
  if (!_shape) return nullptr;
  switch (_shape->ShapeType()) {
    case gisShapeTypePoint:
    case gisShapeTypeMultiPoint:
    case gisShapeTypeArc:
    case gisShapeTypePolygon:
    case gisShapeTypeComplex:
      return _shape->CreateCopyCS(_source, _target, nullptr);
    // A new kind gets null until it is listed above.
    default:
      return nullptr;
  }
}

}  // namespace geometry
