#pragma once

#include <cmath>
#include <vector>

#include "foundation/point.h"

// Bulged polyline segments of the drawing formats: the bulge is the tangent of a quarter of the
// included angle, positive counter-clockwise.
namespace cad {

// The arc of a bulged segment from P to Q. The centre takes P's Z.
struct BulgeArc {
  TGIS_Point3D Center;
  double Radius = 0;
  // The angle of P about the centre and the signed included angle, in radians.
  double Start = 0;
  double Sweep = 0;
};

enum class BulgeSegment {
  // A zero bulge or end points coincident in X and Y: the chord.
  Straight,
  Arc,
  // A bulge or an end point that is not a usable number, or an arc that overflows: the segment
  // cannot be drawn.
  Unusable,
};

BulgeSegment CalculateBulge(const TGIS_Point3D& _p, const TGIS_Point3D& _q, double _bulge,
                            BulgeArc& _arc);

// The steps the arc is drawn in: the included angle in steps of about four degrees (90 to a full
// turn, halves to even), at least four, whatever the radius in drawing units.
int BulgeArcSteps(const BulgeArc& _arc);

// Hands the points of the arc in its object coordinates to `_sink`, P first and Q last, one per
// step end: a reader writes them straight into its shape.
template <typename Sink>
void ForEachBulgeArcPoint(const BulgeArc& _arc, Sink&& _sink) {
  const int m = BulgeArcSteps(_arc);
  for (int k = 0; k <= m; ++k) {
    const double phi = _arc.Start + k * _arc.Sweep / m;
    _sink(TGIS_Point3D{_arc.Center.X + _arc.Radius * std::cos(phi),
                       _arc.Center.Y + _arc.Radius * std::sin(phi), _arc.Center.Z, 0});
  }
}

// Appends the points of the arc to `_out`, as ForEachBulgeArcPoint hands them.
void SampleBulgeArc(const BulgeArc& _arc, std::vector<TGIS_Point3D>& _out);

}  // namespace cad
