#pragma once

#include <memory>
#include <string_view>

#include "shapes/record_blocks.h"

class TGIS_Shape;
namespace shapes {
class ShapeLayer;
}

// Reads OGC well-known text, and the extended form behind an optional "SRID=n;" prefix (the
// SRID is read and dropped: a shape carries none), into a new shape owned by the caller: points,
// multipoints, lines, polygons (every ring of a MULTIPOLYGON one part of one polygon shape, as
// written) and collections as complex shapes; the curves CIRCULARSTRING, COMPOUNDCURVE,
// CURVEPOLYGON, MULTICURVE and MULTISURFACE become straight segments, 32 per quarter turn.
// Every shape made gets the construction arguments `_source` .. `_layer`; a geometry without a
// dimension tag takes the dimension of its first point's number of values and keeps them.
// Null for an empty text. Any fault raises "0139 Parse error at position %d ..." with the
// 1-based position reached: a number that does not convert, a missing parenthesis, a text that
// ends early, an unknown keyword, collection members of different dimensions, nesting deeper
// than 64 levels, an infinite or NaN X, Y or Z.
std::unique_ptr<TGIS_Shape> GisCreateShapeFromEWKT(std::string_view _ewkt,
                                                   const TGIS_Shape* _source,
                                                   const shapes::RecordBlocks& _ptr, bool _mapped,
                                                   int _uid, shapes::ShapeLayer* _layer);
// The same reader.
std::unique_ptr<TGIS_Shape> GisCreateShapeFromWKT(std::string_view _wkt,
                                                  const TGIS_Shape* _source,
                                                  const shapes::RecordBlocks& _ptr, bool _mapped,
                                                  int _uid, shapes::ShapeLayer* _layer);
// A shape without layer and uid -1, or null for any text the reader refuses.
std::unique_ptr<TGIS_Shape> GisTryCreateShapeFromWKT(std::string_view _wkt);
