#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "shapes/record_blocks.h"

class TGIS_Shape;
namespace shapes {
class ShapeLayer;
}

// Reads a GeoMedia geometry blob into a new XYZ shape owned by the caller, made with the
// construction arguments `_source` .. `_layer`: a point (also an oriented or a text point), an
// arc (line, polyline, arc stroked from its radius, composite polyline), a polygon (polygon,
// boundary, rectangle, composite polygon), or for a collection the class its first known member
// decides, every further member a part of its own. A text point of format 1 or 2 read for a
// layer whose label text is empty (and which does not ignore shape styles) sets the labels of
// the layer's section: rotation, position, width and text. A blob with no
// point gives null. An unsupported kind at the top raises "0142 Unsupported GDO type" with the
// kind as its number; inside a collection it is skipped. Every length and count is checked
// against the bytes left before it is used, so a blob that points past its end (or past the
// element it is in), a negative length or count, a non-finite number or collections nested
// deeper than 64 levels raise "0139 Parse error at position %d ..." with the offset reached.
std::unique_ptr<TGIS_Shape> GisCreateShapeFromGDO(std::span<const std::uint8_t> _gdo,
                                                  const TGIS_Shape* _source,
                                                  const shapes::RecordBlocks& _ptr, bool _mapped,
                                                  int _uid, shapes::ShapeLayer* _layer);
