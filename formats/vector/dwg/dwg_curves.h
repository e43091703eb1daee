#pragma once

#include <vector>

#include "formats/vector/dwg/dwg_types.h"

// The sampling of the drawing's curves, in the entity's own coordinates.

// The angles (radians) at which an arc from _start to _end, counter-clockwise, is drawn: the
// start, the whole degrees after it up to the end rounded (halves to even; the whole degree 0 is
// passed over when the sweep crosses it), then the end. Angles are first brought into 0..2 pi.
std::vector<double> DwgArcSweep(double _start, double _end);

// The points of a cubic B-spline through its knot spans, 25 per span: the first control point,
// the samples of the spans 3 .. n - 1, the last control point. A spline with fewer knots than
// its n control points need (n + 4) is drawn through its control points. Weights are not used.
std::vector<TDWG_4D> DwgSplinePoints(const std::vector<TDWG_4D>& _ctrl,
                                     const std::vector<double>& _knots);
