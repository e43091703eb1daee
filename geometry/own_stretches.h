#pragma once

// A line that runs back over a stretch of itself (out and back, or a turn back onto what it
// drew before) covers that stretch more than once. Overlays and relations of lines match
// stretches edge by edge against the other line, and the crossing search gives the other line's
// vertices to one run over the stretch only: every run must be cut at the same places as the
// others and as the other line, before the search. Likewise where a line meets itself inside a
// stretch it shares with the other line (its end on its own edge, or two of its edges crossing):
// the search cuts the other line there but has met the line's edge before, so the edge must be
// cut there beforehand.

#include <optional>

class T_Contour;
class TGIS_Topology;

namespace geometry {

// When either open contour has two edges running along each other (within `_near`), gives every
// edge of both the vertices of either contour that lie inside it where another edge runs along
// it, at the places of those vertices. Where a contour meets itself inside an edge that runs
// along the other contour there, that edge and every edge running along it there are cut at
// that place. Nothing changes when neither line runs over itself or meets itself in a shared
// stretch. The answer tells whether one did (then the caller joins the runs after the search);
// none when the lines would get more than 16 new vertices per edge and 65,536 more (many runs
// over one stretch): they are then left as they are and the caller gives up, as when the
// crossing search runs out of passes.
std::optional<bool> NodeStretchesRunTwice(T_Contour& _a, T_Contour& _b, double _near);

// After the crossing search on two contours cut by NodeStretchesRunTwice: every vertex of either
// that lies (within `_near`) where a ring of coincident vertices stands joins that ring, and
// rings standing at one place become one.
void JoinRunsAtCrossings(TGIS_Topology& _engine, T_Contour& _a, T_Contour& _b, double _near);

}  // namespace geometry
