#pragma once

#include <span>

#include "drawing/vcl_types.h"

// Integer screen geometry for placing a label along a line part: pixels, y down. Rounding is to
// the nearest with halves to even. Distances are computed in 64 bits, so parts far off screen
// (beyond 46,000 pixels) do not overflow.
namespace arc_label {

// The deviation given to a vertex that does not lie beside a chord.
inline constexpr int kFarMark = 16777215;

int PointDistance(TPoint a, TPoint b);
// The point at distance `d` from `a` towards `b`.
TPoint PointAlong(TPoint a, TPoint b, int d);
// Signed distance of `c` from the line a-b when it lies beside the segment, else kFarMark.
int SegmentDeviation(TPoint a, TPoint b, TPoint c);
// Moves both points by `d` to the left of the direction from `a` to `b` (up for a rightward
// direction).
void ShiftPair(TPoint& a, TPoint& b, int d);
// The angle (radians, clockwise on screen) turning the x axis onto the direction p1 -> p2.
double TextAngle(TPoint p1, TPoint p2);

long long PartLength(std::span<const TPoint> points);
// The first segment at which the running length exceeds `a`; -1 when the part is not longer.
int SegmentAt(std::span<const TPoint> points, long long a);
// From vertex `i`, the first later vertex at least `w` away in a straight line, looked for no
// further than a path of `maxLen`: the largest deviation of the vertices up to it from the
// chord (p1, p2 set), or -1 when there is none.
int FindChord(std::span<const TPoint> points, int i, int w, long long maxLen, TPoint& p1,
              TPoint& p2);

}  // namespace arc_label
