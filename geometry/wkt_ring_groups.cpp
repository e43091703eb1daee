#include "geometry/wkt_ring_groups.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <span>
#include <utility>

#include "foundation/orientation.h"
#include "geometry/box_grid.h"
#include "geometry/edge_bands.h"
#include "geometry/kept_blocks.h"
#include "geometry/segment_index.h"
#include "shapes/geometry_routines.h"
#include "shapes/shape.h"

namespace geometry {
namespace {

using Corner = std::pair<double, double>;

// Rings of more vertices than this are asked through bands of their edges: a large outer ring
// with thousands of holes (an overlay of scribbles) was read whole for every hole.
constexpr std::size_t kBandedFrom = 64;
// Polygons of more rings than this find the rings a ring may lie in through an index of the
// rings' boxes instead of asking every ring placed before it.
constexpr int kIndexedFrom = 32;
// Rings of fewer vertices than this are read through for a corner; larger ones have their
// corners sorted once, when first asked.
constexpr std::size_t kSortedFrom = 16;
// Past this many boxes read in the mean by a point, more than the index reads, the rings' boxes
// are found through the index instead of the grid.
constexpr double kMostCrowding = 32;

// Corners in X, then Y order, equal where their coordinates compare equal (so -0 is 0); a
// coordinate that is not a number sorts last, all such alike, so that the order stays strict.
bool CornerBefore(const Corner& _a, const Corner& _b) {
  const auto before = [](double _x, double _y) {
    return _x < _y || (std::isnan(_y) && !std::isnan(_x));
  };
  return before(_a.first, _b.first) ||
         (!before(_b.first, _a.first) && before(_a.second, _b.second));
}

// Whether two coordinates are one to CornerBefore: equal, or both not a number.
bool SameCornerCoordinate(double _a, double _b) {
  return _a == _b || (std::isnan(_a) && std::isnan(_b));
}

// The polygon's rings read once, all points in one array, with their boxes; and what the inside
// test needs of a ring asked about as the other ring, built when it is first asked: its sorted
// corners (of all rings in one array) and, for a large ring, the bands of its edges. Results of
// hundreds of thousands of small rings are mostly asked about a few rings each.
class RingsToGroup {
 public:
  explicit RingsToGroup(const TGIS_Shape& _polygon);

  int Count() const { return static_cast<int>(boxes.size()); }
  std::size_t Size(int _ring) const { return starts[Slot(_ring) + 1] - starts[Slot(_ring)]; }
  const TGIS_Point& First(int _ring) const { return points[starts[Slot(_ring)]]; }

  const TGIS_Extent& Box(int _ring) const { return boxes[Slot(_ring)]; }
  // Every ring's box, by ring; an empty one for a ring of no points.
  std::span<const TGIS_Extent> Boxes() const { return boxes; }
  // Whether the ring has points and a box of finite bounds, which a grid or an index can file.
  bool Bounded(int _ring) const {
    const TGIS_Extent& box = Box(_ring);
    return Size(_ring) > 0 && std::isfinite(box.XMin) && std::isfinite(box.YMin) &&
           std::isfinite(box.XMax) && std::isfinite(box.YMax);
  }

  // Whether the ring lies inside the other, judged at its first vertex off the other's boundary:
  // a ring touching the other at a corner or along an edge (a hole touching its outer ring, a
  // separate polygon meeting it there, as overlays make them) is inside or outside by its other
  // points. A ring all of whose vertices lie on the other's boundary is judged at the middle of
  // its first edge off it. Only a ring whose first vertex lies in the other's box can lie inside
  // it.
  bool Inside(int _ring, int _other);

 private:
  static std::size_t Slot(int _ring) { return static_cast<std::size_t>(_ring); }
  const TGIS_Point* PointsOf(int _ring) const { return points.data() + starts[Slot(_ring)]; }
  bool HasCorner(int _ring, const TGIS_Point& _p);
  // Where the point lies to the ring alone: on its boundary, else inside or outside by the
  // even-odd rule, as GisIsPointInsidePolygonPart tells them.
  foundation::RingLocation LocateInRing(const TGIS_Point& _p, int _ring);

  static constexpr std::size_t kUnsorted = std::numeric_limits<std::size_t>::max();

  const TGIS_Shape& polygon;
  // A polygon whose extent is a single point has every point of the plain inside test judged
  // by that point.
  bool onePoint = false;
  KeptVector<TGIS_Point> points;
  // Ring k's points from starts[k] to starts[k + 1].
  KeptVector<std::size_t> starts;
  KeptVector<TGIS_Extent> boxes;
  // The sorted corners of the rings asked so far, ring k's from sortedFrom[k] (kUnsorted until
  // asked).
  KeptVector<Corner> sortedCorners;
  KeptVector<std::size_t> sortedFrom;
  KeptVector<std::unique_ptr<EdgeBands>> bands;
};

RingsToGroup::RingsToGroup(const TGIS_Shape& _polygon) : polygon(_polygon) {
  const TGIS_Extent all = _polygon.Extent();
  onePoint = all.XMin == all.XMax && all.YMin == all.YMax;
  const int parts = _polygon.GetNumParts();
  std::size_t total = 0;
  for (int part = 0; part < parts; ++part)
    total += static_cast<std::size_t>(std::max(_polygon.GetPartSize(part), 0));
  points.reserve(total);
  starts.reserve(static_cast<std::size_t>(parts) + 1);
  boxes.reserve(static_cast<std::size_t>(parts));
  starts.push_back(0);
  for (int part = 0; part < parts; ++part) {
    const int size = _polygon.GetPartSize(part);
    const std::size_t from = points.size();
    bool ringFinite = true;
    TGIS_Extent box = GisMakeEmptyExtent();
    for (int pos = 0; pos < size; ++pos) {
      const TGIS_Point p = _polygon.GetPoint(part, pos);
      points.push_back(p);
      ringFinite = ringFinite && std::isfinite(p.X) && std::isfinite(p.Y);
      box = pos == 0 ? TGIS_Extent{p.X, p.Y, p.X, p.Y}
                     : TGIS_Extent{std::min(box.XMin, p.X), std::min(box.YMin, p.Y),
                                   std::max(box.XMax, p.X), std::max(box.YMax, p.Y)};
    }
    // Where a coordinate is not finite the box is the union of the points' boxes as extents
    // unite, which treats a coordinate that is not a number its own way.
    if (!ringFinite) {
      box = GisMakeEmptyExtent();
      for (std::size_t k = from; k < points.size(); ++k)
        box = GisExtentUnion(box, {points[k].X, points[k].Y, points[k].X, points[k].Y});
    }
    boxes.push_back(box);
    starts.push_back(points.size());
  }
  sortedFrom.assign(static_cast<std::size_t>(parts), kUnsorted);
  bands.resize(static_cast<std::size_t>(parts));
}

bool RingsToGroup::HasCorner(int _ring, const TGIS_Point& _p) {
  const std::size_t size = Size(_ring);
  const TGIS_Point* ring = PointsOf(_ring);
  if (size < kSortedFrom)
    return std::any_of(ring, ring + size, [&](const TGIS_Point& _corner) {
      return SameCornerCoordinate(_corner.X, _p.X) && SameCornerCoordinate(_corner.Y, _p.Y);
    });
  std::size_t& from = sortedFrom[Slot(_ring)];
  if (from == kUnsorted) {
    from = sortedCorners.size();
    for (std::size_t pos = 0; pos < size; ++pos)
      sortedCorners.emplace_back(ring[pos].X, ring[pos].Y);
    std::sort(sortedCorners.begin() + static_cast<std::ptrdiff_t>(from), sortedCorners.end(),
              CornerBefore);
  }
  const auto first = sortedCorners.begin() + static_cast<std::ptrdiff_t>(from);
  return std::binary_search(first, first + static_cast<std::ptrdiff_t>(size), Corner{_p.X, _p.Y},
                            CornerBefore);
}

foundation::RingLocation RingsToGroup::LocateInRing(const TGIS_Point& _p, int _ring) {
  using foundation::RingLocation;
  if (onePoint)
    return GisIsPointInsidePolygonPart(_p, &polygon, _ring) ? RingLocation::kInterior
                                                            : RingLocation::kExterior;
  const std::size_t size = Size(_ring);
  const TGIS_Point* ring = PointsOf(_ring);
  // Bands are laid over finite bounds only.
  if (size <= kBandedFrom || !Bounded(_ring))
    return foundation::LocateInRing(_p, size, [ring](std::size_t _pos) { return ring[_pos]; });
  std::unique_ptr<EdgeBands>& edges = bands[Slot(_ring)];
  if (!edges) edges = std::make_unique<EdgeBands>(std::vector<TGIS_Point>(ring, ring + size));
  const bool onEdge =
      edges->AnyEdgeNear(_p, 0, [&](std::size_t, const TGIS_Point& _a, const TGIS_Point& _b) {
        return std::min(_a.X, _b.X) <= _p.X && _p.X <= std::max(_a.X, _b.X) &&
               std::min(_a.Y, _b.Y) <= _p.Y && _p.Y <= std::max(_a.Y, _b.Y) &&
               foundation::OrientationIndex(_a, _b, _p) == 0;
      });
  if (onEdge) return RingLocation::kBoundary;
  return edges->CrossingsRightOf(_p) % 2 == 1 ? RingLocation::kInterior : RingLocation::kExterior;
}

bool RingsToGroup::Inside(int _ring, int _other) {
  using foundation::RingLocation;
  const TGIS_Extent& box = boxes[Slot(_other)];
  const std::size_t size = Size(_ring);
  const TGIS_Point* ring = PointsOf(_ring);
  for (std::size_t pos = 0; pos < size; ++pos) {
    // Outside the other's box a point is no corner of it, and outside it.
    if (!GisIsPointInsideExtent(ring[pos], box)) return false;
    if (HasCorner(_other, ring[pos])) continue;
    const RingLocation at = LocateInRing(ring[pos], _other);
    if (at != RingLocation::kBoundary) return at == RingLocation::kInterior;
  }
  // Every vertex on the other's boundary: the middles of the edges tell, the first that is off
  // it.
  for (std::size_t pos = 0; pos < size; ++pos) {
    const TGIS_Point a = ring[pos];
    const TGIS_Point b = ring[pos + 1 < size ? pos + 1 : 0];
    const TGIS_Point middle{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    if (!GisIsPointInsideExtent(middle, box)) return false;
    const RingLocation at = LocateInRing(middle, _other);
    if (at != RingLocation::kBoundary) return at == RingLocation::kInterior;
  }
  // A ring traced along the other's boundary (a repeated ring) lies in the one stored before
  // it, so that the two cancel out as the even-odd rule has it.
  return _other < _ring;
}

// The rings' boxes, each as the segment across it, in the segment index.
std::unique_ptr<SegmentIndex> RingBoxIndex(const RingsToGroup& _rings) {
  KeptVector<IndexedSegment> segments;
  segments.reserve(static_cast<std::size_t>(_rings.Count()));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int ring = 0; ring < _rings.Count(); ++ring) {
    const TGIS_Extent& box = _rings.Box(ring);
    // A ring the index cannot file stands as a segment of no number, which it never finds.
    if (!_rings.Bounded(ring))
      segments.push_back({{nan, nan}, {nan, nan}});
    else
      segments.push_back({{box.XMin, box.YMin}, {box.XMax, box.YMax}});
  }
  return std::make_unique<SegmentIndex>(std::move(segments), std::vector<std::size_t>{}, 1);
}

// The rings whose boxes hold a ring's first vertex, of all rings but itself (no other ring
// can hold it); in a polygon of many rings found through a grid or an index of the rings' boxes.
class HoldingBoxes {
 public:
  explicit HoldingBoxes(const RingsToGroup& _rings) : rings(_rings) {
    if (rings.Count() <= kIndexedFrom) return;
    grid = std::make_unique<BoxGrid>(rings.Boxes(), BoxGrid::WideBoxes::kFiled);
    if (grid->Complete() && grid->Crowding() <= kMostCrowding) {
      for (const std::size_t ring : grid->Aside()) aside.push_back(static_cast<int>(ring));
      return;
    }
    // Boxes clustered or spanning much of the grid: the index reads fewer.
    grid.reset();
    index = RingBoxIndex(rings);
    for (int ring = 0; ring < rings.Count(); ++ring)
      if (rings.Size(ring) > 0 && !rings.Bounded(ring)) aside.push_back(ring);
  }

  // The rings in ascending order.
  const std::vector<int>& Of(int _ring) {
    found.clear();
    const TGIS_Point& first = rings.First(_ring);
    const auto addHolding = [&](std::size_t _other) {
      const int other = static_cast<int>(_other);
      if (other != _ring && rings.Size(other) > 0) found.push_back(other);
      return true;
    };
    const auto add = [&](int _other) {
      if (GisIsPointInsideExtent(first, rings.Box(_other)))
        addHolding(static_cast<std::size_t>(_other));
    };
    if (!grid && !index) {
      for (int other = 0; other < rings.Count(); ++other) add(other);
      return found;
    }
    // No box of finite bounds holds a point that is not finite.
    if (std::isfinite(first.X) && std::isfinite(first.Y)) {
      const auto all = static_cast<std::size_t>(rings.Count());
      if (grid)
        grid->ForEachHolding(first, all, addHolding);
      else
        index->ForEachInBox(first.X, first.Y, first.X, first.Y, addHolding);
    }
    for (const int other : aside) add(other);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
  }

 private:
  const RingsToGroup& rings;
  std::unique_ptr<BoxGrid> grid;
  std::unique_ptr<SegmentIndex> index;
  // The rings with points that the grid or the index does not find, asked at every ring.
  std::vector<int> aside;
  std::vector<int> found;
};

}  // namespace

RingGroups GroupPolygonRings(const TGIS_Shape& _polygon) {
  RingsToGroup rings(_polygon);
  const auto count = static_cast<std::size_t>(rings.Count());
  // The rings each ring lies in, all in one array: ring k's from holderFrom[k] to
  // holderFrom[k + 1]. How many there are is the ring's depth: the even-odd rule fills what an
  // even depth encloses and leaves what an odd depth encloses, so an odd ring is a hole.
  KeptVector<int> holders;
  KeptVector<std::size_t> holderFrom;
  holderFrom.reserve(count + 1);
  holderFrom.push_back(0);
  {
    HoldingBoxes boxes(rings);
    for (int ring = 0; ring < rings.Count(); ++ring) {
      if (rings.Size(ring) > 0)
        for (const int other : boxes.Of(ring))
          if (rings.Inside(ring, other)) holders.push_back(other);
      holderFrom.push_back(holders.size());
    }
  }
  const auto depth = [&](std::size_t _ring) { return holderFrom[_ring + 1] - holderFrom[_ring]; };
  // A hole belongs to the deepest outer ring it lies in, the one right around it when rings do
  // not cross. Rings that cross one another can leave a ring of odd depth in no outer ring (two
  // rings each holding the other's first vertex): such a ring stands as an outer ring, so that
  // nothing it encloses is taken away from another polygon.
  constexpr int kOuter = -1;
  std::vector<int> outerOf(count, kOuter);
  for (std::size_t ring = 0; ring < count; ++ring) {
    if (depth(ring) % 2 == 0) continue;
    std::size_t best = 0;
    for (std::size_t k = holderFrom[ring]; k < holderFrom[ring + 1]; ++k) {
      const auto other = static_cast<std::size_t>(holders[k]);
      const std::size_t d = depth(other);
      if (d % 2 == 0 && d < depth(ring) && (outerOf[ring] == kOuter || d > best))
        outerOf[ring] = holders[k], best = d;
    }
  }
  // Each outer ring starts a group, in the order of the rings; its holes follow in theirs.
  std::vector<int> groupOf(count, -1);
  std::vector<std::size_t> sizes;
  for (std::size_t ring = 0; ring < count; ++ring)
    if (rings.Size(static_cast<int>(ring)) > 0 && outerOf[ring] == kOuter) {
      groupOf[ring] = static_cast<int>(sizes.size());
      sizes.push_back(1);
    }
  for (std::size_t ring = 0; ring < count; ++ring)
    if (outerOf[ring] != kOuter) {
      groupOf[ring] = groupOf[static_cast<std::size_t>(outerOf[ring])];
      ++sizes[static_cast<std::size_t>(groupOf[ring])];
    }
  std::vector<std::size_t> starts(sizes.size() + 1, 0);
  for (std::size_t group = 0; group < sizes.size(); ++group)
    starts[group + 1] = starts[group] + sizes[group];
  std::vector<int> members(starts.back());
  std::vector<std::size_t> filled(starts.begin(), starts.end() - 1);
  for (std::size_t ring = 0; ring < count; ++ring)
    if (outerOf[ring] == kOuter && groupOf[ring] >= 0)
      members[filled[static_cast<std::size_t>(groupOf[ring])]++] = static_cast<int>(ring);
  for (std::size_t ring = 0; ring < count; ++ring)
    if (outerOf[ring] != kOuter)
      members[filled[static_cast<std::size_t>(groupOf[ring])]++] = static_cast<int>(ring);
  return RingGroups(std::move(members), std::move(starts));
}

std::vector<int> PolygonOuterRings(const TGIS_Shape& _polygon) {
  std::vector<int> outer(static_cast<std::size_t>(std::max(_polygon.GetNumParts(), 0)), -1);
  const RingGroups groups = GroupPolygonRings(_polygon);
  for (std::size_t group = 0; group < groups.size(); ++group)
    for (const int ring : groups[group]) outer[static_cast<std::size_t>(ring)] = groups[group][0];
  return outer;
}

}  // namespace geometry
