#include "geometry/wkt_ring_groups.h"

#include "shapes/geometry_routines.h"
#include "shapes/shape.h"

namespace geometry {

std::vector<std::vector<int>> GroupPolygonRings(const TGIS_Shape& _polygon) {
  std::vector<std::vector<int>> groups;
  for (int part = 0; part < _polygon.GetNumParts(); ++part) {
    if (_polygon.GetPartSize(part) == 0) continue;
    const bool hole = !groups.empty() &&
                      GisIsPointInsidePolygonPart(_polygon.GetPoint(part, 0), &_polygon,
                                                  groups.back().front());
    if (hole) groups.back().push_back(part);
    else groups.push_back({part});
  }
  return groups;
}

}  // namespace geometry
