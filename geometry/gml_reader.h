#pragma once

#include <memory>
#include <string_view>

#include "shapes/record_blocks.h"

class TGIS_Shape;
namespace shapes {
class ShapeLayer;
}

// Reads a GML 2 or GML 3 geometry fragment (the first element of the text; "gml:" prefixes need
// no declaration, elements match by local name) into a new shape owned by the caller. Curves
// become arcs, surfaces, solids and boxes polygons whose parts are every ring met in document
// order, point collections multipoints, and "MultiGeometry" or "GeometryCollection" complex
// shapes; an "Arc" or "Circle" is stroked at 45 segments per full turn (a "Circle" as the full
// circle through its three points), an "ArcString" as the well-known text reader strokes the
// same circular string, and the pieces of a "Curve", "CompositeCurve" or "Ring" are joined into
// one line as it joins a compound curve's (geometry/curve_pieces.h). The dimension follows the
// count of ordinates last read: 3 XYZ, 4 XYZM, otherwise XY. Every shape made gets the
// construction arguments `_source` .. `_layer`. Null when the first element is no geometry this
// reader knows. Malformed XML, a number that does not convert, an incomplete last coordinate
// group, curve pieces that do not join, an arc string of an even count or elements nested
// deeper than 64 levels raise "0144 Unsupported GML type" with the cause after a line break. No
// DTD or external entity is ever loaded.
std::unique_ptr<TGIS_Shape> GisCreateShapeFromGML(std::string_view _gml,
                                                  const TGIS_Shape* _source,
                                                  const shapes::RecordBlocks& _ptr, bool _mapped,
                                                  int _uid, shapes::ShapeLayer* _layer);
