#include "geometry/wkt_ring_groups.h"

#include <set>
#include <utility>

#include "shapes/geometry_routines.h"
#include "shapes/shape.h"

namespace geometry {
namespace {

using Corner = std::pair<double, double>;

std::set<Corner> CornersOf(const TGIS_Shape& _polygon, int _part) {
  std::set<Corner> corners;
  for (int pos = 0; pos < _polygon.GetPartSize(_part); ++pos) {
    const TGIS_Point p = _polygon.GetPoint(_part, pos);
    corners.insert({p.X, p.Y});
  }
  return corners;
}

// Whether the ring lies inside the outer ring, judged at its first vertex that is no corner of
// the outer ring: a ring touching the outer one at a corner (a separate polygon meeting it
// there, as overlays make them) is inside or outside by its other points. A ring all of whose
// vertices are corners of the outer one is judged at the middle of its first edge.
bool InsideOuter(const TGIS_Shape& _polygon, int _part, int _outer,
                 const std::set<Corner>& _outerCorners) {
  const int size = _polygon.GetPartSize(_part);
  for (int pos = 0; pos < size; ++pos) {
    const TGIS_Point p = _polygon.GetPoint(_part, pos);
    if (!_outerCorners.contains({p.X, p.Y}))
      return GisIsPointInsidePolygonPart(p, &_polygon, _outer);
  }
  const TGIS_Point a = _polygon.GetPoint(_part, 0);
  const TGIS_Point b = _polygon.GetPoint(_part, size > 1 ? 1 : 0);
  return GisIsPointInsidePolygonPart({(a.X + b.X) / 2, (a.Y + b.Y) / 2}, &_polygon, _outer);
}

}  // namespace

std::vector<std::vector<int>> GroupPolygonRings(const TGIS_Shape& _polygon) {
  std::vector<std::vector<int>> groups;
  std::set<Corner> outerCorners;
  for (int part = 0; part < _polygon.GetNumParts(); ++part) {
    if (_polygon.GetPartSize(part) == 0) continue;
    const bool hole =
        !groups.empty() && InsideOuter(_polygon, part, groups.back().front(), outerCorners);
    if (hole) {
      groups.back().push_back(part);
    } else {
      groups.push_back({part});
      outerCorners = CornersOf(_polygon, part);
    }
  }
  return groups;
}

}  // namespace geometry
