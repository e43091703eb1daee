// A copy of a shape that belongs to no layer, for operations that must not reach the source's
// layer or coordinate system while they work.

#include "geometry/topology.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

// The caller owns the result and must test it for null, which comes back for a null source and for
// a shape type without a case below.
std::unique_ptr<TGIS_Shape> TGIS_Topology::MakeDetachedCopy(const TGIS_Shape* _shp) {
  if (!_shp) return nullptr;
  const TGIS_DimensionType dim = _shp->Dimension();
  std::unique_ptr<TGIS_Shape> copy;
  switch (_shp->ShapeType()) {
    case gisShapeTypePoint:
      // Only the dimension is taken from the source here; its points follow one by one below.
      copy = std::make_unique<TGIS_ShapePoint>(nullptr, shapes::RecordBlocks{}, false, 0, nullptr,
                                               dim);
      break;
    case gisShapeTypeMultiPoint:
      copy = std::make_unique<TGIS_ShapeMultiPoint>(nullptr, shapes::RecordBlocks{}, false, 0,
                                                    nullptr, dim);
      break;
    case gisShapeTypeArc:
      copy =
          std::make_unique<TGIS_ShapeArc>(nullptr, shapes::RecordBlocks{}, false, 0, nullptr, dim);
      break;
    case gisShapeTypePolygon:
      copy = std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, 0, nullptr,
                                                 dim);
      break;
    default:
      return nullptr;
  }
  copy->Lock(gisLockExtent);
  // An empty source skips the loop, so it yields a copy without parts, not null.
  for (int part = 0; !_shp->IsEmpty() && part < _shp->GetNumParts(); ++part) {
    // Opening a part before its points keeps the source's division: parts of 4 and 3 points give
    // two AddPart calls and seven points.
    copy->AddPart();
    for (int pos = 0; pos < _shp->GetPartSize(part); ++pos)
      copy->AddPoint3D(_shp->GetPoint3D(part, pos));
  }
  copy->Unlock();
  return copy;
}
