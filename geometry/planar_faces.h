#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "foundation/point.h"
#include "geometry/kept_blocks.h"

namespace geometry {

// The faces of a planar graph: nodes at points and edges between them that meet only at nodes.
// Edge e gives half-edge 2e from its first node to its second and half-edge 2e + 1 back; the
// half-edges leaving a node are ordered counter-clockwise from due east by exact side tests,
// and every half-edge belongs to the face on its left. Faces are numbered in the order of their
// first half-edge, and each starts there.
class PlanarFaces {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // `_edges` name nodes of `_points` (no edge from a node to itself); the points must outlive
  // this. Fewer than 2^31 edges.
  PlanarFaces(std::span<const TGIS_Point> _points, KeptVector<std::pair<int, int>> _edges);

  int Origin(std::size_t _h) const { return _h % 2 ? ends[_h / 2].second : ends[_h / 2].first; }
  const TGIS_Point& Point(int _node) const { return points[static_cast<std::size_t>(_node)]; }
  std::size_t HalfEdges() const { return 2 * ends.size(); }
  std::size_t Degree(int _node) const {
    return first[static_cast<std::size_t>(_node) + 1] - first[static_cast<std::size_t>(_node)];
  }
  // The `_k`-th half-edge leaving the node, counter-clockwise from due east.
  std::size_t Leaving(int _node, std::size_t _k) const {
    return out[first[static_cast<std::size_t>(_node)] + _k];
  }
  // The half-edge after `_h` round its face: at its end, the one just clockwise of the way back.
  std::size_t Next(std::size_t _h) const {
    const auto node = static_cast<std::size_t>(Origin(_h ^ 1));
    const std::size_t back = slot[_h ^ 1];
    return out[back > first[node] ? back - 1 : first[node + 1] - 1];
  }
  // The next half-edge out of the same node counter-clockwise.
  std::size_t CounterClockwiseAfter(std::size_t _h) const {
    const auto node = static_cast<std::size_t>(Origin(_h));
    const std::size_t k = slot[_h] + 1;
    return out[k < first[node + 1] ? k : first[node]];
  }
  // Whether the half-edge leaves its node towards the upper half-plane: from due east (included)
  // counter-clockwise to due west (excluded).
  bool Rising(std::size_t _h) const;

  std::size_t Face(std::size_t _h) const { return face[_h]; }
  std::size_t FaceCount() const { return faceStart.size(); }
  std::size_t FaceStart(std::size_t _face) const { return faceStart[_face]; }
  // The points of the face's boundary in order, starting at its first half-edge.
  std::vector<TGIS_Point> FaceRing(std::size_t _face) const;

 private:
  // Half-edges and faces are counted in 32 bits: the tables of a large graph take half the
  // memory, and fewer pages are touched for the first time.
  using Index = std::uint32_t;

  std::span<const TGIS_Point> points;
  KeptVector<std::pair<int, int>> ends;
  KeptVector<Index> first;  // per node, where its outgoing half-edges start in `out`
  KeptVector<Index> out;
  KeptVector<Index> slot;  // per half-edge, its place in `out`
  KeptVector<Index> face;
  KeptVector<Index> faceStart;
};

}  // namespace geometry
