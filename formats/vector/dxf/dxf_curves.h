#pragma once

#include <vector>

#include "formats/vector/cad_matrix.h"
#include "foundation/point.h"

namespace dxf {

using cad::Matrix;

// Appends the points of the bulged segment from P to Q, the bulge being P.M, each through the
// transform: P and Q when the segment is straight, else the arc's samples, P first and Q last.
// False, with nothing appended, when the segment cannot be drawn (numbers not usable).
bool AddBulgeArc(const TGIS_Point3D& _p, const TGIS_Point3D& _q, const Matrix& _transform,
                 std::vector<TGIS_Point3D>& _out);

// Appends an axis-aligned elliptic arc (a = b: circular) of the object system, angles in radians,
// sweep >= 0: the exact end points joined through 1 to 256 samples centred in the sweep, each
// once; a sweep below one step gives the two end points.
void AddEllipseArc(const TGIS_Point3D& _center, double _a, double _b, double _start, double _sweep,
                   const Matrix& _transform, std::vector<TGIS_Point3D>& _out);

// Appends the 45 points of a circle (the last repeats the first), counter-clockwise from the
// rightmost point of its object system, each taken through the transform: a circle of a tilted
// object system, or of a block turned or scaled unevenly, lies where its points do.
void AddCircle(const TGIS_Point3D& _center, double _radius, const Matrix& _transform,
               std::vector<TGIS_Point3D>& _out);

// Appends n samples of the uniform cubic B-spline whose control polygon is the point list (ends
// extended by reflection), from the first point on, stopping short of the last; with fewer than
// two points every sample is the origin.
void SampleSpline(const std::vector<TGIS_Point3D>& _points, int _n,
                  std::vector<TGIS_Point3D>& _out);

}  // namespace dxf
