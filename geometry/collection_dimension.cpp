/*
 * Finds the one dimension that holds everything in a collection, and brings single members to a
 * given dimension. The first walks nested collections by mutual recursion and gathers Z and M
 * separately; the second copies a member only when its dimension differs.
 */
#include "geometry/collection_dimension.h"

#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipatch.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace geometry {

namespace {

// A member without a dimension (an untagged empty one) has no say.
TGIS_DimensionType MembersDimension(const TGIS_ShapeComplex& _shape) {
  bool z = false;
  bool m = false;
  for (int i = 0; i < _shape.ShapesCount(); ++i) {
    const TGIS_Shape& member = *_shape.GetShape(i);
    const auto* nested = dynamic_cast<const TGIS_ShapeComplex*>(&member);
    const TGIS_DimensionType dimension = nested ? CollectionDimension(*nested) : member.Dimension();
    z = z || dimension == gisDimensionXYZ || dimension == gisDimensionXYZM;
    m = m || dimension == gisDimensionXYM || dimension == gisDimensionXYZM;
  }
  // Z and M may come from different members: one XYZ and one XYM member make the collection XYZM.
  // If no member has either, even when all are untagged, the result is XY.
  return z && m ? gisDimensionXYZM : z ? gisDimensionXYZ : m ? gisDimensionXYM : gisDimensionXY;
}

// An empty shape of the same class as `_shape` in another dimension.
std::unique_ptr<TGIS_Shape> EmptyLike(const TGIS_Shape& _shape, TGIS_DimensionType _dimension) {
  if (dynamic_cast<const TGIS_ShapePoint*>(&_shape))
    return std::make_unique<TGIS_ShapePoint>(_dimension);
  if (dynamic_cast<const TGIS_ShapeMultiPoint*>(&_shape))
    return std::make_unique<TGIS_ShapeMultiPoint>(_dimension);
  if (dynamic_cast<const TGIS_ShapeArc*>(&_shape))
    return std::make_unique<TGIS_ShapeArc>(_dimension);
  if (dynamic_cast<const TGIS_ShapeMultiPatch*>(&_shape))
    return std::make_unique<TGIS_ShapeMultiPatch>(_dimension);
  // Whatever matched no test above becomes a polygon, so a further shape class needs its own test
  // before this line.
  return std::make_unique<TGIS_ShapePolygon>(_dimension);
}

}  // namespace

TGIS_DimensionType CollectionDimension(const TGIS_ShapeComplex& _shape) {
  // Only an empty collection's own tag counts; otherwise the members decide, whatever the tag
  // says.
  return _shape.ShapesCount() == 0 ? _shape.Dimension() : MembersDimension(_shape);
}

// The result refers either to `_member` itself, with `_lifted` left as it was, or to the copy
// `_lifted` now owns, so both must outlive its use.
const TGIS_Shape& MemberInDimension(const TGIS_Shape& _member, TGIS_DimensionType _dimension,
                                    std::unique_ptr<TGIS_Shape>& _lifted) {
  const TGIS_DimensionType own =
      _member.Dimension() == gisDimensionUnknown ? gisDimensionXY : _member.Dimension();
  // Nested collections are handed back unchanged, even in another dimension, so they never reach
  // EmptyLike. An untagged member counts as XY and is copied only for a target other than XY.
  if (dynamic_cast<const TGIS_ShapeComplex*>(&_member) || own == _dimension) return _member;
  _lifted = EmptyLike(_member, _dimension);
  _lifted->CopyGeometry(&_member);
  return *_lifted;
}

}  // namespace geometry
