#pragma once

// A polygon made from finished rings at once: its stored geometry (box, counts, part starts,
// points) written in one pass and copied in by the polygon, rather than point by point through
// the editing calls.

#include <memory>
#include <vector>

#include "foundation/point.h"
#include "foundation/shared_types.h"
#include "geometry/kept_blocks.h"

class TGIS_ShapePolygon;

namespace geometry {

// A new polygon without a layer whose parts are the rings, each closed by its first point
// (rings given without it); Z and M are 0 where the dimension has them. Null without rings. The
// rings are held in plain vectors or in working arrays (KeptVector).
template <typename Ring>
std::unique_ptr<TGIS_ShapePolygon> PolygonOfRings(const std::vector<Ring>& _rings,
                                                  TGIS_DimensionType _dim);

extern template std::unique_ptr<TGIS_ShapePolygon> PolygonOfRings(
    const std::vector<std::vector<TGIS_Point>>&, TGIS_DimensionType);
extern template std::unique_ptr<TGIS_ShapePolygon> PolygonOfRings(
    const std::vector<KeptVector<TGIS_Point>>&, TGIS_DimensionType);

}  // namespace geometry
