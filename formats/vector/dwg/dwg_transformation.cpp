/*
 * Composes the matrices that carry entity points into drawing coordinates. Points are row vectors,
 * so in each product the leftmost factor acts first. PrepareMatrix joins an entity's own axes with
 * arTransformInsert, the accumulated matrix of the open inserts, and TransformPtg applies the
 * result.
 */
#include "formats/vector/dwg/dwg_transformation.h"


namespace {

TGIS_Point3D PointOf(const TDWG_3D& _v) { return {_v.x, _v.y, _v.z, 0}; }

}  // namespace

TDWG_Transformation::TDWG_Transformation()
    : arTransform(TDWG_Matrix::Identity()), arTransformInsert(TDWG_Matrix::Identity()) {}

void TDWG_Transformation::PrepareMatrix(const TDWG_3D& _extrusion) {
  arTransform = TDWG_Matrix::ObjectSystem(PointOf(_extrusion));
  // Outside an insert arTransformInsert is left out, whatever it holds.
  if (inInsert > 0) arTransform = arTransform * arTransformInsert;
}

void TDWG_Transformation::PrepareMatrixInsert(const TDWG_BlockPlacement& _placement) {
  const TDWG_3D& scale = _placement.scale;
  // With scale 2, a quarter turn and insertion (10, 0), the point (1, 0) goes to (2, 0), then (0,
  // 2), then (10, 2).
  arTransformInsert = TDWG_Matrix::Scaling(scale.x, scale.y, scale.z) *
                      TDWG_Matrix::Translation(PointOf(_placement.cellOffset)) *
                      TDWG_Matrix::RotationZ(_placement.rotation) *
                      TDWG_Matrix::Translation(PointOf(_placement.insertion)) *
                      TDWG_Matrix::ObjectSystem(PointOf(_placement.extrusion));
}

void TDWG_Transformation::TransformInsert(const TDWG_3D& _basePtg,
                                          const TDWG_Matrix& _oldTransform) {
  // The enclosing chain goes on the right, to act last; the base point's shift goes on the left,
  // to act first.
  arTransformInsert = arTransformInsert * _oldTransform;
  ++inInsert;
  arTransformInsert =
      TDWG_Matrix::Translation({-_basePtg.x, -_basePtg.y, -_basePtg.z, 0}) * arTransformInsert;
}

TGIS_Point3D TDWG_Transformation::TransformPtg(const TDWG_2D& _ptg) const {
  return TransformPtg(TDWG_3D{_ptg.x, _ptg.y, 0});
}

TGIS_Point3D TDWG_Transformation::TransformPtg(const TDWG_3D& _ptg) const {
  TGIS_Point3D p = TransformPtg(TDWG_4D{_ptg.x, _ptg.y, _ptg.z, 0});
  p.M = 0;
  return p;
}

TGIS_Point3D TDWG_Transformation::TransformPtg(const TDWG_4D& _ptg) const {
  const TDWG_Matrix& m = arTransform;
  TGIS_Point3D p = m.Apply({_ptg.x, _ptg.y, _ptg.z, 0});
  p.M = _ptg.x * m[0][3] + _ptg.y * m[1][3] + _ptg.z * m[2][3] + m[3][3];
  return p;
}

void TDWG_Transformation::SetTransformInsert(const TDWG_Matrix& _old) {
  arTransformInsert = _old;
  // The test keeps an unmatched restore from making the depth negative.
  if (inInsert > 0) --inInsert;
}
