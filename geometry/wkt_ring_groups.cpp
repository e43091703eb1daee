#include "geometry/wkt_ring_groups.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "foundation/orientation.h"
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

// The rings' boxes filed in a uniform grid of about as many cells as rings, each box in every
// cell it covers, so that the boxes holding a point are among those of the one cell it falls in:
// the faces of an overlay, hundreds of thousands side by side, are found in about constant time
// each. Made only where the boxes spread over the cells; boxes clustered or spanning much of
// the grid are left to the segment index.
class RingBoxGrid {
 public:
  static std::unique_ptr<RingBoxGrid> Of(const RingsToGroup& _rings);

  // Calls `_visit(ring)` for each ring before `_before` whose box holds the point, edges
  // included. A cell holds its rings in their order, so the later ones are not read.
  template <class Visit>
  void ForEachHolding(const TGIS_Point& _p, std::size_t _before, Visit&& _visit) const {
    const std::size_t cell = Row(_p.Y) * columns + Column(_p.X);
    for (std::uint32_t k = cellFrom[cell]; k < cellFrom[cell + 1] && filed[k].ring < _before; ++k) {
      // The four tests taken together: which boxes of a crowded cell hold the point is too
      // irregular for branches to foresee.
      const TGIS_Extent& box = filed[k].box;
      if (static_cast<int>(box.XMin <= _p.X) & static_cast<int>(_p.X <= box.XMax) &
          static_cast<int>(box.YMin <= _p.Y) & static_cast<int>(_p.Y <= box.YMax))
        _visit(std::size_t{filed[k].ring});
    }
  }

 private:
  // Past these the grid would not pay: more boxes filed in all than this many per ring (a few
  // boxes spanning the whole grid still pass), or more boxes in the cell of a point than this
  // in the mean over points spread as the boxes are, which is more than the index reads.
  static constexpr std::size_t kMostFiled = 16;
  static constexpr std::size_t kMostCrowding = 32;

  // The column and row of a coordinate, clamped to the grid: monotone, so that a point in a box
  // falls in a cell of the box's range whatever the rounding.
  std::size_t Column(double _x) const { return Cell(_x, left, width, columns); }
  std::size_t Row(double _y) const { return Cell(_y, bottom, height, rows); }
  static std::size_t Cell(double _v, double _from, double _size, std::size_t _count) {
    const double k = std::floor((_v - _from) / _size);
    if (k <= 0) return 0;
    return k >= static_cast<double>(_count - 1) ? _count - 1 : static_cast<std::size_t>(k);
  }
  // Calls `_file(cell)` for each cell the ring's box covers.
  template <class File>
  void EachCell(const RingsToGroup& _rings, int _ring, File&& _file) const {
    const TGIS_Extent& box = _rings.Box(_ring);
    const std::size_t c0 = Column(box.XMin), c1 = Column(box.XMax);
    for (std::size_t r = Row(box.YMin); r <= Row(box.YMax); ++r)
      for (std::size_t c = c0; c <= c1; ++c) _file(r * columns + c);
  }

  double left = 0;
  double bottom = 0;
  double width = 1;
  double height = 1;
  std::size_t columns = 1;
  std::size_t rows = 1;
  // The rings filed in cell k (row by row) from cellFrom[k] to cellFrom[k + 1], each with its
  // box, so that a cell is read straight through.
  struct Filed {
    TGIS_Extent box;
    std::uint32_t ring;
  };
  KeptVector<std::uint32_t> cellFrom;
  KeptVector<Filed> filed;
};

std::unique_ptr<RingBoxGrid> RingBoxGrid::Of(const RingsToGroup& _rings) {
  TGIS_Extent all = GisMakeEmptyExtent();
  std::size_t count = 0;
  for (int ring = 0; ring < _rings.Count(); ++ring) {
    if (!_rings.Bounded(ring)) continue;
    all = GisExtentUnion(all, _rings.Box(ring));
    ++count;
  }
  auto grid = std::make_unique<RingBoxGrid>();
  const double spanX = all.XMax - all.XMin;
  const double spanY = all.YMax - all.YMin;
  // Coordinates farther apart than doubles reach have no cells to measure.
  if (!std::isfinite(spanX) || !std::isfinite(spanY)) return nullptr;
  // Cells about square, about one per ring (at most two per ring however far the sides' ratio
  // goes); a box of no height or no width is cut one way only.
  const double most = static_cast<double>(count);
  if (spanX > 0 && spanY > 0) {
    const double columns = std::ceil(std::sqrt(most * (spanX / spanY)));
    grid->columns = static_cast<std::size_t>(std::clamp(columns, 1.0, most));
    grid->rows = std::max<std::size_t>(1, (count + grid->columns - 1) / grid->columns);
  } else {
    grid->columns = spanX > 0 ? count : 1;
    grid->rows = spanY > 0 ? count : 1;
  }
  grid->left = all.XMin;
  grid->bottom = all.YMin;
  if (spanX > 0) grid->width = spanX / static_cast<double>(grid->columns);
  if (spanY > 0) grid->height = spanY / static_cast<double>(grid->rows);
  // Filed in two passes: the count of each cell, then the rings.
  KeptVector<std::uint32_t>& from = grid->cellFrom;
  from.assign(grid->columns * grid->rows + 1, 0);
  std::size_t filed = 0;
  for (int ring = 0; ring < _rings.Count() && filed <= kMostFiled * count; ++ring) {
    if (!_rings.Bounded(ring)) continue;
    grid->EachCell(_rings, ring, [&](std::size_t _cell) {
      ++from[_cell + 1];
      ++filed;
    });
  }
  if (filed > kMostFiled * count) return nullptr;
  double crowding = 0;
  for (std::size_t cell = 1; cell < from.size(); ++cell)
    crowding += static_cast<double>(from[cell]) * static_cast<double>(from[cell]);
  if (crowding > static_cast<double>(kMostCrowding * count)) return nullptr;
  for (std::size_t cell = 1; cell < from.size(); ++cell) from[cell] += from[cell - 1];
  // Filed in the rings' order, which each cell keeps.
  grid->filed.resize(filed);
  KeptVector<std::uint32_t> next(from.begin(), from.end() - 1);
  for (int ring = 0; ring < _rings.Count(); ++ring) {
    if (!_rings.Bounded(ring)) continue;
    grid->EachCell(_rings, ring, [&](std::size_t _cell) {
      grid->filed[next[_cell]++] = {_rings.Box(ring), static_cast<std::uint32_t>(ring)};
    });
  }
  return grid;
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
    grid = RingBoxGrid::Of(rings);
    if (!grid) index = RingBoxIndex(rings);
    for (int ring = 0; ring < rings.Count(); ++ring)
      if (rings.Size(ring) > 0 && !rings.Bounded(ring)) unbounded.push_back(ring);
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
    for (const int other : unbounded) add(other);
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
  std::unique_ptr<RingBoxGrid> grid;
  std::unique_ptr<SegmentIndex> index;
  // The rings with points whose boxes neither can file, asked at every ring.
  std::vector<int> unbounded;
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
