#include "formats/vector/cad_hatch_edge.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "formats/vector/cad_arc.h"

namespace cad {

namespace {

// The arc of an edge: its start, and the sweep counter-clockwise from it to the end (a full turn
// for a full circle).
void EdgeAngles(double _start, double _end, bool _counterClockwise, double& _from, double& _sweep) {
  _sweep = CounterClockwiseSweep(_start, _end);
  _from = _counterClockwise ? _start : -_end;
}

// The ellipse's parameter of an angle seen from the centre in the ellipse's own axes, in the same
// turn as the angle (so 0 to 2 pi stays a whole turn). A flat ellipse (ratio 0) keeps the angle.
double EllipseParameter(double _angle, double _ratio) {
  if (_ratio == 0) return _angle;
  const double t = std::atan2(std::sin(_angle) / _ratio, std::cos(_angle));
  const double turn = 2 * std::numbers::pi;
  return t + turn * std::nearbyint((_angle - t) / turn);
}

// Whether two points of a path are one: equal but for the last bits that computing an arc's end
// from its centre leaves.
bool SamePoint(const TGIS_Point3D& _a, const TGIS_Point3D& _b) {
  const double scale = std::max({1.0, std::fabs(_a.X), std::fabs(_a.Y), std::fabs(_a.Z)});
  constexpr double kRelative = 1e-12;
  return std::fabs(_a.X - _b.X) <= kRelative * scale &&
         std::fabs(_a.Y - _b.Y) <= kRelative * scale && std::fabs(_a.Z - _b.Z) <= kRelative * scale;
}

}  // namespace

bool AddHatchEdge(const HatchEdge& _edge, const Matrix& _transform,
                  std::vector<TGIS_Point3D>& _path) {
  std::vector<TGIS_Point3D> points;
  // A clockwise arc is sampled counter-clockwise from its end and taken backwards, so that the path
  // runs on from its start.
  const auto sampleArc = [&](const EllipseArc& _arc) {
    ForEachEllipseArcPoint(_arc,
                           [&](const TGIS_Point3D& _p) { points.push_back(_transform.Apply(_p)); });
    if (!_edge.CounterClockwise) std::reverse(points.begin(), points.end());
  };
  double start = 0, sweep = 0;
  switch (_edge.Type) {
    case kHatchLine:
      points = {_transform.Apply(_edge.A), _transform.Apply(_edge.B)};
      break;
    case kHatchCircularArc:
      EdgeAngles(_edge.Start, _edge.End, _edge.CounterClockwise, start, sweep);
      sampleArc(CircleArc(_edge.A, _edge.Radius, start, sweep));
      break;
    case kHatchEllipticArc: {
      EdgeAngles(EllipseParameter(_edge.Start, _edge.Radius),
                 EllipseParameter(_edge.End, _edge.Radius), _edge.CounterClockwise, start, sweep);
      const double major = std::hypot(_edge.B.X, _edge.B.Y);
      sampleArc(PlaneEllipseArc(_edge.A, major, major * _edge.Radius,
                                std::atan2(_edge.B.Y, _edge.B.X), start, sweep));
      break;
    }
    case kHatchSpline: {
      if (_edge.Unusable) return false;
      BSpline curve = _edge.Spline;
      if (curve.Controls.empty())
        curve = FitPointSpline(_edge.Fit, _edge.StartTangent, _edge.EndTangent);
      SampleBSpline(curve, points);
      for (TGIS_Point3D& p : points) p = _transform.Apply(p);
      break;
    }
    default:
      break;
  }
  for (const TGIS_Point3D& p : points)
    if (_path.empty() || !SamePoint(p, _path.back())) _path.push_back(p);
  return true;
}

}  // namespace cad
