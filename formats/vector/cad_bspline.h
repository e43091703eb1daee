#pragma once

#include <span>
#include <vector>

#include "foundation/point.h"

// B-spline curves of the drawing formats: by control points with knots and weights (NURBS), by
// fit points the curve passes through, and the uniform cubic splines of pole lists.
namespace cad {

// A curve as the files give it. Knots of the wrong count or not ascending are replaced by a
// clamped uniform vector; weights of the wrong count count as all 1; a degree the control points
// cannot carry is lowered to their count less one.
struct BSpline {
  int Degree = 3;
  std::vector<TGIS_Point3D> Controls;
  std::vector<double> Weights;
  std::vector<double> Knots;
};

// Parameter samples per knot span before flattening: a piece drawn in 8 chords at least.
inline constexpr int kSamplesPerSpan = 8;

// Appends points along the whole curve, from its start to its end: kSamplesPerSpan to each knot
// span (fewer when the curve has very many spans), each piece halved where the curve strays
// from its chord by more than 0.01 % of the control points' extent. No control point: nothing;
// one: that point.
void SampleBSpline(const BSpline& _curve, std::vector<TGIS_Point3D>& _out);

// The cubic spline through the fit points, as drawing programs build it: chord-length
// parameters, the knots at the inner parameters, and at each end the tangent given (its
// direction; its length is set to the polyline's length). A tangent not given (zero) is
// estimated from the points next to its end (Akima's five-point rule; a single chord's direction
// for two points). Points repeated in a row count once. Fewer than two distinct points: no
// control points.
BSpline FitPointSpline(std::span<const TGIS_Point3D> _fit, const TGIS_Point3D& _startTangent,
                       const TGIS_Point3D& _endTangent);

// Appends `_segments` + 1 samples, at the parameters 0, 1/_segments ... 1, of the uniform cubic
// B-spline whose control polygon is the points, lengthened at each end by the reflection of its
// first and last segment so that the curve runs from the first point to the last. Fewer than two
// points give samples at the origin; M of every sample is 0.
void SampleUniformBSpline(std::span<const TGIS_Point3D> _points, int _segments,
                          std::vector<TGIS_Point3D>& _out);

}  // namespace cad
