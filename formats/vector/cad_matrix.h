#pragma once

#include <array>
#include <cstddef>

#include "foundation/point.h"

// The transforms the drawing readers (DXF, DWG) share: an entity's object coordinate system and
// the chain of block placements it is drawn through.
namespace cad {

// A 4 x 4 transform of row vectors (x, y, z, 1): the translation is row 3, and A * B applies A
// first.
struct Matrix {
  std::array<std::array<double, 4>, 4> M{};

  static Matrix Identity();
  static Matrix Scaling(double _sx, double _sy, double _sz);
  // Counter-clockwise about Z for row vectors.
  static Matrix RotationZ(double _radians);
  static Matrix Translation(const TGIS_Point3D& _by);
  // Rows 0, 1, 2 = the axes.
  static Matrix Axes(const TGIS_Point3D& _ax, const TGIS_Point3D& _ay, const TGIS_Point3D& _az);
  // The object coordinate system of an extrusion direction by the arbitrary-axis rule, the
  // direction normalised first (files write it at any length); (0, 0, 1) and a zero-length
  // direction give the identity.
  static Matrix ObjectSystem(const TGIS_Point3D& _extrusion);

  // X, Y and Z through the transform; M is kept.
  TGIS_Point3D Apply(const TGIS_Point3D& _p) const;
  // Every entry finite.
  bool IsFinite() const;

  std::array<double, 4>& operator[](int _row) { return M[static_cast<std::size_t>(_row)]; }
  const std::array<double, 4>& operator[](int _row) const {
    return M[static_cast<std::size_t>(_row)];
  }
  bool operator==(const Matrix&) const = default;
};

Matrix operator*(const Matrix& _a, const Matrix& _b);

}  // namespace cad
