#include "formats/vector/cad_arc.h"

#include <algorithm>
#include <cmath>

namespace cad {

namespace {

// Sweeps that are whole multiples of the step up to rounding keep that many steps.
constexpr double kStepSlack = 1e-9;
// A sweep of many turns (only damaged data has one) is drawn in no more steps than this.
constexpr double kMostSteps = 1 << 20;

}  // namespace

int ArcSteps(double _sweep) {
  const double steps = std::ceil(std::fabs(_sweep) / kMaxArcStep - kStepSlack);
  if (!(steps >= 1)) return 1;
  return static_cast<int>(std::min(steps, kMostSteps));
}

void SampleEllipseArc(const EllipseArc& _arc, std::vector<TGIS_Point3D>& _out) {
  _out.reserve(_out.size() + static_cast<std::size_t>(ArcSteps(_arc.Sweep)) + 1);
  ForEachEllipseArcPoint(_arc, [&_out](const TGIS_Point3D& _p) { _out.push_back(_p); });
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
