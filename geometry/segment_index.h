#pragma once

// The one search structure for segments meeting segments: the segments of chains and rings are
// grouped into short monotone runs (neighbours joined end to start, each moving one way in X and
// in Y, so that a run's box is tight), and the runs' boxes are packed into a tree, sorted into
// slices by X and within a slice by Y. Pairs of segments whose boxes come within a reach of each
// other are then found in about n log n plus the pairs, instead of comparing every two.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/point.h"

namespace geometry {

struct IndexedSegment {
  TGIS_Point A;
  TGIS_Point B;
};

class SegmentIndex {
 public:
  // The segments keep their numbers. A segment starts a new run where it does not begin at the
  // end of the one before it, and at each number of `_breaks` (operands kept apart).
  explicit SegmentIndex(std::vector<IndexedSegment> _segments,
                        const std::vector<std::size_t>& _breaks = {});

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

 private:
  struct Box {
    double XMin, YMin, XMax, YMax;
    bool Meets(const Box& _other) const {
      return XMin <= _other.XMax && _other.XMin <= XMax && YMin <= _other.YMax &&
             _other.YMin <= YMax;
    }
    Box Widened(double _by) const { return {XMin - _by, YMin - _by, XMax + _by, YMax + _by}; }
  };
  // A node of the tree: the runs (on the lowest level) or the nodes from `First` on.
  struct Node {
    Box Extent;
    std::uint32_t First;
    std::uint32_t Count;
    bool Leaf;
  };
  struct Run {
    Box Extent;
    std::uint32_t First;  // its segments, in number order
    std::uint32_t End;
  };

  static Box BoxOf(const IndexedSegment& _s);
  void BuildRuns(const std::vector<std::size_t>& _breaks);
  void BuildTree();
  // Runs whose box meets the box, by number.
  template <typename Visit>
  bool ForEachRun(const Box& _box, Visit&& _visit) const;

  std::vector<IndexedSegment> segments;
  std::vector<Box> boxes;  // of each segment
  std::vector<Run> runs;
  std::vector<Node> nodes;  // the root last
  std::vector<std::uint32_t> children;  // the entries of the nodes, runs or nodes
};

// A crossing of two segments (with `_split` set, one below it and one from it on) that no
// snapping within `_margin` can undo: each one's ends lie farther than `_margin` from the other's
// line, on both sides, and no other segment comes within `_margin` of the crossing point, so that
// around it lie just the two. The first such crossing the search meets; none when there is none.
std::optional<TGIS_Point> FindClearCrossing(const SegmentIndex& _index, double _margin,
                                            std::size_t _split = 0);

template <typename Visit>
bool SegmentIndex::ForEachRun(const Box& _box, Visit&& _visit) const {
  if (nodes.empty()) return true;
  std::vector<std::uint32_t> stack{static_cast<std::uint32_t>(nodes.size() - 1)};
  while (!stack.empty()) {
    const Node& node = nodes[stack.back()];
    stack.pop_back();
    if (!node.Extent.Meets(_box)) continue;
    for (std::uint32_t k = node.First; k < node.First + node.Count; ++k) {
      const std::uint32_t child = children[k];
      if (!node.Leaf) {
        stack.push_back(child);
      } else if (runs[child].Extent.Meets(_box)) {
        if (!_visit(child)) return false;
      }
    }
  }
  return true;
}

template <typename Visit>
bool SegmentIndex::ForEachPair(double _reach, Visit&& _visit, std::size_t _split) const {
  for (std::uint32_t r = 0; r < runs.size(); ++r) {
    const Run& run = runs[r];
    if (_split != 0 && run.First >= _split) continue;
    const bool going = ForEachRun(run.Extent.Widened(_reach), [&](std::uint32_t _q) {
      const Run& other = runs[_q];
      if (_q < r || (_split != 0 && other.First < _split)) return true;
      for (std::uint32_t s = run.First; s < run.End; ++s) {
        const Box near = boxes[s].Widened(_reach);
        if (!near.Meets(other.Extent)) continue;
        for (std::uint32_t t = _q == r ? s + 1 : other.First; t < other.End; ++t)
          if (near.Meets(boxes[t]) && !_visit(std::size_t{s}, std::size_t{t})) return false;
      }
      return true;
    });
    if (!going) return false;
  }
  return true;
}

template <typename Visit>
bool SegmentIndex::ForEachInBox(double _xMin, double _yMin, double _xMax, double _yMax,
                                Visit&& _visit) const {
  const Box box{_xMin, _yMin, _xMax, _yMax};
  return ForEachRun(box, [&](std::uint32_t _r) {
    for (std::uint32_t s = runs[_r].First; s < runs[_r].End; ++s)
      if (boxes[s].Meets(box) && !_visit(std::size_t{s})) return false;
    return true;
  });
}

}  // namespace geometry
