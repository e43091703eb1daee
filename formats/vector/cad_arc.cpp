#include "formats/vector/cad_arc.h"

#include <algorithm>
#include <cmath>

namespace cad {

namespace {

// Sweeps that are whole multiples of the step up to rounding keep that many steps.
constexpr double kStepSlack = 1e-9;
// A sweep of many turns (only damaged data has one) is drawn in no more steps than this.
constexpr double kMostSteps = 1 << 20;
// How far a chord may stray from the ellipse, as a share of the arc's extent.
constexpr double kStrayOfExtent = 5e-3;
constexpr double kHalfTurn = 3.14159265358979323846;
constexpr double kTurn = 2 * kHalfTurn;
// Angles closer than this (radians) are one.
constexpr double kSameAngle = 1e-11;

// Into 0..2 pi (2 pi itself excluded); one that is not a number counts as 0.
double IntoOneTurn(double _angle) {
  if (!std::isfinite(_angle)) return 0;
  _angle = std::fmod(_angle, kTurn);
  if (_angle < 0) _angle += kTurn;
  return _angle >= kTurn ? 0 : _angle;
}

}  // namespace

double CounterClockwiseSweep(double _start, double _end) {
  if (std::fabs(_end - _start) <= kSameAngle) return 0;
  const double start = IntoOneTurn(_start), end = IntoOneTurn(_end);
  const double sweep = end - start;
  if (std::fabs(sweep) <= kSameAngle) return std::isfinite(_end - _start) ? kTurn : 0;
  return sweep < 0 ? sweep + kTurn : sweep;
}

int ArcSteps(double _sweep) {
  const double steps = std::ceil(std::fabs(_sweep) / kMaxArcStep - kStepSlack);
  if (!(steps >= 1)) return 1;
  return static_cast<int>(std::min(steps, kMostSteps));
}

double VectorLength(const TGIS_Point3D& _v) {
  return std::sqrt(_v.X * _v.X + _v.Y * _v.Y + _v.Z * _v.Z);
}

int EllipseArcSteps(const EllipseArc& _arc) {
  const int steps = ArcSteps(_arc.Sweep);
  const double major = VectorLength(_arc.Major), minor = VectorLength(_arc.Minor);
  const double reach = std::max(major, minor);
  if (!(reach > 0)) return steps;
  if (std::fabs(major - minor) <= 1e-9 * reach) {
    // A circle's arc spans at least its chord over the square root of 3 along some axis; its
    // chords stray reach h² / 8 over a step h. An arc of a few steps needs its extent measured.
    const double step = std::fabs(_arc.Sweep) / steps;
    const double chord = 2 * std::sin(std::min(std::fabs(_arc.Sweep), kHalfTurn) / 2);
    if (step * step / 8 <= kStrayOfExtent * chord / std::sqrt(3.0)) return steps;
  }
  // The arc's extent, from its samples at the sweep's steps.
  TGIS_Point3D low{1e300, 1e300, 1e300, 0}, high{-1e300, -1e300, -1e300, 0};
  ForEachEllipseArcPointInSteps(_arc, steps, [&](const TGIS_Point3D& _p) {
    low = {std::min(low.X, _p.X), std::min(low.Y, _p.Y), std::min(low.Z, _p.Z), 0};
    high = {std::max(high.X, _p.X), std::max(high.Y, _p.Y), std::max(high.Z, _p.Z), 0};
  });
  const double extent = std::max({high.X - low.X, high.Y - low.Y, high.Z - low.Z});
  // A chord over a step h of the parameter strays at most reach h² / 8 from the ellipse.
  const double longest = std::sqrt(8 * kStrayOfExtent * extent / reach);
  if (!(longest > 0)) return steps;
  const double needed = std::ceil(std::fabs(_arc.Sweep) / longest - kStepSlack);
  if (!(needed > steps)) return steps;
  return static_cast<int>(std::min(needed, kMostSteps));
}

void SampleEllipseArc(const EllipseArc& _arc, std::vector<TGIS_Point3D>& _out) {
  const int steps = EllipseArcSteps(_arc);
  _out.reserve(_out.size() + static_cast<std::size_t>(steps) + 1);
  ForEachEllipseArcPointInSteps(_arc, steps,
                                [&_out](const TGIS_Point3D& _p) { _out.push_back(_p); });
}

EllipseArc CircleArc(const TGIS_Point3D& _center, double _radius, double _start, double _sweep) {
  return {_center, {_radius, 0, 0, 0}, {0, _radius, 0, 0}, _start, _sweep};
}

EllipseArc PlaneEllipseArc(const TGIS_Point3D& _center, double _majorLength, double _minorLength,
                           double _rotation, double _start, double _sweep) {
  const double c = std::cos(_rotation), s = std::sin(_rotation);
  return {_center,
          {_majorLength * c, _majorLength * s, 0, 0},
          {-_minorLength * s, _minorLength * c, 0, 0},
          _start,
          _sweep};
}

EllipseArc SpaceEllipseArc(const TGIS_Point3D& _center, const TGIS_Point3D& _major, double _ratio,
                           const TGIS_Point3D& _normal, double _start, double _sweep) {
  // normal × major, scaled to the minor axis' length: |n × m| = |n|·|m| for n across m.
  TGIS_Point3D minor{_normal.Y * _major.Z - _normal.Z * _major.Y,
                     _normal.Z * _major.X - _normal.X * _major.Z,
                     _normal.X * _major.Y - _normal.Y * _major.X, 0};
  const double length = std::sqrt(minor.X * minor.X + minor.Y * minor.Y + minor.Z * minor.Z);
  const double majorLength =
      std::sqrt(_major.X * _major.X + _major.Y * _major.Y + _major.Z * _major.Z);
  if (length > 0) {
    const double scale = _ratio * majorLength / length;
    minor = {minor.X * scale, minor.Y * scale, minor.Z * scale, 0};
  } else {
    // A normal along the axis (or none): the ellipse is taken in the XY plane.
    minor = {-_major.Y * _ratio, _major.X * _ratio, 0, 0};
  }
  return {_center, {_major.X, _major.Y, _major.Z, 0}, minor, _start, _sweep};
}

}  // namespace cad
