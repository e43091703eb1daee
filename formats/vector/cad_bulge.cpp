/*
 * Turns a bulged segment into a centre, radius, start angle and signed sweep, from which the arc's
 * points are then sampled.
 */
#include "formats/vector/cad_bulge.h"

#include <cmath>

#include "formats/vector/cad_numbers.h"

namespace cad {

BulgeSegment CalculateBulge(const TGIS_Point3D& _p, const TGIS_Point3D& _q, double _bulge,
                            BulgeArc& _arc) {
  if (!std::isfinite(_bulge) || !IsUsable(_p) || !IsUsable(_q)) return BulgeSegment::Unusable;
  const double c = std::hypot(_q.X - _p.X, _q.Y - _p.Y);
  if (c == 0 || _bulge == 0) return BulgeSegment::Straight;
  const double radius = std::fabs(_bulge * c / 4 + c / (4 * _bulge));
  const double sagitta = std::fabs(_bulge) * c / 2;
  // Signed distance from the chord's midpoint to the centre along the left normal: chord 2 with
  // bulge 2 gives radius 1.25, sagitta 2 and d -0.75, so the centre lies on the right.
  const double d = _bulge > 0 ? radius - sagitta : sagitta - radius;
  // The unit normal on the left of the direction P to Q.
  const double ux = (_p.Y - _q.Y) / c;
  const double uy = (_q.X - _p.X) / c;
  _arc.Center = {(_p.X + _q.X) / 2 + ux * d, (_p.Y + _q.Y) / 2 + uy * d, _p.Z, 0};
  _arc.Radius = radius;
  // A tiny bulge can overflow the radius; Center and Radius are already written by then, so `_arc`
  // counts only when Arc is returned.
  if (!IsUsable(_arc.Center) || !IsUsable(radius)) return BulgeSegment::Unusable;
  _arc.Start = std::atan2(_p.Y - _arc.Center.Y, _p.X - _arc.Center.X);
  _arc.Sweep = 4 * std::atan(_bulge);
  return BulgeSegment::Arc;
}

void SampleBulgeArc(const BulgeArc& _arc, std::vector<TGIS_Point3D>& _out) {
  ForEachBulgeArcPoint(_arc, [&_out](const TGIS_Point3D& _p) { _out.push_back(_p); });
}

}  // namespace cad
