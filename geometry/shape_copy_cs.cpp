#include "geometry/shape_copy_cs.h"

#include <charconv>
#include <cmath>
#include <string>

#include "crs/coordinate_system.h"
#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "viewer/layers/layer_transform.h"

namespace geometry {

namespace {

std::unique_ptr<TGIS_Shape> NewShapeOfKind(const TGIS_Shape& _shape) {
  const int uid = _shape.Uid();
  const TGIS_DimensionType dim = _shape.Dimension();
  switch (_shape.ShapeType()) {
    case gisShapeTypePoint:
      return std::make_unique<TGIS_ShapePoint>(nullptr, shapes::RecordBlocks{}, false, uid,
                                               nullptr, dim);
    case gisShapeTypeMultiPoint:
      return std::make_unique<TGIS_ShapeMultiPoint>(nullptr, shapes::RecordBlocks{}, false, uid,
                                                    nullptr, dim);
    case gisShapeTypeArc:
      return std::make_unique<TGIS_ShapeArc>(nullptr, shapes::RecordBlocks{}, false, uid, nullptr,
                                             dim);
    case gisShapeTypePolygon:
      return std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, uid,
                                                 nullptr, dim);
    case gisShapeTypeComplex:
      return std::make_unique<TGIS_ShapeComplex>(nullptr, shapes::RecordBlocks{}, false, uid,
                                                 nullptr, dim);
    default:
      return nullptr;
  }
}

std::string PointText(const TGIS_Point3D& _ptg) {
  char buffer[64];
  auto end = std::to_chars(buffer, buffer + 30, _ptg.X).ptr;
  *end++ = ' ';
  end = std::to_chars(end, buffer + sizeof buffer, _ptg.Y).ptr;
  return std::string(buffer, end);
}

void CopyPoints(const TGIS_Shape& _shape, TGIS_Shape& _copy, TGIS_CSCoordinateSystem* _source,
                TGIS_CSCoordinateSystem* _target) {
  TGIS_Transform* transform = _shape.Layer() ? _shape.Layer()->Transform() : nullptr;
  const bool rectifies = transform && transform->Active();
  // A system's conversion into itself leaves its last error standing, so it is not asked.
  const bool sameSystem = _target->IsSame(_source);
  // Points are read and written as stored; the shape's own level comes back afterwards.
  const TGIS_Shape::LockSwitch stored(_shape, gisLockInternal);
  _copy.Lock(gisLockInternal);
  for (int part = 0; part < _shape.GetNumParts(); ++part) {
    _copy.AddPart();
    for (int pos = 0; pos < _shape.GetPartSize(part); ++pos) {
      TGIS_Point3D p = _shape.GetPoint3D(part, pos);
      if (rectifies) transform->Transform3D_Ref(p);
      if (!sameSystem) {
        p = _target->FromCS3D(_source, p);
        if (_target->Error() != GIS_CS_ERROR_NONE)
          throw EGIS_Exception(GisResourceText(GIS_RS_ERR_PRJ_NOTSOLVABLE), "", 0);
      }
      if (!std::isfinite(p.X) || !std::isfinite(p.Y))
        throw EGIS_Exception(GisResourceText(GIS_RS_ERR_COORDINATE_INVALID), PointText(p), 0);
      _copy.AddPoint3D(p);
    }
  }
  _copy.Unlock();
}

}  // namespace

std::unique_ptr<TGIS_Shape> GisCreateShapeCopyCS(const TGIS_Shape* _shape,
                                                 TGIS_CSCoordinateSystem* _source,
                                                 TGIS_CSCoordinateSystem* _target) {
  if (!_shape || !_source || !_target) return nullptr;
  std::unique_ptr<TGIS_Shape> copy = NewShapeOfKind(*_shape);
  if (!copy) return nullptr;
  if (_shape->ShapeType() == gisShapeTypeComplex) {
    const auto& complex = static_cast<const TGIS_ShapeComplex&>(*_shape);
    auto& target = static_cast<TGIS_ShapeComplex&>(*copy);
    for (int i = 0; i < complex.ShapesCount(); ++i) {
      std::unique_ptr<TGIS_Shape> member = GisCreateShapeCopyCS(complex.GetShape(i), _source,
                                                                _target);
      if (member) target.AddShape(std::move(member));
    }
    return copy;
  }
  CopyPoints(*_shape, *copy, _source, _target);
  return copy;
}

}  // namespace geometry
