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

  // Whether the ring lies inside the other, judged at its first vertex that is no corner of the
  // other: a ring touching the other at a corner (a separate polygon meeting it there, as
  // overlays make them) is inside or outside by its other points. A ring all of whose vertices
  // are corners of the other is judged at the middle of its first edge. Only a ring whose first
  // vertex lies in the other's box can lie inside it.
  bool Inside(int _ring, int _other);

 private:
  static std::size_t Slot(int _ring) { return static_cast<std::size_t>(_ring); }
  const TGIS_Point* PointsOf(int _ring) const { return points.data() + starts[Slot(_ring)]; }
  bool HasCorner(int _ring, const TGIS_Point& _p);
  // The even-odd inside test of the point against the ring alone, as
  // GisIsPointInsidePolygonPart makes it.
  bool InsideRing(const TGIS_Point& _p, int _ring);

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

bool RingsToGroup::InsideRing(const TGIS_Point& _p, int _ring) {
  if (onePoint) return GisIsPointInsidePolygonPart(_p, &polygon, _ring);
  const std::size_t size = Size(_ring);
  const TGIS_Point* ring = PointsOf(_ring);
  if (size <= kBandedFrom)
    return foundation::RingCrossingsEast(_p, size,
                                         [ring](std::size_t _pos) { return ring[_pos]; }) %
               2 ==
           1;
  std::unique_ptr<EdgeBands>& edges = bands[Slot(_ring)];
  if (!edges) edges = std::make_unique<EdgeBands>(std::vector<TGIS_Point>(ring, ring + size));
  return edges->CrossingsRightOf(_p) % 2 == 1;
}

bool RingsToGroup::Inside(int _ring, int _other) {
  const TGIS_Extent& box = boxes[Slot(_other)];
  const std::size_t size = Size(_ring);
  const TGIS_Point* ring = PointsOf(_ring);
  for (std::size_t pos = 0; pos < size; ++pos) {
    // Outside the other's box a point is no corner of it, and outside it.
    if (!GisIsPointInsideExtent(ring[pos], box)) return false;
    if (!HasCorner(_other, ring[pos])) return InsideRing(ring[pos], _other);
  }
  const TGIS_Point a = ring[0];
  const TGIS_Point b = ring[size > 1 ? 1 : 0];
  const TGIS_Point middle{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
  return GisIsPointInsideExtent(middle, box) && InsideRing(middle, _other);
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

// Where each ring stands: its group and its place there (0 for the outer ring), -1 while it
// has none.
struct RingPlace {
  int group = -1;
  int place = -1;
};

// The last group of which a ring is a hole, -1 when none: the current group first, then the
// earlier ones. Only the rings placed before whose boxes hold the ring's first vertex are asked
// (it lies in no other), by group from the last, each group's outer ring first; in a polygon of
// many rings they are found through a grid or an index of the rings' boxes.
class HoldingGroups {
 public:
  HoldingGroups(RingsToGroup& _rings, const KeptVector<RingPlace>& _places)
      : rings(_rings), places(_places) {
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

  int Of(int _ring) {
    Gather(_ring);
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& _a, const Candidate& _b) {
      return _a.at.group != _b.at.group ? _a.at.group > _b.at.group : _a.at.place < _b.at.place;
    });
    for (std::size_t from = 0; from < candidates.size();) {
      std::size_t to = from + 1;
      while (to < candidates.size() && candidates[to].at.group == candidates[from].at.group) ++to;
      if (candidates[from].at.place == 0 && HoleOfCandidates(_ring, from, to))
        return candidates[from].at.group;
      from = to;
    }
    return -1;
  }

 private:
  struct Candidate {
    RingPlace at;
    int ring;
  };

  // The placed rings whose boxes hold the ring's first vertex.
  void Gather(int _ring) {
    candidates.clear();
    const TGIS_Point& first = rings.First(_ring);
    // The grid and the index give only rings whose boxes hold the point.
    const auto addHolding = [&](std::size_t _other) {
      const RingPlace& at = places[_other];
      if (at.group >= 0) candidates.push_back({at, static_cast<int>(_other)});
      return true;
    };
    const auto add = [&](int _other) {
      if (GisIsPointInsideExtent(first, rings.Box(_other)))
        addHolding(static_cast<std::size_t>(_other));
    };
    if (!grid && !index) {
      for (int other = 0; other < _ring; ++other) add(other);
      return;
    }
    // No box of finite bounds holds a point that is not finite.
    if (std::isfinite(first.X) && std::isfinite(first.Y)) {
      // Only the rings before it are placed.
      if (grid)
        grid->ForEachHolding(first, static_cast<std::size_t>(_ring), addHolding);
      else
        index->ForEachInBox(first.X, first.Y, first.X, first.Y, addHolding);
    }
    for (const int other : aside) add(other);
  }

  // Whether the ring lies inside the outer ring candidates[_from] and in none of the group's
  // holes that follow it up to `_to`.
  bool HoleOfCandidates(int _ring, std::size_t _from, std::size_t _to) {
    if (!rings.Inside(_ring, candidates[_from].ring)) return false;
    for (std::size_t k = _from + 1; k < _to; ++k)
      if (rings.Inside(_ring, candidates[k].ring)) return false;
    return true;
  }

  RingsToGroup& rings;
  const KeptVector<RingPlace>& places;
  std::unique_ptr<BoxGrid> grid;
  std::unique_ptr<SegmentIndex> index;
  // The rings with points that the grid or the index does not find, asked at every ring.
  std::vector<int> aside;
  std::vector<Candidate> candidates;
};

}  // namespace

RingGroups GroupPolygonRings(const TGIS_Shape& _polygon) {
  RingsToGroup rings(_polygon);
  KeptVector<RingPlace> places(static_cast<std::size_t>(rings.Count()));
  // How many rings each group holds so far.
  std::vector<int> sizes;
  HoldingGroups holding(rings, places);
  for (int ring = 0; ring < rings.Count(); ++ring) {
    if (rings.Size(ring) == 0) continue;
    // A hole lies inside the outer ring and in none of its holes: a ring inside a hole is an
    // island, a polygon of its own. A hole stored after another polygon's rings belongs to the
    // polygon it lies in: as a polygon of its own it would fill the hole it stands for.
    const int group = holding.Of(ring);
    RingPlace& place = places[static_cast<std::size_t>(ring)];
    if (group < 0) {
      place = {static_cast<int>(sizes.size()), 0};
      sizes.push_back(1);
    } else {
      place = {group, sizes[static_cast<std::size_t>(group)]++};
    }
  }
  // The groups in one array, each in the order its rings joined it.
  std::vector<std::size_t> starts(sizes.size() + 1, 0);
  for (std::size_t group = 0; group < sizes.size(); ++group)
    starts[group + 1] = starts[group] + static_cast<std::size_t>(sizes[group]);
  std::vector<int> members(starts.back());
  for (int ring = 0; ring < rings.Count(); ++ring) {
    const RingPlace& place = places[static_cast<std::size_t>(ring)];
    if (place.group >= 0)
      members[starts[static_cast<std::size_t>(place.group)] +
              static_cast<std::size_t>(place.place)] = ring;
  }
  return RingGroups(std::move(members), std::move(starts));
}

}  // namespace geometry
