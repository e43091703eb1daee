#pragma once

#include <cmath>
#include <vector>

#include "foundation/point.h"

// Circular and elliptic arcs of the drawing formats, sampled along their whole sweep.
namespace cad {

// The arc of the points Center + Major·cos t + Minor·sin t for t from Start through Start + Sweep
// (radians; a negative sweep runs the other way). Major and Minor are the semi-axes as vectors:
// their directions turn the ellipse and tilt its plane; a circle of radius r in its own plane
// has Major (r, 0, 0) and Minor (0, r, 0).
struct EllipseArc {
  TGIS_Point3D Center;
  TGIS_Point3D Major;
  TGIS_Point3D Minor;
  double Start = 0;
  double Sweep = 0;
};

// The largest step of the parameter between two samples: 4 degrees, so that no chord strays
// more than 0.061 % of the radius (of the major semi-axis) from the curve, whatever its size.
inline constexpr double kMaxArcStep = 4 * 3.14159265358979323846 / 180;

// The sweep (radians) of an arc counter-clockwise from `_start` to `_end`, in 0..2 pi: each angle
// taken into one turn first, a turn added where the start lies after the end. Angles equal as given
// sweep nothing; angles that differ by whole turns sweep a full one (0 to 2 pi is a full circle).
// An angle that is not a number counts as 0.
double CounterClockwiseSweep(double _start, double _end);

// The length of a vector of three dimensions.
double VectorLength(const TGIS_Point3D& _v);

// The steps an arc of the sweep is drawn in: the fewest not longer than kMaxArcStep, at least
// one.
int ArcSteps(double _sweep);

// The steps an arc is drawn in: those of its sweep, more where the arc is short against its
// radius of curvature (a few degrees about the end of a flat ellipse's long axis, or a bulge of a
// few degrees on a long chord), so that no chord strays more than half a percent of the arc's
// extent from it (where the sweep's steps keep within that, they stay).
int EllipseArcSteps(const EllipseArc& _arc);

// Hands the points of the arc drawn in `_steps` equal steps of its parameter to `_sink`, the
// exact start first and the exact end last.
template <typename Sink>
void ForEachEllipseArcPointInSteps(const EllipseArc& _arc, int _steps, Sink&& _sink) {
  for (int k = 0; k <= _steps; ++k) {
    const double t = k == _steps ? _arc.Start + _arc.Sweep : _arc.Start + k * _arc.Sweep / _steps;
    const double c = std::cos(t), s = std::sin(t);
    _sink(TGIS_Point3D{_arc.Center.X + _arc.Major.X * c + _arc.Minor.X * s,
                       _arc.Center.Y + _arc.Major.Y * c + _arc.Minor.Y * s,
                       _arc.Center.Z + _arc.Major.Z * c + _arc.Minor.Z * s, 0});
  }
}

// Hands the EllipseArcSteps(_arc) + 1 points of the arc to `_sink`, the exact start first and the
// exact end last.
template <typename Sink>
void ForEachEllipseArcPoint(const EllipseArc& _arc, Sink&& _sink) {
  ForEachEllipseArcPointInSteps(_arc, EllipseArcSteps(_arc), _sink);
}

// Appends the points of the arc to `_out`, as ForEachEllipseArcPoint hands them.
void SampleEllipseArc(const EllipseArc& _arc, std::vector<TGIS_Point3D>& _out);

// The arc of a circle of the plane Z = centre Z: radius r, counter-clockwise for a positive sweep.
EllipseArc CircleArc(const TGIS_Point3D& _center, double _radius, double _start, double _sweep);

// The elliptic arc of a plane ellipse: the major semi-axis `_majorLength` long at the angle
// `_rotation` from the X axis, the minor `_minorLength` long a quarter turn counter-clockwise
// from it.
EllipseArc PlaneEllipseArc(const TGIS_Point3D& _center, double _majorLength, double _minorLength,
                           double _rotation, double _start, double _sweep);

// The elliptic arc of an ellipse given, as the drawing files give it, by its major semi-axis
// vector, the ratio of minor to major and the normal of its plane: the minor semi-axis lies a
// quarter turn counter-clockwise from the major seen from the normal's tip.
EllipseArc SpaceEllipseArc(const TGIS_Point3D& _center, const TGIS_Point3D& _major, double _ratio,
                           const TGIS_Point3D& _normal, double _start, double _sweep);

}  // namespace cad
