/*
 * Combines bounding extents and measures distances between points and segments in the plane. The
 * segment routines share one scheme: the squared length rules out a segment that is really a
 * point, then the foot ratio decides between the segment's interior and one of its ends. The 3D
 * segment routines drop Z and M and hand over to the 2D work. No state is kept between calls.
 */
#include "foundation/point.h"

#include <cmath>
#include <initializer_list>

namespace {

// With a NaN the comparison fails and the second argument comes back, so for X, Y and Z bounds,
// which do not pass through MergeM, the operand order matters.
constexpr double Lower(double a, double b) { return a < b ? a : b; }
constexpr double Higher(double a, double b) { return a > b ? a : b; }

// M bounds are often unset (NaN) in one operand; a NaN bound then takes the other operand's value
// instead of poisoning the result.
double MergeM(double a, double b, double (*pick)(double, double)) {
  // When both are NaN this returns the NaN in b, so the bound stays unset.
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return pick(a, b);
}
double LowerM(double a, double b) {
  return MergeM(a, b, [](double x, double y) { return Lower(x, y); });
}
double HigherM(double a, double b) {
  return MergeM(a, b, [](double x, double y) { return Higher(x, y); });
}

// Position of P's foot along A-B: 0 at A, 1 at B. Only called when A and B differ.
double FootRatio(double ax, double ay, double bx, double by, double px, double py, double l2) {
  // The projection of P on A-B divided by the squared length. For A (0,0), B (10,0) and P (4,3) it
  // is 40 / 100 = 0.4.
  return ((ay - py) * (ay - by) - (ax - px) * (bx - ax)) / l2;
}

// A segment too short for its squared length to be representable is treated as the point A.
bool IsPointSegment(double ax, double ay, double bx, double by, double l2) {
  // Ends 1e-200 apart differ, yet their squared distance underflows to 0 and would be a zero
  // divisor in FootRatio.
  return (ax == bx && ay == by) || l2 == 0;
}

// Distance from P to segment A-B; beyond an end, the end distance grows by a ten-thousandth per
// segment length that P's foot lies beyond it when `penaliseBeyondEnds`.
double SegmentDistance(const TGIS_Point& a, const TGIS_Point& b, const TGIS_Point& p,
                       bool penaliseBeyondEnds) {
  const double dx = b.X - a.X;
  const double dy = b.Y - a.Y;
  const double l2 = dx * dx + dy * dy;
  if (IsPointSegment(a.X, a.Y, b.X, b.Y, l2)) return GisPointDistance(a, p);
  const double r = FootRatio(a.X, a.Y, b.X, b.Y, p.X, p.Y, l2);
  if (r >= 0 && r <= 1) {
    // The signed perpendicular offset as a fraction of the segment's length: in the same example
    // -30 / 100 = -0.3, and 0.3 times the length 10 gives the distance 3.
    const double s = ((a.Y - p.Y) * dx - (a.X - p.X) * dy) / l2;
    return std::fabs(s) * std::sqrt(l2);
  }
  if (r < 0) return GisPointDistance(a, p) * (penaliseBeyondEnds ? 1 + std::fabs(r) / 10000 : 1);
  // For A (0,0), B (10,0) and P (15,0), r is 1.5 and the penalised distance 5 * 1.00005 = 5.00025.
  return GisPointDistance(b, p) * (penaliseBeyondEnds ? 1 + std::fabs(r - 1) / 10000 : 1);
}

}  // namespace

TGIS_Extent GisExtentUnion(const TGIS_Extent& e1, const TGIS_Extent& e2) {
  // Without this test the inverted bounds would leak in: the empty extent (1, 1, -1, -1) joined
  // with (5, 5, 6, 6) would start at 1 instead of 5.
  if (GisIsEmptyExtent(e1)) return e2;
  if (GisIsEmptyExtent(e2)) return e1;
  return {Lower(e1.XMin, e2.XMin), Lower(e1.YMin, e2.YMin), Higher(e1.XMax, e2.XMax),
          Higher(e1.YMax, e2.YMax)};
}

TGIS_Extent3D GisExtent3DUnion(const TGIS_Extent3D& e1, const TGIS_Extent3D& e2) {
  if (GisIsEmptyExtent3D(e1)) return e2;
  if (GisIsEmptyExtent3D(e2)) return e1;
  return {Lower(e1.XMin, e2.XMin),  Lower(e1.YMin, e2.YMin),  Lower(e1.ZMin, e2.ZMin),
          LowerM(e1.MMin, e2.MMin), Higher(e1.XMax, e2.XMax), Higher(e1.YMax, e2.YMax),
          Higher(e1.ZMax, e2.ZMax), HigherM(e1.MMax, e2.MMax)};
}

TGIS_Extent GisExtentIntersection(const TGIS_Extent& e1, const TGIS_Extent& e2) {
  if (!GisExtentsOverlap(e1, e2)) return {0, 0, 0, 0};
  // Extents that only touch give a line or a point: X ranges 0 to 10 and 10 to 20 meet in 10 to
  // 10.
  return {Higher(e1.XMin, e2.XMin), Higher(e1.YMin, e2.YMin), Lower(e1.XMax, e2.XMax),
          Lower(e1.YMax, e2.YMax)};
}

TGIS_Extent3D GisExtent3DIntersection(const TGIS_Extent3D& e1, const TGIS_Extent3D& e2) {
  if (!GisExtents3DOverlap(e1, e2)) return {0, 0, 0, 0, 0, 0, 0, 0};
  // An inverted extent can pass the overlap test, as X from 1 to -1 does against -5 to 5. One that
  // fails it has already given zeros above.
  if (GisIsEmptyExtent3D(e1)) return e2;
  if (GisIsEmptyExtent3D(e2)) return e1;
  return {Higher(e1.XMin, e2.XMin),  Higher(e1.YMin, e2.YMin), Higher(e1.ZMin, e2.ZMin),
          HigherM(e1.MMin, e2.MMin), Lower(e1.XMax, e2.XMax),  Lower(e1.YMax, e2.YMax),
          Lower(e1.ZMax, e2.ZMax),   LowerM(e1.MMax, e2.MMax)};
}

double GisPointToSegmentDistance(const TGIS_Point& a, const TGIS_Point& b, const TGIS_Point& p) {
  return SegmentDistance(a, b, p, false);
}

double GisPoint3DToSegmentDistanceEx(const TGIS_Point3D& a, const TGIS_Point3D& b,
                                     const TGIS_Point3D& p) {
  return SegmentDistance(GisPoint3DTo2D(a), GisPoint3DTo2D(b), GisPoint3DTo2D(p), true);
}

double GisSegmentToSegmentDistance(const TGIS_Point& a, const TGIS_Point& b, const TGIS_Point& c,
                                   const TGIS_Point& d) {
  // Starts above ordinary distances; a NaN distance fails the comparison below and is passed over.
  double result = 1.7e+308;
  for (double dist : {GisPointToSegmentDistance(a, b, c), GisPointToSegmentDistance(a, b, d),
                      GisPointToSegmentDistance(c, d, a), GisPointToSegmentDistance(c, d, b)}) {
    if (dist < result) result = dist;
  }
  return result;
}

TGIS_Point GisNearestPointOnSegment(const TGIS_Point& a, const TGIS_Point& b, const TGIS_Point& p) {
  const double dx = b.X - a.X;
  const double dy = b.Y - a.Y;
  const double l2 = dx * dx + dy * dy;
  if (IsPointSegment(a.X, a.Y, b.X, b.Y, l2)) return a;
  const double r = FootRatio(a.X, a.Y, b.X, b.Y, p.X, p.Y, l2);
  if (r >= 0 && r <= 1) return {a.X + r * dx, a.Y + r * dy};
  return GisPointDistance(a, p) < GisPointDistance(b, p) ? a : b;
}

TGIS_Point3D GisNearestPointOnSegment3D(const TGIS_Point3D& a, const TGIS_Point3D& b,
                                        const TGIS_Point3D& p) {
  return GisPointTo3D(
      GisNearestPointOnSegment(GisPoint3DTo2D(a), GisPoint3DTo2D(b), GisPoint3DTo2D(p)));
}
