#pragma once

// The one search structure for segments meeting segments: the segments of chains and rings are
// grouped into short monotone runs (neighbours joined end to start, each moving one way in X and
// in Y, so that a run's box is tight), and the runs' boxes are packed into a tree: the lowest
// level along the chains or in slices (by X, within a slice by Y), whichever gives the smaller
// boxes, the levels above in slices. Pairs of segments whose boxes come within a reach of each
// other are then found in about n log n plus the pairs, instead of comparing every two.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/point.h"
#include "geometry/kept_blocks.h"

namespace geometry {

struct IndexedSegment {
  TGIS_Point A;
  TGIS_Point B;
};

class SegmentIndex {
 public:
  // Segments per run at most, unless asked otherwise: a pair of runs is read segment by segment.
  static constexpr std::uint32_t kRunLength = 8;

  // The segments keep their numbers. A segment starts a new run where it does not begin at the
  // end of the one before it, at each number of `_breaks` (operands kept apart) and after
  // `_runLength` segments (at least 1).
  explicit SegmentIndex(KeptVector<IndexedSegment> _segments,
                        const std::vector<std::size_t>& _breaks = {},
                        std::uint32_t _runLength = kRunLength);

  std::size_t Size() const { return segments.size(); }
  const IndexedSegment& Segment(std::size_t _k) const { return segments[_k]; }

  // Every pair of segments whose boxes, widened by `_reach`, overlap, each pair once with the
  // lower number first: `_visit(s, t)` with s < t. With `_split` set, only pairs of one segment
  // below it and one from it on. A visit that returns false ends the search, which then
  // answers false.
  template <typename Visit>
  bool ForEachPair(double _reach, Visit&& _visit, std::size_t _split = 0) const;

  // Every segment whose box meets the box (low X, low Y, high X, high Y); a visit that returns
  // false ends the search, which then answers false.
  template <typename Visit>
  bool ForEachInBox(double _xMin, double _yMin, double _xMax, double _yMax, Visit&& _visit) const;
  // The same, but for segments lying wholly to one side of the line through `_a` and `_b`
  // (distinct points) farther than `_apart` from it, which it leaves out, and with them every
  // part of the tree that lies so: a search along a slanted segment then reads the segments
  // near it, not every one its box holds.
  template <typename Visit>
  bool ForEachNearLine(double _xMin, double _yMin, double _xMax, double _yMax,
                       const TGIS_Point& _a, const TGIS_Point& _b, double _apart,
                       Visit&& _visit) const;

 private:
  struct Box {
    double XMin, YMin, XMax, YMax;
    bool Meets(const Box& _other) const {
      return XMin <= _other.XMax && _other.XMin <= XMax && YMin <= _other.YMax &&
             _other.YMin <= YMax;
    }
    // The same, the four tests taken together with no branch of their own: among crowded
    // segments whether boxes meet is too irregular for such branches to be foreseen. Where
    // most boxes lie apart (a search along one segment), the first test alone settles it.
    bool MeetsBranchFree(const Box& _other) const {
      return static_cast<bool>(
          static_cast<int>(XMin <= _other.XMax) & static_cast<int>(_other.XMin <= XMax) &
          static_cast<int>(YMin <= _other.YMax) & static_cast<int>(_other.YMin <= YMax));
    }
    Box Widened(double _by) const { return {XMin - _by, YMin - _by, XMax + _by, YMax + _by}; }
  };
  // A node of the tree: the runs (on the lowest level) or the nodes from `First` on, holding
  // segments numbered from `SegmentsFrom` up to before `SegmentsTo`.
  struct Node {
    Box Extent;
    std::uint32_t First;
    std::uint32_t Count;
    std::uint32_t SegmentsFrom;
    std::uint32_t SegmentsTo;
    bool Leaf;
  };
  struct Run {
    Box Extent;
    std::uint32_t First;  // its segments, in number order
    std::uint32_t End;
  };

  static Box BoxOf(const IndexedSegment& _s);
  void BuildRuns(const std::vector<std::size_t>& _breaks, std::uint32_t _runLength);
  void BuildTree();
  // Runs whose box meets the box and that `_keep` keeps (by their box), by number; a node that
  // `_keep` refuses is not opened.
  template <typename Keep, typename Visit>
  bool ForEachRun(const Box& _box, Keep&& _keep, Visit&& _visit) const;
  template <typename Visit, bool kSplit>
  class PairSearch;

  KeptVector<IndexedSegment> segments;
  KeptVector<Box> boxes;  // of each segment
  KeptVector<Run> runs;
  // Entries per node of the tree; eight levels of them hold more runs than 32-bit numbers count.
  static constexpr std::size_t kNodeEntries = 16;
  static constexpr std::size_t kStackDepth = kNodeEntries * 8 + 1;
  KeptVector<Node> nodes;              // the root last
  KeptVector<std::uint32_t> children;  // the entries of the nodes, runs or nodes
};

// A crossing of two segments (with `_split` set, one below it and one from it on) that no
// snapping within `_margin` can undo: each one's ends lie farther than `_margin` from the other's
// line, on both sides, and no other segment comes within `_margin` of the crossing point, so that
// around it lie just the two. The first such crossing the search meets; none when there is none.
std::optional<TGIS_Point> FindClearCrossing(const SegmentIndex& _index, double _margin,
                                            std::size_t _split = 0);

// Whether the segments make a clear crossing, as FindClearCrossing finds one; up to
// kFewSegments segments are read pair by pair without an index.
inline constexpr std::size_t kFewSegments = 64;
bool HasClearCrossing(KeptVector<IndexedSegment> _segments, double _margin);

// How many clear crossings (as FindClearCrossing's, but whoever else comes near) the segments
// below `_split` make with those from it on (with `_split` 0, with each other), counted up to one
// past `_most`.
std::size_t CountClearCrossings(const SegmentIndex& _index, double _margin, std::size_t _split,
                                std::size_t _most);

// Whether the segments below `_split` meet those from it on only in clear crossings (each one's
// ends farther than `_margin` from the other's line, on both sides) and at least once: every
// other pair of them lies farther than `_margin` apart, so that no snapping within it joins them
// anywhere but at the crossings, and no stretch of one runs along the other.
bool MeetOnlyInClearCrossings(const SegmentIndex& _index, double _margin, std::size_t _split);

template <typename Keep, typename Visit>
bool SegmentIndex::ForEachRun(const Box& _box, Keep&& _keep, Visit&& _visit) const {
  if (nodes.empty()) return true;
  // Depth first: at most the entries of one node per level wait, and there are no more levels
  // than 32-bit numbers allow.
  std::array<std::uint32_t, kStackDepth> stack;
  std::size_t waiting = 0;
  stack[waiting++] = static_cast<std::uint32_t>(nodes.size() - 1);
  while (waiting != 0) {
    const Node& node = nodes[stack[--waiting]];
    if (!node.Extent.Meets(_box) || !_keep(node.Extent)) continue;
    for (std::uint32_t k = node.First; k < node.First + node.Count; ++k) {
      const std::uint32_t child = children[k];
      if (!node.Leaf) {
        stack[waiting++] = child;
      } else if (runs[child].Extent.Meets(_box) && _keep(runs[child].Extent)) {
        if (!_visit(child)) return false;
      }
    }
  }
  return true;
}

// The pairs come from the tree joined with itself: two entries of a node are opened only where
// their boxes come within the reach of each other, so that each pair of nodes, of runs and of
// segments is looked at once, from the root down. Entries of one node far from the other node's
// box are set aside before the entries of the two are paired.
template <typename Visit, bool kSplit>
class SegmentIndex::PairSearch {
 public:
  PairSearch(const SegmentIndex& _index, double _reach, std::size_t _split, Visit& _visit)
      : index(_index), reach(_reach), split(_split), visit(_visit) {}

  bool All() {
    return index.nodes.empty() || Within(static_cast<std::uint32_t>(index.nodes.size() - 1));
  }

 private:
  // Whether two sets of segments, numbered from-to, can hold a pair across the split.
  bool Across(std::uint32_t _aFrom, std::uint32_t _aTo, std::uint32_t _bFrom,
              std::uint32_t _bTo) const {
    return !kSplit || (!(_aTo <= split && _bTo <= split) && !(_aFrom >= split && _bFrom >= split));
  }
  bool Across(std::size_t _s, std::size_t _t) const {
    return !kSplit || (_s < split) != (_t < split);
  }
  const Box& ExtentOf(const Node& _node, std::uint32_t _entry) const {
    return _node.Leaf ? index.runs[_entry].Extent : index.nodes[_entry].Extent;
  }
  std::uint32_t FromOf(const Node& _node, std::uint32_t _entry) const {
    return _node.Leaf ? index.runs[_entry].First : index.nodes[_entry].SegmentsFrom;
  }
  std::uint32_t ToOf(const Node& _node, std::uint32_t _entry) const {
    return _node.Leaf ? index.runs[_entry].End : index.nodes[_entry].SegmentsTo;
  }
  bool Entries(const Node& _node, std::uint32_t _a, std::uint32_t _b) {
    return _node.Leaf ? BetweenRuns(_a, _b) : Between(_a, _b);
  }

  // The pairs inside one node.
  bool Within(std::uint32_t _node) {
    const Node& node = index.nodes[_node];
    if (!Across(node.SegmentsFrom, node.SegmentsTo, node.SegmentsFrom, node.SegmentsTo))
      return true;
    const std::uint32_t* entries = index.children.data() + node.First;
    for (std::uint32_t k = 0; k < node.Count; ++k) {
      const std::uint32_t a = entries[k];
      if (!(node.Leaf ? WithinRun(a) : Within(a))) return false;
      const Box near = ExtentOf(node, a).Widened(reach);
      const std::uint32_t aFrom = FromOf(node, a);
      const std::uint32_t aTo = ToOf(node, a);
      std::array<std::uint32_t, kNodeEntries> meeting;
      const std::size_t count = Meeting(node, near, entries + k + 1, node.Count - k - 1, meeting);
      for (std::size_t l = 0; l < count; ++l) {
        const std::uint32_t b = meeting[l];
        if (Across(aFrom, aTo, FromOf(node, b), ToOf(node, b)) && !Entries(node, a, b))
          return false;
      }
    }
    return true;
  }

  // The entries (of the node's kind) whose boxes meet the box, in their order. They are
  // gathered without a branch per entry: whether boxes of crowded segments meet is too
  // irregular for such branches to be foreseen, and each one missed costs more than the test.
  std::size_t Meeting(const Node& _node, const Box& _box, const std::uint32_t* _entries,
                      std::size_t _count, std::array<std::uint32_t, kNodeEntries>& _meeting) const {
    std::size_t found = 0;
    for (std::size_t k = 0; k < _count; ++k) {
      _meeting[found] = _entries[k];
      found += _box.MeetsBranchFree(ExtentOf(_node, _entries[k])) ? 1 : 0;
    }
    return found;
  }

  // The pairs across two nodes of one level whose boxes come within the reach.
  bool Between(std::uint32_t _a, std::uint32_t _b) {
    const Node& a = index.nodes[_a];
    const Node& b = index.nodes[_b];
    std::array<std::uint32_t, kNodeEntries> nearA;
    std::array<std::uint32_t, kNodeEntries> nearB;
    std::size_t countA = 0;
    std::size_t countB = 0;
    const Box aReach = a.Extent.Widened(reach);
    const Box bReach = b.Extent.Widened(reach);
    countA = Meeting(a, bReach, index.children.data() + a.First, a.Count, nearA);
    if (countA == 0) return true;
    countB = Meeting(b, aReach, index.children.data() + b.First, b.Count, nearB);
    for (std::size_t i = 0; i < countA; ++i) {
      const std::uint32_t x = nearA[i];
      const Box near = ExtentOf(a, x).Widened(reach);
      const std::uint32_t xFrom = FromOf(a, x);
      const std::uint32_t xTo = ToOf(a, x);
      std::array<std::uint32_t, kNodeEntries> meeting;
      const std::size_t count = Meeting(b, near, nearB.data(), countB, meeting);
      for (std::size_t j = 0; j < count; ++j) {
        const std::uint32_t y = meeting[j];
        if (Across(xFrom, xTo, FromOf(b, y), ToOf(b, y)) && !Entries(a, x, y)) return false;
      }
    }
    return true;
  }

  bool WithinRun(std::uint32_t _r) {
    const Run& run = index.runs[_r];
    for (std::uint32_t s = run.First; s < run.End; ++s)
      if (!PairsMeeting(s, index.boxes[s].Widened(reach), s + 1, run.End)) return false;
    return true;
  }

  // The shorter run's segments outside, each against the other run's box first.
  bool BetweenRuns(std::uint32_t _r, std::uint32_t _q) {
    const Run* run = &index.runs[_r];
    const Run* other = &index.runs[_q];
    if (run->End - run->First > other->End - other->First) std::swap(run, other);
    for (std::uint32_t s = run->First; s < run->End; ++s) {
      const Box near = index.boxes[s].Widened(reach);
      if (near.Meets(other->Extent) && !PairsMeeting(s, near, other->First, other->End))
        return false;
    }
    return true;
  }

  // Segment `_s` with those from `_from` to before `_to` whose boxes meet `_near`, in order; the
  // meeting ones are gathered first, without a branch per segment (as in `Meeting`).
  bool PairsMeeting(std::uint32_t _s, const Box& _near, std::uint32_t _from, std::uint32_t _to) {
    std::array<std::uint32_t, kNodeEntries> meeting;
    while (_from < _to) {
      const std::uint32_t to = std::min<std::uint32_t>(_to, _from + kNodeEntries);
      std::size_t count = 0;
      for (std::uint32_t t = _from; t < to; ++t) {
        meeting[count] = t;
        count += _near.MeetsBranchFree(index.boxes[t]) ? 1 : 0;
      }
      for (std::size_t k = 0; k < count; ++k)
        if (!Pair(_s, meeting[k])) return false;
      _from = to;
    }
    return true;
  }

  bool Pair(std::uint32_t _s, std::uint32_t _t) {
    return !Across(_s, _t) || visit(std::size_t{std::min(_s, _t)}, std::size_t{std::max(_s, _t)});
  }

  const SegmentIndex& index;
  const double reach;
  const std::size_t split;
  Visit& visit;
};

template <typename Visit>
bool SegmentIndex::ForEachPair(double _reach, Visit&& _visit, std::size_t _split) const {
  // Without a split every pair counts: that search is kept free of the split's tests.
  if (_split == 0) return PairSearch<Visit, false>(*this, _reach, _split, _visit).All();
  return PairSearch<Visit, true>(*this, _reach, _split, _visit).All();
}

template <typename Visit>
bool SegmentIndex::ForEachInBox(double _xMin, double _yMin, double _xMax, double _yMax,
                                Visit&& _visit) const {
  const Box box{_xMin, _yMin, _xMax, _yMax};
  return ForEachRun(
      box, [](const Box&) { return true; },
      [&](std::uint32_t _r) {
        for (std::uint32_t s = runs[_r].First; s < runs[_r].End; ++s)
          if (boxes[s].Meets(box) && !_visit(std::size_t{s})) return false;
        return true;
      });
}

template <typename Visit>
bool SegmentIndex::ForEachNearLine(double _xMin, double _yMin, double _xMax, double _yMax,
                                   const TGIS_Point& _a, const TGIS_Point& _b, double _apart,
                                   Visit&& _visit) const {
  const Box box{_xMin, _yMin, _xMax, _yMax};
  const double length = std::hypot(_b.X - _a.X, _b.Y - _a.Y);
  const double ux = (_b.X - _a.X) / length;
  const double uy = (_b.Y - _a.Y) / length;
  // The signed distance from the line, positive to its left. Over a box it is least and most at
  // corners: taken there, a box of huge reach (a stray vertex far out) keeps the segments near
  // the line, which its middle less its reach loses to rounding.
  const auto side = [&](double _x, double _y) { return ux * (_y - _a.Y) - uy * (_x - _a.X); };
  const auto keep = [&](const Box& _box) {
    const double corners[] = {side(_box.XMin, _box.YMin), side(_box.XMax, _box.YMin),
                              side(_box.XMin, _box.YMax), side(_box.XMax, _box.YMax)};
    const auto [least, most] = std::minmax_element(std::begin(corners), std::end(corners));
    return !(*least > _apart || *most < -_apart);
  };
  return ForEachRun(box, keep, [&](std::uint32_t _r) {
    for (std::uint32_t s = runs[_r].First; s < runs[_r].End; ++s) {
      if (!boxes[s].Meets(box)) continue;
      const double sa = side(segments[s].A.X, segments[s].A.Y);
      const double sb = side(segments[s].B.X, segments[s].B.Y);
      if ((sa > _apart && sb > _apart) || (sa < -_apart && sb < -_apart)) continue;
      if (!_visit(std::size_t{s})) return false;
    }
    return true;
  });
}

}  // namespace geometry
