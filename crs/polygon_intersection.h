#pragma once

// The clipping of one polygon by another that the extent conversions and the validity areas
// need. The overlay belongs to the geometry engine, a layer above this one: it installs its
// intersection here once at start-up. Until it does, the conversions that would clip fall back on
// converting the outline's vertices one by one.

#include <functional>
#include <memory>
#include <optional>

#include "crs/cs_polygon.h"

namespace crs {

// The common part of two polygons, or nullopt when they have none. Neither operand changes.
using PolygonIntersection =
    std::function<std::optional<CsPolygon>(const CsPolygon&, const CsPolygon&)>;

// Installs (or, with an empty function, removes) the intersection used by every coordinate
// system. Safe to call from any thread; calls already running keep the one they started with.
void InstallPolygonIntersection(PolygonIntersection _intersection);

// The installed intersection, or nullptr when none is.
std::shared_ptr<const PolygonIntersection> InstalledPolygonIntersection();

}  // namespace crs
