#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "shapes/record_blocks.h"

class TGIS_Shape;
namespace shapes {
class ShapeLayer;
}

// Reads OGC well-known binary, in the plain form, the ISO form (codes raised by 1000 Z, 2000 M,
// 3000 ZM) and the extended form (Z, M and SRID flags in the type word; the SRID is dropped),
// either byte order, into a new shape owned by the caller: points, multipoints, lines (one part
// per line), polygons (one part per ring of every polygon, each first ring stored clockwise and
// every other ring counter-clockwise) and collections as complex shapes whose members keep their
// own dimensions. Every shape made gets the construction arguments `_source` .. `_layer` and the
// dimension of its type code. A point with nothing after its header, or with X and Y both NaN,
// is an empty point. Every count is checked against the bytes left before anything is made, so
// a truncated or over-long array, an unknown type code, collections nested deeper than 64
// levels or an infinite or NaN coordinate (but a NaN measure) raise "0139 Parse error at position
// %d ..." with the byte offset reached.
std::unique_ptr<TGIS_Shape> GisCreateShapeFromWKB(std::span<const std::uint8_t> _wkb,
                                                  const TGIS_Shape* _source,
                                                  const shapes::RecordBlocks& _ptr, bool _mapped,
                                                  int _uid, shapes::ShapeLayer* _layer);
// The same reader.
std::unique_ptr<TGIS_Shape> GisCreateShapeFromEWKB(std::span<const std::uint8_t> _ewkb,
                                                   const TGIS_Shape* _source,
                                                   const shapes::RecordBlocks& _ptr, bool _mapped,
                                                   int _uid, shapes::ShapeLayer* _layer);
