#include "geometry/wkt_ring_groups.h"

#include <set>
#include <utility>

#include "shapes/geometry_routines.h"
#include "shapes/shape.h"

namespace geometry {
namespace {

using Corner = std::pair<double, double>;

// A ring's corners and box, kept while rings are tested against it.
struct RingCorners {
  std::set<Corner> corners;
  TGIS_Extent box = GisMakeEmptyExtent();
};

RingCorners CornersOf(const TGIS_Shape& _polygon, int _part) {
  RingCorners ring;
  for (int pos = 0; pos < _polygon.GetPartSize(_part); ++pos) {
    const TGIS_Point p = _polygon.GetPoint(_part, pos);
    ring.corners.insert({p.X, p.Y});
    ring.box = GisExtentUnion(ring.box, {p.X, p.Y, p.X, p.Y});
  }
  return ring;
}

// Whether the ring lies inside another one, judged at its first vertex that is no corner of the
// other: a ring touching the other at a corner (a separate polygon meeting it there, as overlays
// make them) is inside or outside by its other points. A ring all of whose vertices are corners
// of the other is judged at the middle of its first edge.
bool Inside(const TGIS_Shape& _polygon, int _part, int _other, const RingCorners& _ring) {
  const int size = _polygon.GetPartSize(_part);
  for (int pos = 0; pos < size; ++pos) {
    const TGIS_Point p = _polygon.GetPoint(_part, pos);
    if (!_ring.corners.contains({p.X, p.Y}))
      return GisIsPointInsideExtent(p, _ring.box) &&
             GisIsPointInsidePolygonPart(p, &_polygon, _other);
  }
  const TGIS_Point a = _polygon.GetPoint(_part, 0);
  const TGIS_Point b = _polygon.GetPoint(_part, size > 1 ? 1 : 0);
  const TGIS_Point middle{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
  return GisIsPointInsideExtent(middle, _ring.box) &&
         GisIsPointInsidePolygonPart(middle, &_polygon, _other);
}

}  // namespace

std::vector<std::vector<int>> GroupPolygonRings(const TGIS_Shape& _polygon) {
  std::vector<std::vector<int>> groups;
  // The corners of the current group's rings, in its order.
  std::vector<RingCorners> corners;
  for (int part = 0; part < _polygon.GetNumParts(); ++part) {
    if (_polygon.GetPartSize(part) == 0) continue;
    // A hole lies inside the outer ring and in none of its holes: a ring inside a hole is an
    // island, a polygon of its own.
    bool hole = !groups.empty() && Inside(_polygon, part, groups.back().front(), corners.front());
    for (std::size_t h = 1; hole && h < groups.back().size(); ++h)
      hole = !Inside(_polygon, part, groups.back()[h], corners[h]);
    if (hole) {
      groups.back().push_back(part);
    } else {
      groups.push_back({part});
      corners.clear();
    }
    // The last ring is tested against no other.
    if (part + 1 < _polygon.GetNumParts()) corners.push_back(CornersOf(_polygon, part));
  }
  return groups;
}

}  // namespace geometry
