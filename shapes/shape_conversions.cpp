/*
 * Turns a shape into a point, multipoint, arc or polygon: a new target of the same dimension is
 * made and its own CopyGeometry decides what to take from the source. The source is only read, and
 * the caller owns the result.
 */
#include <memory>

#include "shapes/shape.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

template <class Target>
std::unique_ptr<TGIS_Shape> Converted(const TGIS_Shape& _source) {
  auto shape = std::make_unique<Target>(_source.Dimension());
  shape->CopyGeometry(&_source);
  return shape;
}

}  // namespace

std::unique_ptr<TGIS_Shape> TGIS_Shape::AsPoint() const { return Converted<TGIS_ShapePoint>(*this); }

std::unique_ptr<TGIS_Shape> TGIS_Shape::AsMultiPoint() const {
  return Converted<TGIS_ShapeMultiPoint>(*this);
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::AsArc() const { return Converted<TGIS_ShapeArc>(*this); }

std::unique_ptr<TGIS_Shape> TGIS_Shape::AsPolygon() const {
  return Converted<TGIS_ShapePolygon>(*this);
}
