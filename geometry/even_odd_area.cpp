#include "geometry/even_odd_area.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <utility>

#include "foundation/orientation.h"
#include "geometry/kept_blocks.h"
#include "geometry/segment_index.h"
#include "geometry/winding_region.h"

namespace geometry {
namespace {

using Ring = std::vector<TGIS_Point>;

bool Same(const TGIS_Point& _a, const TGIS_Point& _b) { return _a.X == _b.X && _a.Y == _b.Y; }

// The rings without points repeated one after the other (the closing point among them), taken
// relative to the first point: a crossing of a small shape far off the origin is then found to
// the digits of the shape's size, not of its place (exactly so where every coordinate lies
// within a factor of two of the first point's). A ring left with fewer than three points bounds
// nothing.
std::vector<Ring> Cleaned(const std::vector<Ring>& _rings) {
  std::vector<Ring> cleaned;
  TGIS_Point origin{0, 0};
  for (const Ring& ring : _rings)
    if (!ring.empty()) {
      origin = ring.front();
      break;
    }
  for (const Ring& ring : _rings) {
    Ring kept;
    for (const TGIS_Point& given : ring) {
      const TGIS_Point p{given.X - origin.X, given.Y - origin.Y};
      if (kept.empty() || !Same(kept.back(), p)) kept.push_back(p);
    }
    while (kept.size() > 1 && Same(kept.back(), kept.front())) kept.pop_back();
    if (kept.size() >= 3) cleaned.push_back(std::move(kept));
  }
  return cleaned;
}

// Whether `_p`, on the line through `_a` and `_b`, lies on the segment between them.
bool WithinSegment(const TGIS_Point& _a, const TGIS_Point& _b, const TGIS_Point& _p) {
  return std::min(_a.X, _b.X) <= _p.X && _p.X <= std::max(_a.X, _b.X) &&
         std::min(_a.Y, _b.Y) <= _p.Y && _p.Y <= std::max(_a.Y, _b.Y);
}

// Whether two segments share a point, by exact side tests.
bool SegmentsMeet(const IndexedSegment& _s, const IndexedSegment& _t) {
  using foundation::OrientationIndex;
  const int c = OrientationIndex(_s.A, _s.B, _t.A);
  const int d = OrientationIndex(_s.A, _s.B, _t.B);
  const int a = OrientationIndex(_t.A, _t.B, _s.A);
  const int b = OrientationIndex(_t.A, _t.B, _s.B);
  if (c * d < 0 && a * b < 0) return true;
  return (c == 0 && WithinSegment(_s.A, _s.B, _t.A)) ||
         (d == 0 && WithinSegment(_s.A, _s.B, _t.B)) ||
         (a == 0 && WithinSegment(_t.A, _t.B, _s.A)) ||
         (b == 0 && WithinSegment(_t.A, _t.B, _s.B));
}

// Whether the edge on from `_v` to `_next` turns straight back along the edge from `_previous`
// to `_v`, so that the two share more than their corner.
bool FoldsBack(const TGIS_Point& _previous, const TGIS_Point& _v, const TGIS_Point& _next) {
  if (foundation::OrientationIndex(_previous, _v, _next) != 0) return false;
  // On one line: back where the step on runs against the step before.
  if (_previous.X != _v.X) return _v.X > _previous.X ? _next.X < _v.X : _next.X > _v.X;
  return _v.Y > _previous.Y ? _next.Y < _v.Y : _next.Y > _v.Y;
}

// The rings' edges in the segment index, each ring's from starts[k] to starts[k + 1].
struct RingEdges {
  explicit RingEdges(const std::vector<Ring>& _rings) {
    KeptVector<IndexedSegment> segments;
    for (const Ring& ring : _rings) {
      starts.push_back(segments.size());
      for (std::size_t k = 0; k < ring.size(); ++k) {
        const TGIS_Point& b = ring[k + 1 < ring.size() ? k + 1 : 0];
        segments.push_back({ring[k], b});
        east = std::max({east, ring[k].X, b.X});
      }
    }
    starts.push_back(segments.size());
    index.emplace(std::move(segments), starts);
  }

  std::size_t RingOf(std::size_t _edge) const {
    return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), _edge) -
                                    starts.begin()) -
           1;
  }
  // Whether edges `_s` < `_t` follow one another round their ring.
  bool Neighbours(std::size_t _s, std::size_t _t) const {
    const std::size_t ring = RingOf(_s);
    if (_t >= starts[ring + 1]) return false;
    return _t == _s + 1 || (_s == starts[ring] && _t + 1 == starts[ring + 1]);
  }
  // Whether any two edges share a point beyond the corner where one follows the other.
  bool AnyMeet() const {
    return !index->ForEachPair(0, [&](std::size_t _s, std::size_t _t) {
      const IndexedSegment& s = index->Segment(_s);
      const IndexedSegment& t = index->Segment(_t);
      if (!Neighbours(_s, _t)) return !SegmentsMeet(s, t);
      // The later edge follows the earlier, except round the ring's closing corner.
      const bool tFollows = _t == _s + 1;
      return tFollows ? !FoldsBack(s.A, s.B, t.B) : !FoldsBack(t.A, t.B, s.B);
    });
  }
  // How many edges of the other rings the ray due east from the ring's first corner crosses.
  int CrossingsEast(std::size_t _ring) const {
    const TGIS_Point v = index->Segment(starts[_ring]).A;
    int count = 0;
    index->ForEachInBox(v.X, v.Y, east, v.Y, [&](std::size_t _edge) {
      if (_edge < starts[_ring] || _edge >= starts[_ring + 1]) {
        const IndexedSegment& e = index->Segment(_edge);
        if (foundation::CrossesRayEast(e.A, e.B, v)) ++count;
      }
      return true;
    });
    return count;
  }

  std::vector<std::size_t> starts;
  std::optional<SegmentIndex> index;
  double east = -std::numeric_limits<double>::infinity();
};

}  // namespace

double EvenOddArea(const std::vector<Ring>& _rings) {
  const std::vector<Ring> rings = Cleaned(_rings);
  if (rings.empty()) return 0;
  const RingEdges edges(rings);
  double twice = 0;
  if (!edges.AnyMeet()) {
    // Rings apart from each other and from themselves nest: one inside an odd number of the
    // others is a hole.
    for (std::size_t k = 0; k < rings.size(); ++k) {
      const double own = std::fabs(foundation::RingSignedArea2(rings[k]));
      twice += edges.CrossingsEast(k) % 2 == 0 ? own : -own;
    }
  } else {
    // The region's outer rings run clockwise and its holes counter-clockwise.
    for (const Ring& ring : WindingRegion(rings, WindingRule::kOdd))
      twice -= foundation::RingSignedArea2(ring);
  }
  return std::max(twice, 0.0) / 2;
}

}  // namespace geometry
