#pragma once

#include <vector>

#include "foundation/point.h"

namespace geometry {

using SplitRing = std::vector<TGIS_Point>;

// One area of a polygon cut along lines: its outer ring clockwise (Y up) and its holes
// counter-clockwise, none of them repeating its first point.
struct SplitPiece {
  SplitRing Outer;
  std::vector<SplitRing> Holes;
};

// Cuts the area of `_rings` (even-odd, rings without the closing point) along `_cutters` (open
// chains; a closed one cuts out what it encloses). The rings and the stretches of the cutters
// inside the area are noded where they cross or pass within `_tolerance` of a vertex, stretches
// that close no face are dropped (dangling, or joining a hole to another ring), and the faces of
// that network that lie in the area are the pieces, their rings never touching themselves.
// Empty when the area is empty.
std::vector<SplitPiece> SplitAreaAlongLines(const std::vector<SplitRing>& _rings,
                                            const std::vector<SplitRing>& _cutters,
                                            double _tolerance);

// The point lies inside the piece or within `_tolerance` of one of its rings.
bool SplitPieceHolds(const SplitPiece& _piece, const TGIS_Point& _point, double _tolerance);

// Signed area of a ring, positive counter-clockwise with Y up.
double SplitRingArea(const SplitRing& _ring);

}  // namespace geometry
