#pragma once

#include <vector>

#include "formats/vector/cad_arc.h"
#include "formats/vector/cad_matrix.h"
#include "foundation/point.h"

namespace dxf {

using cad::Matrix;

// Appends the points of the bulged segment from P to Q, the bulge being P.M, each through the
// transform: P and Q when the segment is straight, else the arc's samples, P first and Q last.
// False, with nothing appended, when the segment cannot be drawn (numbers not usable).
bool AddBulgeArc(const TGIS_Point3D& _p, const TGIS_Point3D& _q, const Matrix& _transform,
                 std::vector<TGIS_Point3D>& _out);

// Appends the points of the arc (cad_arc.h), each through the transform.
void AddEllipseArc(const cad::EllipseArc& _arc, const Matrix& _transform,
                   std::vector<TGIS_Point3D>& _out);

// Appends the points of a whole circle, counter-clockwise from the rightmost point of its object
// system back to it, each taken through the transform: a circle of a tilted object system, or of
// a block turned or scaled unevenly, lies where its points do.
void AddCircle(const TGIS_Point3D& _center, double _radius, const Matrix& _transform,
               std::vector<TGIS_Point3D>& _out);

}  // namespace dxf
