/*
 * Finds where one cutting segment meets a line made of one or more parts, and records each meeting
 * in the line's own point list. Every piece between neighbouring points is tested in turn; a
 * meeting near an existing point marks that point, and one further along inserts a new point with
 * interpolated Z and M.
 */
#include "geometry/line_breaks.h"

#include <algorithm>
#include <cmath>

#include "shapes/geometry_routines.h"

namespace geometry {

namespace {

bool SamePosition(const TGIS_Point& _a, const TGIS_Point& _b) {
  return _a.X == _b.X && _a.Y == _b.Y;
}

double DistanceToSegment(const TGIS_Point& _p, const TGIS_Point& _s1, const TGIS_Point& _s2) {
  const double dx = _s2.X - _s1.X;
  const double dy = _s2.Y - _s1.Y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((_p.X - _s1.X) * dx + (_p.Y - _s1.Y) * dy) / length2 : 0;
  // Clamping measures to the nearer end when the projection falls outside: for (13, 4) and the
  // segment (0, 0)-(10, 0), t drops from 1.3 to 1 and the distance is 5.
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(_p.X - (_s1.X + t * dx), _p.Y - (_s1.Y + t * dy));
}

TGIS_Point3D Between(const TGIS_Point3D& _a, const TGIS_Point3D& _b, const TGIS_Point& _x) {
  const double length = std::hypot(_b.X - _a.X, _b.Y - _a.Y);
  // Z and M follow the distance in the XY plane: 2 units along a piece of 8, Z running from 0 to
  // 10 gives 2.5.
  const double t = length > 0 ? std::hypot(_x.X - _a.X, _x.Y - _a.Y) / length : 0;
  return {_x.X, _x.Y, _a.Z + (_b.Z - _a.Z) * t, _a.M + (_b.M - _a.M) * t};
}

}  // namespace

bool MarkSegment(std::vector<ExPoint>& _points, const TGIS_Point& _a, const TGIS_Point& _b,
                 double _tolerance) {
  bool changed = false;
  size_t k = 0;
  // Written as k + 1 because size() - 1 would wrap around for an empty list.
  while (k + 1 < _points.size()) {
    // The gap between two parts is no piece of the line.
    if (_points[k + 1].IsPartStart) {
      ++k;
      continue;
    }
    const TGIS_Point s1 = GisPoint3DTo2D(_points[k].Point);
    const TGIS_Point s2 = GisPoint3DTo2D(_points[k + 1].Point);
    if (SamePosition(s1, s2)) {
      ++k;
      continue;
    }
    // A piece between inserted points lies on the segment the first of them cut.
    const ExPoint* cut = _points[k].Inserted ? &_points[k]
                         : _points[k + 1].Inserted ? &_points[k + 1]
                                                   : nullptr;
    const TGIS_Line piece{s1.X, s1.Y, s2.X, s2.Y};
    const TGIS_Line whole = cut ? TGIS_Line{cut->SegmentStart.X, cut->SegmentStart.Y,
                                            cut->SegmentEnd.X, cut->SegmentEnd.Y}
                                : piece;
    const TGIS_Line cutter{_a.X, _a.Y, _b.X, _b.Y};
    TGIS_Point x;
    // An end of the cutter within tolerance is taken as it is, _a before _b, so the recorded
    // position is exactly that end and not a computed crossing.
    if (DistanceToSegment(_a, s1, s2) < _tolerance)
      x = _a;
    else if (DistanceToSegment(_b, s1, s2) < _tolerance)
      x = _b;
    else if (!GisPieceIntersection(piece, whole, cutter, cutter, _tolerance, x)) {
      ++k;
      continue;
    }
    if (GisPointDistance(x, s1) <= _tolerance) {
      // On a piece shorter than the tolerance, x can equal s2 and still be near s1; s1 is then
      // left unmarked.
      if (!_points[k].IsCross && !SamePosition(x, s2)) {
        _points[k].IsCross = true;
        changed = true;
      }
      ++k;
    } else if (GisPointDistance(x, s2) <= _tolerance) {
      if (!_points[k + 1].IsCross) {
        _points[k + 1].IsCross = true;
        changed = true;
      }
      ++k;
    } else {
      // The shorter piece S1-X comes next, so several crossings of one piece come in order.
      const TGIS_Point3D inserted = Between(_points[k].Point, _points[k + 1].Point, x);
      // The ends come from the copy in whole, because cut points into _points and inserting can
      // move its storage. k stays put, so the shortened piece is tested again.
      _points.insert(_points.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                     ExPoint{inserted, true, false, true, {whole.X1, whole.Y1},
                             {whole.X2, whole.Y2}});
      changed = true;
    }
  }
  return changed;
}


}  // namespace geometry
