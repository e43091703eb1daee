#include "formats/vector/dwg/dwg_transformation.h"

#include <cmath>

namespace {

// Extrusions this close to the z axis take their x axis from the world y axis.
constexpr double kArbitraryAxisLimit = 1.0 / 64.0;

TDWG_Matrix IdentityMatrix() {
  TDWG_Matrix m{};
  for (int i = 0; i < 4; ++i) m[i][i] = 1;
  return m;
}

TDWG_3D CrossProduct(const TDWG_3D& _a, const TDWG_3D& _b) {
  return {_a.y * _b.z - _a.z * _b.y, _a.z * _b.x - _a.x * _b.z, _a.x * _b.y - _a.y * _b.x};
}

TDWG_3D NormalizeVector(const TDWG_3D& _v) {
  const double length = std::sqrt(_v.x * _v.x + _v.y * _v.y + _v.z * _v.z);
  if (length == 0) return _v;
  return {_v.x / length, _v.y / length, _v.z / length};
}

TDWG_Matrix ScaleMatrix(const TDWG_3D& _s) {
  TDWG_Matrix m = IdentityMatrix();
  m[0][0] = _s.x;
  m[1][1] = _s.y;
  m[2][2] = _s.z;
  return m;
}

TDWG_Matrix RotationMatrix(double _c, double _s) {
  TDWG_Matrix m = IdentityMatrix();
  m[0][0] = _c;
  m[0][1] = -_s;
  m[1][0] = _s;
  m[1][1] = _c;
  return m;
}

TDWG_Matrix TranslationMatrix(const TDWG_3D& _v) {
  TDWG_Matrix m = IdentityMatrix();
  m[3][0] = _v.x;
  m[3][1] = _v.y;
  m[3][2] = _v.z;
  return m;
}

TDWG_Matrix AxesMatrix(const TDWG_3D& _x, const TDWG_3D& _y, const TDWG_3D& _z) {
  TDWG_Matrix m{};
  m[0] = {_x.x, _x.y, _x.z, 0};
  m[1] = {_y.x, _y.y, _y.z, 0};
  m[2] = {_z.x, _z.y, _z.z, 0};
  m[3] = {0, 0, 0, 1};
  return m;
}

}  // namespace

TDWG_Matrix DwgMultiplyMatrix(const TDWG_Matrix& _a, const TDWG_Matrix& _b) {
  TDWG_Matrix m{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) m[i][j] += _a[i][k] * _b[k][j];
  return m;
}

TDWG_Matrix DwgAxesMatrixOf(const TDWG_3D& _extrusion) {
  const bool nearZ = std::fabs(_extrusion.x) < kArbitraryAxisLimit &&
                     std::fabs(_extrusion.y) < kArbitraryAxisLimit;
  const TDWG_3D ax =
      NormalizeVector(CrossProduct(nearZ ? TDWG_3D{0, 1, 0} : TDWG_3D{0, 0, 1}, _extrusion));
  const TDWG_3D ay = NormalizeVector(CrossProduct(_extrusion, ax));
  return AxesMatrix(ax, ay, _extrusion);
}

TDWG_Transformation::TDWG_Transformation()
    : arTransform(IdentityMatrix()), arTransformInsert(IdentityMatrix()) {}

void TDWG_Transformation::PrepareMatrix(const TDWG_3D& _extrusion) {
  arTransform = IdentityMatrix();
  if (_extrusion.x != 0 || _extrusion.y != 0 || _extrusion.z != 1)
    arTransform = DwgAxesMatrixOf(_extrusion);
  if (inInsert > 0) arTransform = DwgMultiplyMatrix(arTransform, arTransformInsert);
}

void TDWG_Transformation::PrepareMatrixInsert(const TDWG_3D& _extrusion, const TDWG_3D& _scale,
                                              double _rotation, const TDWG_3D& _insert) {
  TDWG_Matrix m = ScaleMatrix(_scale);
  m = DwgMultiplyMatrix(m, RotationMatrix(std::cos(-_rotation), std::sin(-_rotation)));
  m = DwgMultiplyMatrix(m, TranslationMatrix(_insert));
  arTransformInsert = DwgMultiplyMatrix(m, DwgAxesMatrixOf(_extrusion));
}

void TDWG_Transformation::TransformInsert(const TDWG_3D& _basePtg,
                                          const TDWG_Matrix& _oldTransform) {
  arTransformInsert = DwgMultiplyMatrix(arTransformInsert, _oldTransform);
  ++inInsert;
  arTransformInsert = DwgMultiplyMatrix(TranslationMatrix({-_basePtg.x, -_basePtg.y, -_basePtg.z}),
                                        arTransformInsert);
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
  TGIS_Point3D p;
  p.X = _ptg.x * m[0][0] + _ptg.y * m[1][0] + _ptg.z * m[2][0] + m[3][0];
  p.Y = _ptg.x * m[0][1] + _ptg.y * m[1][1] + _ptg.z * m[2][1] + m[3][1];
  p.Z = _ptg.x * m[0][2] + _ptg.y * m[1][2] + _ptg.z * m[2][2] + m[3][2];
  p.M = _ptg.x * m[0][3] + _ptg.y * m[1][3] + _ptg.z * m[2][3] + m[3][3];
  return p;
}

void TDWG_Transformation::SetTransformInsert(const TDWG_Matrix& _old) {
  arTransformInsert = _old;
  if (inInsert > 0) --inInsert;
}
