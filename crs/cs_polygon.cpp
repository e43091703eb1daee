/*
 * Traces rings of points: CloseRings repeats a ring's first point at its end, and PolygonContains
 * counts ray crossings.
 */
#include "crs/cs_polygon.h"

#include "foundation/orientation.h"

namespace crs {

void CloseRings(CsPolygon& _polygon) {
  for (std::vector<TGIS_Point>& ring : _polygon.Parts) {
    if (!ring.empty() && !GisPointsEqual(ring.front(), ring.back())) ring.push_back(ring.front());
  }
}

bool PolygonContains(const CsPolygon& _polygon, const TGIS_Point& _point) {
  bool inside = false;
  for (const std::vector<TGIS_Point>& ring : _polygon.Parts) {
    // An empty ring makes n - 1 wrap round, but the loop never runs.
    const std::size_t n = ring.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
      if (foundation::CrossesRayEast(ring[j], ring[i], _point)) inside = !inside;
  }
  return inside;
}

}  // namespace crs
