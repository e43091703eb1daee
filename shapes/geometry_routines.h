#pragma once

#include "foundation/point.h"

class TGIS_Shape;

// Free geometry routines that the shapes and other subsystems share. The point-in-extent test
// lives with the extent itself (GisIsPointInsideExtent, foundation/point.h).

// Rounds a measure for display: the larger the value, the fewer decimals (5 below 1, none from
// 10000 up); values below 0.1 pass unchanged. Halves round to even.
double GisRoundMeasure(double _value);

// Even-odd test against every ring of a polygon shape, read by its lock rule.
bool GisIsPointInsidePolygon(const TGIS_Point& _ptg, const TGIS_Shape* _shape);
// The same against one ring, or all rings for a negative part; false for a part not in the shape.
bool GisIsPointInsidePolygonPart(const TGIS_Point& _ptg, const TGIS_Shape* _shape, int _part);

// A segment as (x1, y1, x2, y2).
struct TGIS_Line {
  double X1 = 0;
  double Y1 = 0;
  double X2 = 0;
  double Y2 = 0;
};

// True when the two segments share a point; parallel segments (collinear overlaps included)
// never do.
bool GisSegmentsIntersect(const TGIS_Line& _a, const TGIS_Line& _b);
// As above, and gives the point: the exact crossing rounded to the nearest doubles (see
// shapes/crossing_point.h); leaves it unchanged when the answer is false.
bool GisSegmentIntersection(const TGIS_Line& _a, const TGIS_Line& _b, TGIS_Point& _point);
// The same for two pieces of segments that earlier crossings cut (`_wholeA` and `_wholeB` the
// segments they were cut from; a piece never cut is its own whole). The pieces decide whether
// they cross; the point is the crossing of the whole segments, placed within both pieces' boxes,
// since a piece's cut ends are rounded and a point computed on the piece would carry their
// rounding into every later crossing along the segment. Where the whole segments' crossing lies
// farther from the pieces' own than `_reach` and than their cut ends' rounding can move it (an
// end moved after the cut), the pieces' own is given.
bool GisPieceIntersection(const TGIS_Line& _a, const TGIS_Line& _wholeA, const TGIS_Line& _b,
                          const TGIS_Line& _wholeB, double _reach, TGIS_Point& _point);
