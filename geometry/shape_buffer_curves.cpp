#include "geometry/shape_buffer_curves.h"

#include <cmath>
#include <numbers>

#include "geometry/arc_three_points.h"
#include "shapes/shape.h"

namespace geometry::shape_buffer {

namespace {

constexpr std::int32_t kCircularArc = 1;
constexpr std::int32_t kBezier = 4;
constexpr std::int32_t kEllipticArc = 5;

constexpr std::int32_t kArcEmpty = 0x1;
constexpr std::int32_t kArcCounterClockwise = 0x8;
constexpr std::int32_t kArcIsLine = 0x20;
constexpr std::int32_t kArcIsPoint = 0x40;
constexpr std::int32_t kArcInnerPoint = 0x80;

constexpr std::int32_t kEllipseEmpty = 0x1;
constexpr std::int32_t kEllipseIsLine = 0x40;
constexpr std::int32_t kEllipseIsPoint = 0x80;
constexpr std::int32_t kEllipseCounterClockwise = 0x800;

constexpr double kTwoPi = 2 * std::numbers::pi;

void AddEnd(TGIS_Shape& _shape, const TGIS_Point3D& _end, bool _threeD) {
  if (_threeD)
    _shape.AddPoint3D(_end);
  else
    _shape.AddPoint({_end.X, _end.Y});
}

// The stop angle that takes the stroking from `_start` to the angle `_end` the way asked (angles
// as the shape's arc stroking takes them, which grow clockwise); a whole turn when they meet.
double StopAngle(double _start, double _end, bool _counterClockwise) {
  double sweep = std::fmod(_counterClockwise ? _start - _end : _end - _start, kTwoPi);
  if (sweep <= 0) sweep += kTwoPi;
  return _counterClockwise ? _start - sweep : _start + sweep;
}

void AddCircularArc(TGIS_Shape& _shape, const CurveSegment& _segment, const TGIS_Point3D& _previous,
                    const TGIS_Point3D& _end, bool _threeD) {
  const std::int32_t flags = _segment.Flags;
  const TGIS_Point q{_segment.Values[0], _segment.Values[1]};
  if ((flags & (kArcEmpty | kArcIsLine | kArcIsPoint)) != 0 || !std::isfinite(q.X) ||
      !std::isfinite(q.Y))
    return AddEnd(_shape, _end, _threeD);
  if (flags & kArcInnerPoint) {
    TGIS_Point centre;
    double radius = 0;
    double start = 0;
    double stop = 0;
    if (!GisArcFromThreePoints({_previous.X, _previous.Y}, q, {_end.X, _end.Y}, centre, radius,
                               start, stop) ||
        !GisArcStrokable({centre.X, centre.Y, 0, 0}, radius, start, stop))
      return AddEnd(_shape, _end, _threeD);
    _shape.StrokeArc({centre.X, centre.Y, 0, 0}, radius, radius, start, stop, 0, 45);
    return;
  }
  const double radius = std::hypot(_previous.X - q.X, _previous.Y - q.Y);
  const double start = -std::atan2(_previous.Y - q.Y, _previous.X - q.X);
  const double end = -std::atan2(_end.Y - q.Y, _end.X - q.X);
  const double stop = StopAngle(start, end, (flags & kArcCounterClockwise) != 0);
  if (!GisArcStrokable({q.X, q.Y, 0, 0}, radius, start, stop))
    return AddEnd(_shape, _end, _threeD);
  _shape.StrokeArc({q.X, q.Y, 0, 0}, radius, radius, start, stop, 0, 360);
}

// The points at t = 0.1 .. 1 of the cubic curve from the previous point to the end.
void AddBezier(TGIS_Shape& _shape, const CurveSegment& _segment, const TGIS_Point3D& _previous,
               const TGIS_Point3D& _end, bool _threeD) {
  for (int k = 0; k < 4; ++k)
    if (!std::isfinite(_segment.Values[k])) return AddEnd(_shape, _end, _threeD);
  const double x[4] = {_previous.X, _segment.Values[0], _segment.Values[2], _end.X};
  const double y[4] = {_previous.Y, _segment.Values[1], _segment.Values[3], _end.Y};
  double t = 0;
  for (int i = 0; i < 10; ++i) {
    t += 0.1;
    const double u = 1 - t;
    const double w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
    _shape.AddPoint({w[0] * x[0] + w[1] * x[1] + w[2] * x[2] + w[3] * x[3],
                     w[0] * y[0] + w[1] * y[1] + w[2] * y[2] + w[3] * y[3]});
  }
}

// The elliptic arc from the previous point to the end, about the centre, turned by the rotation,
// with the semi-major axis and the ratio of the axes.
void AddEllipticArc(TGIS_Shape& _shape, const CurveSegment& _segment, const TGIS_Point3D& _previous,
                    const TGIS_Point3D& _end, bool _threeD) {
  const double cx = _segment.Values[0];
  const double cy = _segment.Values[1];
  const double rotation = _segment.Values[2];
  const double major = _segment.Values[3];
  const double minor = major * _segment.Values[4];
  const bool degenerate = !(major > 0) || !(minor > 0) || !std::isfinite(minor) ||
                          !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rotation);
  if (degenerate || (_segment.Flags & (kEllipseEmpty | kEllipseIsLine | kEllipseIsPoint)) != 0)
    return AddEnd(_shape, _end, _threeD);
  const double c = std::cos(rotation);
  const double s = std::sin(rotation);
  // The stroking's angle of a point: its parameter on the unrotated ellipse, negated.
  auto angle = [&](const TGIS_Point3D& _p) {
    const double dx = _p.X - cx;
    const double dy = _p.Y - cy;
    return -std::atan2((-dx * s + dy * c) / minor, (dx * c + dy * s) / major);
  };
  const double start = angle(_previous);
  const double stop =
      StopAngle(start, angle(_end), (_segment.Flags & kEllipseCounterClockwise) != 0);
  if (!GisArcStrokable({cx, cy, 0, 0}, major, start, stop))
    return AddEnd(_shape, _end, _threeD);
  _shape.StrokeArc({cx, cy, 0, 0}, major, minor, start, stop, -rotation, 90);
}

}  // namespace

std::vector<CurveSegment> ReadCurveSegments(const BufferView& _view, std::uint64_t _offset,
                                            std::uint64_t _count) {
  // Every record takes at least its index and type: a count the buffer cannot hold is refused
  // before anything is kept.
  _view.Need(_offset, 8 * _count);
  std::vector<CurveSegment> segments;
  segments.reserve(static_cast<std::size_t>(_count));
  for (std::uint64_t i = 0; i < _count; ++i) {
    CurveSegment segment;
    segment.StartIndex = _view.Int32(_offset);
    segment.Type = _view.Int32(_offset + 4);
    _offset += 8;
    switch (segment.Type) {
      case kCircularArc:
        segment.Values[0] = _view.Double(_offset);
        segment.Values[1] = _view.Double(_offset + 8);
        segment.Flags = _view.Int32(_offset + 16);
        _offset += 20;
        break;
      case kBezier:
        for (int k = 0; k < 4; ++k) segment.Values[k] = _view.Double(_offset + 8 * k);
        _offset += 32;
        break;
      case kEllipticArc:
        for (int k = 0; k < 5; ++k) segment.Values[k] = _view.Double(_offset + 8 * k);
        segment.Flags = _view.Int32(_offset + 40);
        _offset += 44;
        break;
      default:
        break;
    }
    segments.push_back(segment);
  }
  return segments;
}

void AddCurveSegment(TGIS_Shape& _shape, const CurveSegment& _segment,
                     const TGIS_Point3D& _previous, const TGIS_Point3D& _end, bool _threeD) {
  switch (_segment.Type) {
    case kCircularArc:
      AddCircularArc(_shape, _segment, _previous, _end, _threeD);
      break;
    case kBezier:
      AddBezier(_shape, _segment, _previous, _end, _threeD);
      break;
    case kEllipticArc:
      AddEllipticArc(_shape, _segment, _previous, _end, _threeD);
      break;
    // A segment of no known type is a straight one: its end point stays.
    default:
      AddEnd(_shape, _end, _threeD);
      break;
  }
}

}  // namespace geometry::shape_buffer
