#pragma once

#include <vector>

#include "formats/vector/cad_bspline.h"
#include "formats/vector/cad_matrix.h"
#include "foundation/point.h"

// The edges of a hatch's boundary paths, as both drawing formats store them.
namespace cad {

enum HatchEdgeType {
  kHatchLine = 1,
  kHatchCircularArc = 2,
  kHatchEllipticArc = 3,
  kHatchSpline = 4
};

// One edge of an edge path: a line (A to B), a circular arc (centre A, Radius), an elliptic arc
// (centre A, major semi-axis B from the centre, Radius the minor axis as a ratio of the major) or a
// spline (Spline by its control points, or through Fit with the end tangents when it has none).
// Start and End are the arc's angles in radians, an elliptic arc's seen from the centre in the
// ellipse's own axes; a clockwise arc stores them mirrored: it runs clockwise from the mirror of
// its start angle to the mirror of its end.
struct HatchEdge {
  int Type = 0;
  TGIS_Point3D A{};
  TGIS_Point3D B{};
  double Radius = 0;
  double Start = 0;
  double End = 0;
  bool CounterClockwise = true;
  BSpline Spline;
  std::vector<TGIS_Point3D> Fit;
  TGIS_Point3D StartTangent{};
  TGIS_Point3D EndTangent{};
  // A knot or weight that is no usable number: the spline has no shape.
  bool Unusable = false;
};

// Appends the points of the edge through the transform to the path, a point equal to the path's
// last one only once; false when the edge's numbers cannot be drawn. An edge of no known type
// adds nothing.
bool AddHatchEdge(const HatchEdge& _edge, const Matrix& _transform,
                  std::vector<TGIS_Point3D>& _path);

}  // namespace cad
