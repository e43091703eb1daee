/*
 * Measures line parts and finds chords on them for label placement. PartLength and SegmentAt add
 * up the same rounded distances, so an offset below the part's length always finds a segment.
 * FindChord then tests a stretch from a vertex with PointDistance and SegmentDeviation, while
 * PointAlong, ShiftPair and TextAngle position and turn the result.
 */
#include "drawing/arc_label_geometry.h"

#include <cmath>
#include <cstdlib>

namespace arc_label {

namespace {

// nearbyint follows the current floating-point rounding mode; the default one sends 2.5 to 2 and
// 3.5 to 4.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

double Length(TPoint a, TPoint b) {
  const double dx = static_cast<double>(a.X) - b.X;
  const double dy = static_cast<double>(a.Y) - b.Y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

int PointDistance(TPoint a, TPoint b) {
  if (a == b) return 0;
  const long long dx = static_cast<long long>(a.X) - b.X;
  const long long dy = static_cast<long long>(a.Y) - b.Y;
  return RoundHalfEven(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

TPoint PointAlong(TPoint a, TPoint b, int d) {
  // Coincident points give no direction, and the division by l below would be 0 / 0.
  if (a == b) return a;
  const double l = Length(a, b);
  // The sign of d survives: from (0,0) towards (30,40), d = 10 gives (6,8) and d = -10 gives
  // (-6,-8), behind a. Label centring relies on this.
  const int fx = RoundHalfEven(std::abs(static_cast<double>(a.X) - b.X) / l * d);
  const int fy = RoundHalfEven(std::abs(static_cast<double>(a.Y) - b.Y) / l * d);
  return TPoint{b.X < a.X ? a.X - fx : a.X + fx, b.Y < a.Y ? a.Y - fy : a.Y + fy};
}

int SegmentDeviation(TPoint a, TPoint b, TPoint c) {
  if (a == b) return PointDistance(a, c);
  const double ux = static_cast<double>(b.X) - a.X;
  const double uy = static_cast<double>(b.Y) - a.Y;
  const double l2 = ux * ux + uy * uy;
  const double t =
      ((static_cast<double>(c.X) - a.X) * ux + (static_cast<double>(c.Y) - a.Y) * uy) / l2;
  // The ends themselves, t = 0 and t = 1, count as beside the segment, so a chord's own end points
  // deviate by 0.
  if (t < 0 || t > 1) return kFarMark;
  return RoundHalfEven(
      ((static_cast<double>(a.X) - c.X) * uy - (static_cast<double>(a.Y) - c.Y) * ux) /
      std::sqrt(l2));
}

void ShiftPair(TPoint& a, TPoint& b, int d) {
  // The angle is taken from the y axis, hence x before y. For (0,0) to (10,0) and d = 5, phi is
  // -pi/2, dx 0 and dy 5, so both points move up by 5.
  const float phi = std::atan2(static_cast<float>(a.X - b.X), static_cast<float>(a.Y - b.Y));
  const int dx = RoundHalfEven(std::cos(phi) * static_cast<float>(d));
  const int dy = RoundHalfEven(-std::sin(phi) * static_cast<float>(d));
  a.X -= dx;
  b.X -= dx;
  a.Y -= dy;
  b.Y -= dy;
}

double TextAngle(TPoint p1, TPoint p2) {
  // 0.0 - x turns a negative zero into zero: a level text is not turned.
  return 0.0 - std::atan2(static_cast<float>(p1.Y - p2.Y), static_cast<float>(p2.X - p1.X));
}

long long PartLength(std::span<const TPoint> points) {
  long long sum = 0;
  for (std::size_t k = 1; k < points.size(); ++k) sum += PointDistance(points[k - 1], points[k]);
  return sum;
}

int SegmentAt(std::span<const TPoint> points, long long a) {
  long long sum = 0;
  for (std::size_t k = 1; k < points.size(); ++k) {
    sum += PointDistance(points[k - 1], points[k]);
    // The strict comparison skips repeated leading points when a is 0.
    if (sum > a) return static_cast<int>(k - 1);
  }
  return -1;
}

int FindChord(std::span<const TPoint> points, int i, int w, long long maxLen, TPoint& p1,
              TPoint& p2) {
  const int count = static_cast<int>(points.size());
  if (i < 0 || i >= count) return -1;
  const TPoint a = points[static_cast<std::size_t>(i)];
  TPoint prev = a;
  long long path = 0;
  int j = -1;
  for (int e = i + 1; e < count; ++e) {
    const TPoint b = points[static_cast<std::size_t>(e)];
    if (PointDistance(a, b) >= w) {
      j = e;
      break;
    }
    path += PointDistance(prev, b);
    // Only vertices still nearer than w use up maxLen; the segment that reaches the chord's end is
    // not counted.
    if (path > maxLen) return -1;
    prev = b;
  }
  if (j < 0) return -1;
  const TPoint b = points[static_cast<std::size_t>(j)];
  int deviation = 0;
  for (int k = i; k <= j; ++k) {
    deviation =
        std::max(deviation, std::abs(SegmentDeviation(a, b, points[static_cast<std::size_t>(k)])));
  }
  p1 = a;
  p2 = b;
  return deviation;
}

}  // namespace arc_label
