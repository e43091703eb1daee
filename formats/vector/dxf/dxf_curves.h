#pragma once

#include <vector>

#include "formats/vector/dxf/dxf_matrix.h"
#include "foundation/point.h"

namespace dxf {

// The arc of a bulged polyline segment from P to Q, the bulge (tan of a quarter of the included
// angle, counter-clockwise when positive) being P.M.
struct BulgeArc {
  TGIS_Point3D Center;
  double Radius = 0;
  // The angle of P about the centre and the signed included angle, in radians.
  double Start = 0;
  double Sweep = 0;
};

// False when the segment has no arc: a zero bulge or coincident end points.
bool CalculateBulge(const TGIS_Point3D& _p, const TGIS_Point3D& _q, BulgeArc& _arc);

// Appends the points of the bulged segment from P to Q, each through the transform: P and Q only
// when the segment has no arc, else at least four steps of the included angle (about one per
// four degrees), P first and Q last, whatever the arc's radius in drawing units.
void AddBulgeArc(const TGIS_Point3D& _p, const TGIS_Point3D& _q, const Matrix& _transform,
                 std::vector<TGIS_Point3D>& _out);

// Appends an axis-aligned elliptic arc (a = b: circular) of the object system, angles in radians,
// sweep >= 0: the exact end points joined through 1 to 256 samples centred in the sweep, each
// intermediate sample twice in a row (segment pairs); a sweep below one step gives the two end
// points.
void AddEllipseArc(const TGIS_Point3D& _center, double _a, double _b, double _start, double _sweep,
                   const Matrix& _transform, std::vector<TGIS_Point3D>& _out);

// Appends the 45 points of a circle (the last repeats the first), counter-clockwise from the
// rightmost point; centre and radius are taken through the transform first.
void AddCircle(const TGIS_Point3D& _center, double _radius, const Matrix& _transform,
               std::vector<TGIS_Point3D>& _out);

// Appends n samples of the uniform cubic B-spline whose control polygon is the point list (ends
// extended by reflection), from the first point on, stopping short of the last; with fewer than
// two points every sample is the origin.
void SampleSpline(const std::vector<TGIS_Point3D>& _points, int _n,
                  std::vector<TGIS_Point3D>& _out);

}  // namespace dxf
