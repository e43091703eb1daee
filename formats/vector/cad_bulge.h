#pragma once

#include <utility>
#include <vector>

#include "formats/vector/cad_arc.h"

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

// Hands the points of the arc in its object coordinates to `_sink`, P first and Q last, in the
// steps of the elliptic arcs: a reader writes them straight into its shape.
template <typename Sink>
void ForEachBulgeArcPoint(const BulgeArc& _arc, Sink&& _sink) {
  ForEachEllipseArcPoint(CircleArc(_arc.Center, _arc.Radius, _arc.Start, _arc.Sweep),
                         std::forward<Sink>(_sink));
}

// Appends the points of the arc to `_out`, as ForEachBulgeArcPoint hands them.
void SampleBulgeArc(const BulgeArc& _arc, std::vector<TGIS_Point3D>& _out);

}  // namespace cad
