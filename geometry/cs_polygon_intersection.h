#pragma once

#include <optional>

#include "crs/cs_polygon.h"

namespace geometry {

// The common part of two coordinate-system polygons by the engine's polygon overlay: every ring
// of the result (all its pieces and their holes), closed; nullopt when nothing is common.
std::optional<crs::CsPolygon> IntersectCsPolygons(const crs::CsPolygon& _a,
                                                  const crs::CsPolygon& _b);

}  // namespace geometry
