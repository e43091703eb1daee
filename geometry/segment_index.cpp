#include "geometry/segment_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/orientation.h"
#include "shapes/geometry_routines.h"

namespace geometry {

namespace {

// Segments from which the index reserves its runs' room up front.
constexpr std::size_t kReserveFrom = 4096;

int Sign(double _d) { return _d > 0 ? 1 : _d < 0 ? -1 : 0; }

// The ends of `_t` lie on both sides of the line of `_s`, each farther than `_margin` from it.
bool ClearlyAcross(const IndexedSegment& _s, const IndexedSegment& _t, double _margin) {
  const double a = foundation::OrientationDeterminant(_s.A, _s.B, _t.A);
  const double b = foundation::OrientationDeterminant(_s.A, _s.B, _t.B);
  // Most pairs the searches meet lie on one side (neighbours along a ring among them): told
  // before the length's square root.
  if (!((a > 0 && b < 0) || (a < 0 && b > 0))) return false;
  const double reach = _margin * GisPointDistance(_s.A, _s.B);
  return reach > 0 && std::isfinite(reach) &&
         ((a > reach && b < -reach) || (a < -reach && b > reach));
}

// Where `_s` and `_t` cross when each one's ends lie farther than `_margin` from the other's line,
// on both sides; none otherwise.
std::optional<TGIS_Point> ClearCrossingPoint(const IndexedSegment& _s, const IndexedSegment& _t,
                                             double _margin) {
  if (!ClearlyAcross(_s, _t, _margin) || !ClearlyAcross(_t, _s, _margin)) return std::nullopt;
  const double a = foundation::OrientationDeterminant(_t.A, _t.B, _s.A);
  const double along = a / (a - foundation::OrientationDeterminant(_t.A, _t.B, _s.B));
  return TGIS_Point{_s.A.X + along * (_s.B.X - _s.A.X), _s.A.Y + along * (_s.B.Y - _s.A.Y)};
}

}  // namespace

SegmentIndex::SegmentIndex(KeptVector<IndexedSegment> _segments,
                           const std::vector<std::size_t>& _breaks, std::uint32_t _runLength)
    : segments(std::move(_segments)) {
  boxes.reserve(segments.size());
  for (const IndexedSegment& s : segments) boxes.push_back(BoxOf(s));
  BuildRuns(_breaks, std::max(_runLength, 1U));
  BuildTree();
}

SegmentIndex::Box SegmentIndex::BoxOf(const IndexedSegment& _s) {
  const Box box{std::min(_s.A.X, _s.B.X), std::min(_s.A.Y, _s.B.Y), std::max(_s.A.X, _s.B.X),
                std::max(_s.A.Y, _s.B.Y)};
  // A coordinate that is no number gives an empty box: it meets nothing and widens no run or
  // node it lies in.
  if (std::isnan(_s.A.X + _s.A.Y + _s.B.X + _s.B.Y)) {
    const double inf = std::numeric_limits<double>::infinity();
    return {inf, inf, -inf, -inf};
  }
  return box;
}

void SegmentIndex::BuildRuns(const std::vector<std::size_t>& _breaks, std::uint32_t _runLength) {
  // At most a run per segment: room for that many in a large index, where growing would copy
  // megabytes onto fresh pages (the room left unused is never touched); a small index grows.
  if (segments.size() >= kReserveFrom) runs.reserve(segments.size());
  std::size_t nextBreak = 0;
  int dx = 0;
  int dy = 0;
  for (std::uint32_t s = 0; s < segments.size(); ++s) {
    const IndexedSegment& segment = segments[s];
    const int sx = Sign(segment.B.X - segment.A.X);
    const int sy = Sign(segment.B.Y - segment.A.Y);
    while (nextBreak < _breaks.size() && _breaks[nextBreak] < s) ++nextBreak;
    const bool broken = nextBreak < _breaks.size() && _breaks[nextBreak] == s;
    bool joins = !runs.empty() && !broken && runs.back().End - runs.back().First < _runLength;
    if (joins) {
      const IndexedSegment& before = segments[s - 1];
      joins = before.B.X == segment.A.X && before.B.Y == segment.A.Y;
    }
    // A level or upright segment goes along with either direction across it.
    if (joins && ((sx != 0 && dx != 0 && sx != dx) || (sy != 0 && dy != 0 && sy != dy)))
      joins = false;
    if (!joins) {
      runs.push_back({boxes[s], s, s + 1});
      dx = sx;
      dy = sy;
      continue;
    }
    Run& run = runs.back();
    run.End = s + 1;
    run.Extent = {
        std::min(run.Extent.XMin, boxes[s].XMin), std::min(run.Extent.YMin, boxes[s].YMin),
        std::max(run.Extent.XMax, boxes[s].XMax), std::max(run.Extent.YMax, boxes[s].YMax)};
    if (dx == 0) dx = sx;
    if (dy == 0) dy = sy;
  }
}

void SegmentIndex::BuildTree() {
  // The entries of the level being packed (runs first, then nodes) with their boxes.
  KeptVector<std::uint32_t> level(runs.size());
  std::iota(level.begin(), level.end(), 0U);
  // Each level has at most a sixteenth of the entries of the one below, rounded up, and there
  // are at most eight levels.
  nodes.reserve(runs.size() / (kNodeEntries - 1) + 8);
  children.reserve(runs.size() + nodes.capacity());
  bool leaves = true;
  const auto extentOf = [&](std::uint32_t _entry) -> const Box& {
    return leaves ? runs[_entry].Extent : nodes[_entry].Extent;
  };
  // Boxes with a coordinate that is not a number sort first (they meet nothing), so that the
  // order stays strict.
  const auto middle = [](const Box& _b, bool _x) {
    const double m = _x ? _b.XMin / 2 + _b.XMax / 2 : _b.YMin / 2 + _b.YMax / 2;
    return std::isnan(m) ? -std::numeric_limits<double>::infinity() : m;
  };
  // Nodes cut from the level in its order: the sum of their boxes' widths and heights.
  const auto cutSize = [&](const KeptVector<std::uint32_t>& _order) {
    double sum = 0;
    for (std::size_t from = 0; from < _order.size(); from += kNodeEntries) {
      Box extent = extentOf(_order[from]);
      for (std::size_t k = from + 1; k < std::min(from + kNodeEntries, _order.size()); ++k) {
        const Box& b = extentOf(_order[k]);
        extent = {std::min(extent.XMin, b.XMin), std::min(extent.YMin, b.YMin),
                  std::max(extent.XMax, b.XMax), std::max(extent.YMax, b.YMax)};
      }
      const double size = (extent.XMax - extent.XMin) + (extent.YMax - extent.YMin);
      if (std::isfinite(size)) sum += size;
    }
    return sum;
  };
  while (!level.empty()) {
    // Slices of about the square root of the nodes' count, each sorted by Y and cut into nodes.
    const std::size_t parents = (level.size() + kNodeEntries - 1) / kNodeEntries;
    const std::size_t sliceCount =
        static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(parents))));
    const std::size_t perSlice = kNodeEntries * ((parents + sliceCount - 1) / sliceCount);
    // The keys are worked out once, not at each comparison.
    KeptVector<std::pair<double, std::uint32_t>> keyed(level.size());
    for (std::size_t k = 0; k < level.size(); ++k)
      keyed[k] = {middle(extentOf(level[k]), true), level[k]};
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t from = 0; from < keyed.size(); from += perSlice) {
      const std::size_t to = std::min(from + perSlice, keyed.size());
      for (std::size_t k = from; k < to; ++k)
        keyed[k].first = middle(extentOf(keyed[k].second), false);
      std::sort(keyed.begin() + static_cast<std::ptrdiff_t>(from),
                keyed.begin() + static_cast<std::ptrdiff_t>(to));
    }
    KeptVector<std::uint32_t> sliced(level.size());
    for (std::size_t k = 0; k < keyed.size(); ++k) sliced[k] = keyed[k].second;
    // Runs in number order follow their chains, and leaves cut along a chain are often
    // smaller than slices give (a ring of long spikes); scattered runs are left to the slices.
    if (!leaves || cutSize(sliced) < cutSize(level)) level = std::move(sliced);
    KeptVector<std::uint32_t> up;
    for (std::size_t from = 0; from < level.size(); from += kNodeEntries) {
      const std::size_t to = std::min(from + kNodeEntries, level.size());
      Box extent = extentOf(level[from]);
      std::uint32_t segmentsFrom = std::numeric_limits<std::uint32_t>::max();
      std::uint32_t segmentsTo = 0;
      for (std::size_t k = from; k < to; ++k) {
        const Box& b = extentOf(level[k]);
        extent = {std::min(extent.XMin, b.XMin), std::min(extent.YMin, b.YMin),
                  std::max(extent.XMax, b.XMax), std::max(extent.YMax, b.YMax)};
        segmentsFrom = std::min(segmentsFrom, leaves ? runs[level[k]].First
                                                     : nodes[level[k]].SegmentsFrom);
        segmentsTo = std::max(segmentsTo, leaves ? runs[level[k]].End : nodes[level[k]].SegmentsTo);
        children.push_back(level[k]);
      }
      up.push_back(static_cast<std::uint32_t>(nodes.size()));
      nodes.push_back({extent, static_cast<std::uint32_t>(children.size() - (to - from)),
                       static_cast<std::uint32_t>(to - from), segmentsFrom, segmentsTo, leaves});
    }
    leaves = false;
    if (up.size() == 1) break;
    level = std::move(up);
  }
}

namespace {

// Whether each segment has the same ends as another one, in either order.
std::vector<bool> RepeatedSegments(const SegmentIndex& _index) {
  // The ends in order, with the segment's number, worked out once and not at each comparison.
  using Ends = std::tuple<double, double, double, double, std::size_t>;
  KeptVector<Ends> ends(_index.Size());
  for (std::size_t k = 0; k < _index.Size(); ++k) {
    TGIS_Point a = _index.Segment(k).A;
    TGIS_Point b = _index.Segment(k).B;
    if (std::tie(b.X, b.Y) < std::tie(a.X, a.Y)) std::swap(a, b);
    ends[k] = {a.X, a.Y, b.X, b.Y, k};
  }
  std::sort(ends.begin(), ends.end());
  const auto same = [](const Ends& _a, const Ends& _b) {
    return std::get<0>(_a) == std::get<0>(_b) && std::get<1>(_a) == std::get<1>(_b) &&
           std::get<2>(_a) == std::get<2>(_b) && std::get<3>(_a) == std::get<3>(_b);
  };
  std::vector<bool> repeated(_index.Size(), false);
  for (std::size_t k = 1; k < ends.size(); ++k)
    if (same(ends[k], ends[k - 1]))
      repeated[std::get<4>(ends[k])] = repeated[std::get<4>(ends[k - 1])] = true;
  return repeated;
}

}  // namespace

std::optional<TGIS_Point> FindClearCrossing(const SegmentIndex& _index, double _margin,
                                            std::size_t _split) {
  std::optional<TGIS_Point> found;
  if (!(_margin > 0) || !std::isfinite(_margin)) return found;
  // Most rings asked cross nothing: one pass that stops at the first pair crossing clearly
  // answers for them, before any segment is told apart.
  const bool anyCrossing = !_index.ForEachPair(
      0,
      [&](std::size_t _p, std::size_t _q) {
        return !ClearCrossingPoint(_index.Segment(_p), _index.Segment(_q), _margin);
      },
      _split);
  if (!anyCrossing) return found;
  // A segment that another one repeats (the same ends, either way) has that one on every point
  // of it: it crosses nothing alone. Told apart at once, a ring that runs over its own sides
  // again and again (corners on a small grid) is not searched around each of its crossings.
  // The pairs are then read among the others alone, in an index of their own (numbered in
  // the same order, so that the split falls between the same segments).
  const std::vector<bool> repeated = RepeatedSegments(_index);
  std::optional<SegmentIndex> unrepeated;
  std::vector<std::size_t> number;
  std::size_t split = _split;
  if (std::find(repeated.begin(), repeated.end(), true) != repeated.end()) {
    KeptVector<IndexedSegment> kept;
    for (std::size_t k = 0; k < _index.Size(); ++k) {
      if (k == _split) split = number.size();
      if (repeated[k]) continue;
      kept.push_back(_index.Segment(k));
      number.push_back(k);
    }
    if (_split >= _index.Size()) split = number.size();
    if (_split > 0 && (split == 0 || split == number.size())) return found;
    unrepeated.emplace(std::move(kept),
                       _split > 0 ? std::vector<std::size_t>{split} : std::vector<std::size_t>{});
  }
  const SegmentIndex& pairs = unrepeated ? *unrepeated : _index;
  pairs.ForEachPair(
      0,
      [&](std::size_t _p, std::size_t _q) {
        const std::size_t first = unrepeated ? number[_p] : _p;
        const std::size_t second = unrepeated ? number[_q] : _q;
        const std::optional<TGIS_Point> crossing =
            ClearCrossingPoint(_index.Segment(first), _index.Segment(second), _margin);
        if (!crossing) return true;
        const TGIS_Point x = *crossing;
        const bool alone = _index.ForEachInBox(
            x.X - _margin, x.Y - _margin, x.X + _margin, x.Y + _margin, [&](std::size_t _u) {
              if (_u == first || _u == second) return true;
              const IndexedSegment& u = _index.Segment(_u);
              return GisPointToSegmentDistance(u.A, u.B, x) > _margin;
            });
        if (alone) found = x;
        return !alone;
      },
      split);
  return found;
}

bool HasClearCrossing(KeptVector<IndexedSegment> _segments, double _margin) {
  using Box4 = std::array<double, 4>;  // low X, low Y, high X, high Y
  if (!(_margin > 0) || !std::isfinite(_margin)) return false;
  const std::size_t n = _segments.size();
  if (n > kFewSegments) return FindClearCrossing(SegmentIndex(std::move(_segments)), _margin).has_value();
  // Few segments: every pair read at once costs less than building the index (the common case,
  // the operands of small overlays), by the same rules as FindClearCrossing.
  const auto sameEnds = [](const IndexedSegment& _s, const IndexedSegment& _t) {
    return (GisPointsEqual(_s.A, _t.A) && GisPointsEqual(_s.B, _t.B)) ||
           (GisPointsEqual(_s.A, _t.B) && GisPointsEqual(_s.B, _t.A));
  };
  // (whether another segment has the same ends is asked only of the rare pairs that cross)
  const auto repeated = [&](std::size_t _s) {
    for (std::size_t u = 0; u < n; ++u)
      if (u != _s && sameEnds(_segments[_s], _segments[u])) return true;
    return false;
  };
  std::array<Box4, kFewSegments> boxes;
  for (std::size_t s = 0; s < n; ++s) {
    const IndexedSegment& segment = _segments[s];
    boxes[s] = {std::min(segment.A.X, segment.B.X), std::min(segment.A.Y, segment.B.Y),
                std::max(segment.A.X, segment.B.X), std::max(segment.A.Y, segment.B.Y)};
  }
  for (std::size_t s = 0; s < n; ++s) {
    for (std::size_t t = s + 1; t < n; ++t) {
      // (segments that cross clearly have boxes that meet, and no end in common)
      const IndexedSegment& a = _segments[s];
      const IndexedSegment& b = _segments[t];
      if (boxes[s][0] > boxes[t][2] || boxes[t][0] > boxes[s][2] || boxes[s][1] > boxes[t][3] ||
          boxes[t][1] > boxes[s][3] || GisPointsEqual(a.B, b.A) || GisPointsEqual(a.A, b.B) ||
          GisPointsEqual(a.A, b.A) || GisPointsEqual(a.B, b.B))
        continue;
      const std::optional<TGIS_Point> x = ClearCrossingPoint(a, b, _margin);
      if (!x || repeated(s) || repeated(t)) continue;
      bool alone = true;
      for (std::size_t u = 0; u < n && alone; ++u)
        alone = u == s || u == t ||
                GisPointToSegmentDistance(_segments[u].A, _segments[u].B, *x) > _margin;
      if (alone) return true;
    }
  }
  return false;
}

std::size_t CountClearCrossings(const SegmentIndex& _index, double _margin, std::size_t _split,
                                std::size_t _most) {
  std::size_t count = 0;
  if (!(_margin > 0) || !std::isfinite(_margin)) return count;
  _index.ForEachPair(
      0,
      [&](std::size_t _s, std::size_t _t) {
        const IndexedSegment& s = _index.Segment(_s);
        const IndexedSegment& t = _index.Segment(_t);
        if (ClearlyAcross(s, t, _margin) && ClearlyAcross(t, s, _margin)) ++count;
        return count <= _most;
      },
      _split);
  return count;
}

bool MeetOnlyInClearCrossings(const SegmentIndex& _index, double _margin, std::size_t _split) {
  if (!(_margin > 0) || !std::isfinite(_margin) || _split == 0) return false;
  bool crossed = false;
  const bool clean = _index.ForEachPair(
      _margin,
      [&](std::size_t _s, std::size_t _t) {
        const IndexedSegment& s = _index.Segment(_s);
        const IndexedSegment& t = _index.Segment(_t);
        if (ClearlyAcross(s, t, _margin) && ClearlyAcross(t, s, _margin)) {
          crossed = true;
          return true;
        }
        // Apart segments are nearest at an end of one of them; touching or crossing ones have
        // an end within the margin of the other, or fail the strict side test below.
        using foundation::OrientationDeterminant;
        const double ab = OrientationDeterminant(s.A, s.B, t.A) * OrientationDeterminant(s.A, s.B, t.B);
        const double cd = OrientationDeterminant(t.A, t.B, s.A) * OrientationDeterminant(t.A, t.B, s.B);
        if (!(ab > 0) && !(cd > 0)) return false;
        return GisPointToSegmentDistance(s.A, s.B, t.A) > _margin &&
               GisPointToSegmentDistance(s.A, s.B, t.B) > _margin &&
               GisPointToSegmentDistance(t.A, t.B, s.A) > _margin &&
               GisPointToSegmentDistance(t.A, t.B, s.B) > _margin;
      },
      _split);
  return clean && crossed;
}

}  // namespace geometry
