#pragma once

#include <span>
#include <vector>

#include "foundation/point.h"

namespace geometry {

// Curves of the interchange forms (well-known text's CIRCULARSTRING and COMPOUNDCURVE, GML's
// ArcString, Curve segments and CompositeCurve) as points, one rule for every form: the same
// curve reads as the same points whichever form carries it.

// A circular string of arcs of three points sharing their ends, each arc as its first point, the
// points at every 1/32 of a quarter turn between, and its last point (the joints of consecutive
// arcs appear twice). Z and M run linearly with the angle from an arc's first point to its
// middle one and on to its last. An arc without a circle, or with one too large for its points
// to be finite, is its three points as they stand. `_controls` holds an odd count of three or
// more.
std::vector<TGIS_Point3D> StrokeCircularString(std::span<const TGIS_Point3D> _controls);

// Whether a count of control points makes a circular string: odd, three or more.
bool IsCircularStringCount(std::size_t _count);

// Appends a piece of a compound curve to the points read so far: a piece continues the curve
// when it starts where the curve ends (within 1e-14 of the start's size in X, Y and Z), and is
// then taken to start there exactly, its first point standing a second time. False, with the
// curve unchanged, for a piece that does not join: the interchange peers refuse such a curve,
// and no segment the text does not have may bridge the gap.
bool AppendCurvePiece(std::vector<TGIS_Point3D>& _curve, std::vector<TGIS_Point3D> _piece);

}  // namespace geometry
