#pragma once

#include <span>

#include "drawing/vcl_types.h"

class TGIS_SymbolAbstract;
namespace styling {
class SymbolViewer;
}

// Draws a prepared symbol along the first `_count` device points: a dash pattern cut into
// pieces alternately in the first colour and the viewer's background colour, a line program run
// along the line, and any other symbol repeated at its extent plus its gap, turned with the
// line. Nothing happens for a count of 0 or less. Keeps no state between calls, so calls on
// different symbols may run on several threads.
void GisDrawLineSymbol(const styling::SymbolViewer& _viewer, TGIS_SymbolAbstract& _symbol,
                       std::span<const TPoint> _points, int _count);

// Where the circle of centre `_c` and radius `_r` crosses the segment `_a`-`_b`: the number of
// crossings that lie on the segment (0, 1 or 2), the one with the smaller x (smaller y on a
// vertical line) first. 0 when the first crossing is the centre or the segment has no length.
int CircleSegmentIntersection(const TPoint& _a, const TPoint& _b, const TPoint& _c, double _r,
                              TPoint& _first, TPoint& _second);
