#include "geometry/wkt_ring_groups.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "geometry/edge_bands.h"
#include "geometry/segment_index.h"
#include "shapes/geometry_routines.h"
#include "shapes/shape.h"

namespace geometry {
namespace {

using Corner = std::pair<double, double>;

// Rings of more vertices than this are asked through bands of their edges: a large outer ring
// with thousands of holes (an overlay of scribbles) was read whole for every hole.
constexpr int kBandedFrom = 64;
// Polygons of more rings than this find the holes a ring may lie in through an index of the
// rings' boxes instead of asking every hole of the group.
constexpr int kIndexedFrom = 32;

// Corners in X, then Y order, equal where their coordinates compare equal (so -0 is 0); a
// coordinate that is not a number sorts last, all such alike, so that the order stays strict.
bool CornerBefore(const Corner& _a, const Corner& _b) {
  const auto before = [](double _x, double _y) {
    return _x < _y || (std::isnan(_y) && !std::isnan(_x));
  };
  return before(_a.first, _b.first) ||
         (!before(_b.first, _a.first) && before(_a.second, _b.second));
}

// A ring's corners and box, kept while rings are tested against it, and its bands once it is
// large and asked.
struct RingCorners {
  std::vector<Corner> corners;  // sorted by CornerBefore
  TGIS_Extent box = GisMakeEmptyExtent();
  std::unique_ptr<EdgeBands> bands;

  bool HasCorner(const TGIS_Point& _p) const {
    return std::binary_search(corners.begin(), corners.end(), Corner{_p.X, _p.Y}, CornerBefore);
  }
};

RingCorners CornersOf(const TGIS_Shape& _polygon, int _part) {
  RingCorners ring;
  const int size = _polygon.GetPartSize(_part);
  ring.corners.reserve(static_cast<std::size_t>(size));
  for (int pos = 0; pos < size; ++pos) {
    const TGIS_Point p = _polygon.GetPoint(_part, pos);
    ring.corners.emplace_back(p.X, p.Y);
    ring.box = GisExtentUnion(ring.box, {p.X, p.Y, p.X, p.Y});
  }
  std::sort(ring.corners.begin(), ring.corners.end(), CornerBefore);
  return ring;
}

// The corners of the rings asked about, each gathered once: an overlay's result of thousands of
// small polygons beside a large one asks the large one's corners for every small one.
class RingCornersCache {
 public:
  explicit RingCornersCache(const TGIS_Shape& _polygon)
      : polygon(_polygon), rings(static_cast<std::size_t>(_polygon.GetNumParts())) {}
  RingCorners& Of(int _part) {
    std::unique_ptr<RingCorners>& ring = rings[static_cast<std::size_t>(_part)];
    if (!ring) ring = std::make_unique<RingCorners>(CornersOf(polygon, _part));
    return *ring;
  }

 private:
  const TGIS_Shape& polygon;
  std::vector<std::unique_ptr<RingCorners>> rings;
};

// The even-odd inside test of the point against the ring alone, as GisIsPointInsidePolygonPart
// makes it.
bool InsideRing(const TGIS_Point& _p, const TGIS_Shape& _polygon, int _other, RingCorners& _ring) {
  const TGIS_Extent all = _polygon.Extent();
  const int size = _polygon.GetPartSize(_other);
  if (size <= kBandedFrom || (all.XMin == all.XMax && all.YMin == all.YMax))
    return GisIsPointInsidePolygonPart(_p, &_polygon, _other);
  if (!_ring.bands) {
    std::vector<TGIS_Point> points;
    points.reserve(static_cast<std::size_t>(size));
    for (int pos = 0; pos < size; ++pos) points.push_back(_polygon.GetPoint(_other, pos));
    _ring.bands = std::make_unique<EdgeBands>(points);
  }
  return _ring.bands->CrossingsRightOf(_p) % 2 == 1;
}

// Whether the ring lies inside another one, judged at its first vertex that is no corner of the
// other: a ring touching the other at a corner (a separate polygon meeting it there, as overlays
// make them) is inside or outside by its other points. A ring all of whose vertices are corners
// of the other is judged at the middle of its first edge.
bool Inside(const TGIS_Shape& _polygon, int _part, int _other, RingCorners& _ring) {
  const int size = _polygon.GetPartSize(_part);
  for (int pos = 0; pos < size; ++pos) {
    const TGIS_Point p = _polygon.GetPoint(_part, pos);
    // Outside the other's box a point is no corner of it, and outside it.
    if (!GisIsPointInsideExtent(p, _ring.box)) return false;
    if (!_ring.HasCorner(p)) return InsideRing(p, _polygon, _other, _ring);
  }
  const TGIS_Point a = _polygon.GetPoint(_part, 0);
  const TGIS_Point b = _polygon.GetPoint(_part, size > 1 ? 1 : 0);
  const TGIS_Point middle{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
  return GisIsPointInsideExtent(middle, _ring.box) && InsideRing(middle, _polygon, _other, _ring);
}

// The rings' boxes, each as the segment across it: the segment index then finds the rings
// whose boxes meet a box. None where a coordinate is not finite, which no box orders.
std::unique_ptr<SegmentIndex> RingBoxes(const TGIS_Shape& _polygon) {
  KeptVector<IndexedSegment> boxes;
  boxes.reserve(static_cast<std::size_t>(_polygon.GetNumParts()));
  for (int part = 0; part < _polygon.GetNumParts(); ++part) {
    // An empty ring stands as a point at the origin: it is never a hole to be found.
    TGIS_Extent box{0, 0, 0, 0};
    for (int pos = 0; pos < _polygon.GetPartSize(part); ++pos) {
      const TGIS_Point p = _polygon.GetPoint(part, pos);
      if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return nullptr;
      box = pos == 0 ? TGIS_Extent{p.X, p.Y, p.X, p.Y} : GisExtentUnion(box, {p.X, p.Y, p.X, p.Y});
    }
    boxes.push_back({{box.XMin, box.YMin}, {box.XMax, box.YMax}});
  }
  return std::make_unique<SegmentIndex>(std::move(boxes), std::vector<std::size_t>{}, 1);
}

// Whether the ring lies inside the group's outer ring and in none of its holes.
bool HoleOfGroup(const TGIS_Shape& _polygon, int _part, const std::vector<int>& _group,
                 RingCornersCache& _cache) {
  if (!Inside(_polygon, _part, _group.front(), _cache.Of(_group.front()))) return false;
  for (std::size_t h = 1; h < _group.size(); ++h)
    if (Inside(_polygon, _part, _group[h], _cache.Of(_group[h]))) return false;
  return true;
}

// The last group before the current one of which the ring is a hole; -1 when none. With an
// index, only groups whose outer ring's box meets the ring's box are asked.
int EarlierGroupHolding(const TGIS_Shape& _polygon, int _part, const TGIS_Extent& _box,
                        const std::vector<std::vector<int>>& _groups, const SegmentIndex* _index,
                        const std::vector<int>& _groupOf, const std::vector<int>& _placeOf,
                        RingCornersCache& _cache) {
  const int current = static_cast<int>(_groups.size()) - 1;
  int found = -1;
  if (!_index) {
    for (int g = current - 1; g >= 0 && found < 0; --g)
      if (HoleOfGroup(_polygon, _part, _groups[static_cast<std::size_t>(g)], _cache)) found = g;
    return found;
  }
  _index->ForEachInBox(_box.XMin, _box.YMin, _box.XMax, _box.YMax, [&](std::size_t _other) {
    const int group = _groupOf[_other];
    if (group >= 0 && group < current && group > found && _placeOf[_other] == 0 &&
        HoleOfGroup(_polygon, _part, _groups[static_cast<std::size_t>(group)], _cache))
      found = group;
    return true;
  });
  return found;
}

}  // namespace

std::vector<std::vector<int>> GroupPolygonRings(const TGIS_Shape& _polygon) {
  const int parts = _polygon.GetNumParts();
  std::vector<std::vector<int>> groups;
  RingCornersCache corners(_polygon);
  std::unique_ptr<SegmentIndex> index;
  // Where a ring stands in its group, while that group is the current one.
  std::vector<int> groupOf;
  std::vector<int> placeOf;
  if (parts > kIndexedFrom) index = RingBoxes(_polygon);
  if (index) {
    groupOf.assign(static_cast<std::size_t>(parts), -1);
    placeOf.assign(static_cast<std::size_t>(parts), -1);
  }
  for (int part = 0; part < parts; ++part) {
    if (_polygon.GetPartSize(part) == 0) continue;
    const TGIS_Extent box = corners.Of(part).box;
    // A hole lies inside the outer ring and in none of its holes: a ring inside a hole is an
    // island, a polygon of its own.
    bool hole = !groups.empty() &&
                Inside(_polygon, part, groups.back().front(), corners.Of(groups.back().front()));
    if (hole && index) {
      const int group = static_cast<int>(groups.size()) - 1;
      index->ForEachInBox(box.XMin, box.YMin, box.XMax, box.YMax, [&](std::size_t _other) {
        const int other = static_cast<int>(_other);
        if (groupOf[_other] == group && placeOf[_other] > 0 && other < part)
          hole = !Inside(_polygon, part, other, corners.Of(other));
        return hole;
      });
    }
    for (std::size_t h = 1; hole && !index && h < groups.back().size(); ++h)
      hole = !Inside(_polygon, part, groups.back()[h], corners.Of(groups.back()[h]));
    // A hole stored after another polygon's rings belongs to the polygon it lies in: as a
    // polygon of its own it would fill the hole it stands for.
    const int earlier = hole ? -1 : EarlierGroupHolding(_polygon, part, box, groups, index.get(),
                                                        groupOf, placeOf, corners);
    if (earlier >= 0) {
      groups[static_cast<std::size_t>(earlier)].push_back(part);
      if (index) {
        groupOf[static_cast<std::size_t>(part)] = earlier;
        placeOf[static_cast<std::size_t>(part)] =
            static_cast<int>(groups[static_cast<std::size_t>(earlier)].size()) - 1;
      }
      continue;
    }
    if (hole) {
      groups.back().push_back(part);
    } else {
      groups.push_back({part});
    }
    if (index) {
      groupOf[static_cast<std::size_t>(part)] = static_cast<int>(groups.size()) - 1;
      placeOf[static_cast<std::size_t>(part)] = static_cast<int>(groups.back().size()) - 1;
    }
  }
  return groups;
}

}  // namespace geometry
