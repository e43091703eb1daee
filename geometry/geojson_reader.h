#pragma once

#include <memory>
#include <string_view>

#include "shapes/record_blocks.h"

class TGIS_Shape;
namespace shapes {
class ShapeLayer;
}

// Reads a GeoJSON geometry object (the seven geometry types; members other than "type",
// "coordinates" and "geometries" are ignored) into a new shape owned by the caller: points,
// multipoints, lines (MultiLineString one part per line), polygons (every ring of a
// MultiPolygon one part, in order) and collections as complex shapes. Every shape made gets the
// construction arguments `_source` .. `_layer`; its dimension comes from the count of numbers in
// its first position (2 XY, 3 XYZ, 4 XYZM, otherwise unknown; a collection has none of its own),
// and its numbers are stored as read. An empty position list is the empty shape of its type, as
// OGR reads it: a point whose "coordinates" are [], null or nulls alone is an empty point. An
// empty position inside a list is skipped; a position of one number, or with X or Y null,
// raises "0143".
// Null for an empty text, a root that is no object, a missing "type", or missing or ill-shaped
// "coordinates". The JSON reader's faults raise "0139"; a "type" that names no geometry raises
// "0143 Unsupported JSON type" with the name as reference string.
std::unique_ptr<TGIS_Shape> GisCreateShapeFromJSON(std::string_view _json,
                                                   const TGIS_Shape* _source,
                                                   const shapes::RecordBlocks& _ptr, bool _mapped,
                                                   int _uid, shapes::ShapeLayer* _layer);
