#include "formats/vector/cad_matrix.h"

#include <cmath>

namespace cad {

namespace {

// Below this in X and Y the extrusion is taken as near the world Z axis.
constexpr double kArbitraryAxisLimit = 1.0 / 64;

TGIS_Point3D Cross(const TGIS_Point3D& _a, const TGIS_Point3D& _b) {
  return {_a.Y * _b.Z - _a.Z * _b.Y, _a.Z * _b.X - _a.X * _b.Z, _a.X * _b.Y - _a.Y * _b.X, 0};
}

// Of unit length whatever the vector's size: it is first scaled by its largest component, so
// that the squares of a tiny (1e-300) or huge (1e300) direction neither vanish nor overflow.
TGIS_Point3D Normalised(const TGIS_Point3D& _v) {
  const double largest = std::fmax(std::fabs(_v.X), std::fmax(std::fabs(_v.Y), std::fabs(_v.Z)));
  if (largest == 0 || !std::isfinite(largest)) return _v;
  const TGIS_Point3D s{_v.X / largest, _v.Y / largest, _v.Z / largest, 0};
  const double length = std::sqrt(s.X * s.X + s.Y * s.Y + s.Z * s.Z);
  return {s.X / length, s.Y / length, s.Z / length, 0};
}

}  // namespace

Matrix Matrix::Identity() {
  Matrix m;
  for (int i = 0; i < 4; ++i) m.M[i][i] = 1;
  return m;
}

Matrix Matrix::Scaling(double _sx, double _sy, double _sz) {
  Matrix m = Identity();
  m.M[0][0] = _sx;
  m.M[1][1] = _sy;
  m.M[2][2] = _sz;
  return m;
}

Matrix Matrix::RotationZ(double _radians) {
  Matrix m = Identity();
  const double c = std::cos(_radians);
  const double s = std::sin(_radians);
  m.M[0][0] = c;
  m.M[0][1] = s;
  m.M[1][0] = -s;
  m.M[1][1] = c;
  return m;
}

Matrix Matrix::Translation(const TGIS_Point3D& _by) {
  Matrix m = Identity();
  m.M[3][0] = _by.X;
  m.M[3][1] = _by.Y;
  m.M[3][2] = _by.Z;
  return m;
}

Matrix Matrix::Axes(const TGIS_Point3D& _ax, const TGIS_Point3D& _ay, const TGIS_Point3D& _az) {
  Matrix m = Identity();
  m.M[0] = {_ax.X, _ax.Y, _ax.Z, 0};
  m.M[1] = {_ay.X, _ay.Y, _ay.Z, 0};
  m.M[2] = {_az.X, _az.Y, _az.Z, 0};
  return m;
}

// The extrusion direction is taken by its direction alone: a file may write it at any length.
Matrix Matrix::ObjectSystem(const TGIS_Point3D& _extrusion) {
  const TGIS_Point3D n = Normalised(_extrusion);
  // A zero-length extrusion has no direction: it counts as the world Z axis.
  if ((n.X == 0 && n.Y == 0 && n.Z == 1) || (n.X == 0 && n.Y == 0 && n.Z == 0))
    return Identity();
  const TGIS_Point3D w = std::fabs(n.X) < kArbitraryAxisLimit && std::fabs(n.Y) < kArbitraryAxisLimit
                             ? TGIS_Point3D{0, 1, 0, 0}
                             : TGIS_Point3D{0, 0, 1, 0};
  const TGIS_Point3D ax = Normalised(Cross(w, n));
  const TGIS_Point3D ay = Normalised(Cross(n, ax));
  return Axes(ax, ay, n);
}

TGIS_Point3D Matrix::Apply(const TGIS_Point3D& _p) const {
  return {_p.X * M[0][0] + _p.Y * M[1][0] + _p.Z * M[2][0] + M[3][0],
          _p.X * M[0][1] + _p.Y * M[1][1] + _p.Z * M[2][1] + M[3][1],
          _p.X * M[0][2] + _p.Y * M[1][2] + _p.Z * M[2][2] + M[3][2], _p.M};
}

bool Matrix::IsFinite() const {
  for (const auto& row : M)
    for (const double v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

Matrix operator*(const Matrix& _a, const Matrix& _b) {
  Matrix c;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += _a.M[i][k] * _b.M[k][j];
      c.M[i][j] = sum;
    }
  return c;
}

}  // namespace cad
