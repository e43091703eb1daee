#include "crs/cs_polygon.h"

namespace crs {

void CloseRings(CsPolygon& _polygon) {
  for (std::vector<TGIS_Point>& ring : _polygon.Parts) {
    if (!ring.empty() && !GisPointsEqual(ring.front(), ring.back())) ring.push_back(ring.front());
  }
}

}  // namespace crs
