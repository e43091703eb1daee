#pragma once

#include <cmath>

// Value records for positions and bounding rectangles, and the routines that make, compare, combine
// and measure them. In geographic systems X is the longitude and Y the latitude. Every comparison
// is an exact IEEE comparison, so any comparison involving NaN is false.

struct TGIS_Point {
  double X = 0;
  double Y = 0;
};

struct TGIS_Point3D {
  double X = 0;
  double Y = 0;
  double Z = 0;
  double M = 0;
};

struct TGIS_Extent {
  double XMin = 0;
  double YMin = 0;
  double XMax = 0;
  double YMax = 0;
};

// All minima first, then all maxima, each group in the order X, Y, Z, M.
struct TGIS_Extent3D {
  double XMin = 0;
  double YMin = 0;
  double ZMin = 0;
  double MMin = 0;
  double XMax = 0;
  double YMax = 0;
  double ZMax = 0;
  double MMax = 0;
};

namespace foundation {
// Half of 1.7e308, so that the width of the whole-range extent stays finite.
inline constexpr double kMaxExtentBound = 8.5e+307;
// An extent counts as whole-range when it reaches beyond a tenth of the bound on every side.
inline constexpr double kMaxExtentThreshold = 8.5e+306;
}  // namespace foundation

// Makers and conversions.

constexpr TGIS_Point GisMakePoint(double x, double y) { return {x, y}; }
constexpr TGIS_Point3D GisMakePoint3D(double x, double y, double z) { return {x, y, z, 0}; }
constexpr TGIS_Point3D GisMakePoint3DM(double x, double y, double z, double m) {
  return {x, y, z, m};
}
constexpr TGIS_Point3D GisPointTo3D(const TGIS_Point& p) { return {p.X, p.Y, 0, 0}; }
constexpr TGIS_Point GisPoint3DTo2D(const TGIS_Point3D& p) { return {p.X, p.Y}; }

// Runs an in-place operation on a 3D point (`_op(TGIS_Point3D&)`) over a copy of the given point
// and returns the copy: the value-returning forms of the engine's "_Ref" conversions. A 2D point
// goes through with Z = M = 0 and comes back as its X and Y.
template <class Op>
TGIS_Point3D GisApplyToCopy(TGIS_Point3D _p, Op&& _op) {
  _op(_p);
  return _p;
}
template <class Op>
TGIS_Point GisApplyToCopy(const TGIS_Point& _p, Op&& _op) {
  TGIS_Point3D p = GisPointTo3D(_p);
  _op(p);
  return GisPoint3DTo2D(p);
}

constexpr TGIS_Extent GisMakeExtent(double xmin, double ymin, double xmax, double ymax) {
  return {xmin, ymin, xmax, ymax};
}
constexpr TGIS_Extent3D GisMakeExtent3D(double xmin, double ymin, double zmin, double xmax,
                                        double ymax, double zmax) {
  return {xmin, ymin, zmin, 0, xmax, ymax, zmax, 0};
}
constexpr TGIS_Extent3D GisMakeExtent3DM(double xmin, double ymin, double zmin, double mmin,
                                         double xmax, double ymax, double zmax, double mmax) {
  return {xmin, ymin, zmin, mmin, xmax, ymax, zmax, mmax};
}
// Z and M become whole-range.
constexpr TGIS_Extent3D GisExtentTo3D(const TGIS_Extent& e) {
  return {e.XMin, e.YMin, -foundation::kMaxExtentBound, -foundation::kMaxExtentBound,
          e.XMax, e.YMax, foundation::kMaxExtentBound,  foundation::kMaxExtentBound};
}
constexpr TGIS_Extent GisExtent3DTo2D(const TGIS_Extent3D& e) {
  return {e.XMin, e.YMin, e.XMax, e.YMax};
}

// Every minimum above its maximum: the start value of every accumulated extent.
constexpr TGIS_Extent GisMakeEmptyExtent() { return {1, 1, -1, -1}; }
constexpr TGIS_Extent3D GisMakeEmptyExtent3D() { return {1, 1, 1, 1, -1, -1, -1, -1}; }
constexpr TGIS_Extent GisMakeMaxExtent() {
  return {-foundation::kMaxExtentBound, -foundation::kMaxExtentBound, foundation::kMaxExtentBound,
          foundation::kMaxExtentBound};
}

// Tests.

constexpr bool GisPointsEqual(const TGIS_Point& a, const TGIS_Point& b) {
  return a.X == b.X && a.Y == b.Y;
}
// M is not compared.
constexpr bool GisPoints3DEqual(const TGIS_Point3D& a, const TGIS_Point3D& b) {
  return a.X == b.X && a.Y == b.Y && a.Z == b.Z;
}
constexpr bool GisExtentsEqual(const TGIS_Extent& e1, const TGIS_Extent& e2) {
  return e1.XMin == e2.XMin && e1.YMin == e2.YMin && e1.XMax == e2.XMax && e1.YMax == e2.YMax;
}
// Inverted. A point or line extent is not empty.
constexpr bool GisIsEmptyExtent(const TGIS_Extent& e) { return e.XMin > e.XMax || e.YMin > e.YMax; }
// M is not tested.
constexpr bool GisIsEmptyExtent3D(const TGIS_Extent3D& e) {
  return e.XMin > e.XMax || e.YMin > e.YMax || e.ZMin > e.ZMax;
}
// No area: empty, a line or a point.
constexpr bool GisIsDegenerateExtent(const TGIS_Extent& e) {
  return e.XMin >= e.XMax || e.YMin >= e.YMax;
}
constexpr bool GisIsMaxExtent(const TGIS_Extent& e) {
  return e.XMin < -foundation::kMaxExtentThreshold && e.YMin < -foundation::kMaxExtentThreshold &&
         e.XMax > foundation::kMaxExtentThreshold && e.YMax > foundation::kMaxExtentThreshold;
}
// M is not tested.
constexpr bool GisIsMaxExtent3D(const TGIS_Extent3D& e) {
  return e.XMin < -foundation::kMaxExtentThreshold && e.YMin < -foundation::kMaxExtentThreshold &&
         e.ZMin < -foundation::kMaxExtentThreshold && e.XMax > foundation::kMaxExtentThreshold &&
         e.YMax > foundation::kMaxExtentThreshold && e.ZMax > foundation::kMaxExtentThreshold;
}
// Touching extents overlap.
constexpr bool GisExtentsOverlap(const TGIS_Extent& e1, const TGIS_Extent& e2) {
  return e2.XMax >= e1.XMin && e1.XMax >= e2.XMin && e2.YMax >= e1.YMin && e1.YMax >= e2.YMin;
}
constexpr bool GisExtents3DOverlap(const TGIS_Extent3D& e1, const TGIS_Extent3D& e2) {
  return e2.XMax >= e1.XMin && e1.XMax >= e2.XMin && e2.YMax >= e1.YMin && e1.YMax >= e2.YMin &&
         e2.ZMax >= e1.ZMin && e1.ZMax >= e2.ZMin;
}
constexpr bool GisIsExtentInside(const TGIS_Extent& inner, const TGIS_Extent& outer) {
  return inner.XMin >= outer.XMin && outer.XMax >= inner.XMax && inner.YMin >= outer.YMin &&
         outer.YMax >= inner.YMax;
}
// Borders count as inside.
constexpr bool GisIsPointInsideExtent(const TGIS_Point& p, const TGIS_Extent& e) {
  return e.XMin <= p.X && p.X <= e.XMax && e.YMin <= p.Y && p.Y <= e.YMax;
}

// Combinations.

// An empty operand yields the other one (the second when both are empty).
TGIS_Extent GisExtentUnion(const TGIS_Extent& e1, const TGIS_Extent& e2);
// As the 2D union over X, Y and Z; an M bound that is NaN in one operand takes the other's.
TGIS_Extent3D GisExtent3DUnion(const TGIS_Extent3D& e1, const TGIS_Extent3D& e2);
// Extents that do not overlap give the all-zero extent, which is degenerate but not empty.
TGIS_Extent GisExtentIntersection(const TGIS_Extent& e1, const TGIS_Extent& e2);
// Extents that do not overlap give all eight bounds 0; an empty operand yields the other one; an M
// bound that is NaN in one operand takes the other's.
TGIS_Extent3D GisExtent3DIntersection(const TGIS_Extent3D& e1, const TGIS_Extent3D& e2);

// Measures.

// Also computed as such for inverted extents.
constexpr double GisExtentArea(const TGIS_Extent& e) {
  return (e.XMax - e.XMin) * (e.YMax - e.YMin);
}
constexpr TGIS_Point GisExtentCenter(const TGIS_Extent& e) {
  return {e.XMin + (e.XMax - e.XMin) / 2, e.YMin + (e.YMax - e.YMin) / 2};
}
constexpr double GisMinValue(double a, double b) { return a < b ? a : b; }

inline double GisPointDistance(const TGIS_Point& a, const TGIS_Point& b) {
  return std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y));
}
// M is ignored.
inline double GisPoint3DDistance(const TGIS_Point3D& a, const TGIS_Point3D& b) {
  return std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y) +
                   (a.Z - b.Z) * (a.Z - b.Z));
}

double GisPointToSegmentDistance(const TGIS_Point& a, const TGIS_Point& b, const TGIS_Point& p);
// On X and Y only. Beyond an end of the segment the end distance grows by a ten-thousandth per
// segment length that the foot of P lies beyond it, so a hit on the segment itself scores better.
double GisPoint3DToSegmentDistanceEx(const TGIS_Point3D& a, const TGIS_Point3D& b,
                                     const TGIS_Point3D& p);
// The smallest of the four end-to-segment distances; crossing segments give that, not 0.
double GisSegmentToSegmentDistance(const TGIS_Point& a, const TGIS_Point& b, const TGIS_Point& c,
                                   const TGIS_Point& d);
// Outside the segment, the nearer end; B on a tie.
TGIS_Point GisNearestPointOnSegment(const TGIS_Point& a, const TGIS_Point& b, const TGIS_Point& p);
// On X and Y only; the result has Z = 0 and M = 0.
TGIS_Point3D GisNearestPointOnSegment3D(const TGIS_Point3D& a, const TGIS_Point3D& b,
                                        const TGIS_Point3D& p);

// Arithmetic.

constexpr TGIS_Point GisPointSubtract(const TGIS_Point& a, const TGIS_Point& b) {
  return {a.X - b.X, a.Y - b.Y};
}
constexpr TGIS_Point GisPointAdd(const TGIS_Point& a, const TGIS_Point& b) {
  return {a.X + b.X, a.Y + b.Y};
}
constexpr TGIS_Point3D GisPoint3DSubtract(const TGIS_Point3D& a, const TGIS_Point3D& b) {
  return {a.X - b.X, a.Y - b.Y, a.Z - b.Z, a.M - b.M};
}
constexpr TGIS_Point3D GisPoint3DAdd(const TGIS_Point3D& a, const TGIS_Point3D& b) {
  return {a.X + b.X, a.Y + b.Y, a.Z + b.Z, a.M + b.M};
}
constexpr TGIS_Point GisInterpolatePoint(const TGIS_Point& a, const TGIS_Point& b, double t) {
  return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
}
// M is A's M.
constexpr TGIS_Point3D GisInterpolatePoint3D(const TGIS_Point3D& a, const TGIS_Point3D& b,
                                             double t) {
  return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t, a.Z + (b.Z - a.Z) * t, a.M};
}
