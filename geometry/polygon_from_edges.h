#pragma once

#include <memory>
#include <vector>

#include "shapes/record_blocks.h"

class TGIS_Shape;
class TGIS_ShapePolygon;
namespace shapes {
class ShapeLayer;
}

namespace geometry {

// Chains the first part of each edge end to end into the rings of a new polygon (built with the
// constructor arguments and the first edge's dimension): a ring begins with the first free edge
// and grows at its last point by the free edge end nearest to it within `_tolerance` (exactly
// equal ends at 0), reversing an edge that meets it with its last point, until it closes or no
// end is near; the polygon's own rules then close each ring. With `_repair` a default engine
// repairs the result. Null for no edges; the caller owns the result.
std::unique_ptr<TGIS_ShapePolygon> GisBuildPolygonFromEdges(
    const std::vector<TGIS_Shape*>& _edges, double _tolerance, const TGIS_Shape* _source,
    const shapes::RecordBlocks& _blocks, bool _mapped, int _uid, shapes::ShapeLayer* _layer,
    bool _repair);

// The polygon's BuildFromEdges as the shapes' operation hook: no source, not mapped, uid -1,
// the polygon's layer, repaired.
std::unique_ptr<TGIS_Shape> BuildPolygonFromEdgesHook(const std::vector<TGIS_Shape*>& _edges,
                                                      double _tolerance,
                                                      shapes::ShapeLayer* _layer);

}  // namespace geometry
