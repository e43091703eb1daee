#include "geometry/winding_region.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <utility>

#include "foundation/orientation.h"
#include "geometry/box_grid.h"
#include "geometry/kept_blocks.h"
#include "geometry/planar_faces.h"
#include "geometry/ring_noding.h"
#include "geometry/segment_index.h"

namespace geometry {
namespace {
namespace winding {

// How often the rings wind around the point, counter-clockwise counting up.
template <typename Ring>
int WindingAt(const Ring& _ring, const TGIS_Point& _p) {
  int w = 0;
  for (std::size_t k = 0, j = _ring.size() - 1; k < _ring.size(); j = k++)
    w += foundation::RayWinding(_ring[j], _ring[k], _p);
  return w;
}

struct Box {
  double XMin = std::numeric_limits<double>::infinity();
  double YMin = std::numeric_limits<double>::infinity();
  double XMax = -std::numeric_limits<double>::infinity();
  double YMax = -std::numeric_limits<double>::infinity();
  void Add(const TGIS_Point& _p) {
    XMin = std::min(XMin, _p.X);
    YMin = std::min(YMin, _p.Y);
    XMax = std::max(XMax, _p.X);
    YMax = std::max(YMax, _p.Y);
  }
  bool Holds(const TGIS_Point& _p) const {
    return _p.X > XMin && _p.X < XMax && _p.Y > YMin && _p.Y < YMax;
  }
};

// How often the edges of some pieces of the graph wind around a point, by their crossings of
// the ray due east. The pieces' edges are read whole while that reads few edges in all; where many
// small pieces lie in the box of a large one (the holes of a dense buffer in its outline), each
// point would read the large one whole, so the edges along each ray come through the segment
// index instead, the same edges counted.
class RayEdges {
 public:
  // `_edgesOf` lists the edges piece by piece, piece k's from `_edgesFrom[k]`; `_asked` the
  // pieces the questions to come ask about, `_reads` how many edges they would read whole.
  RayEdges(const NodedRings& _graph, const KeptVector<std::size_t>& _edgesOf,
           const std::vector<std::size_t>& _edgesFrom, const std::vector<std::size_t>& _asked,
           std::size_t _reads)
      : graph(_graph), edgesOf(_edgesOf), edgesFrom(_edgesFrom) {
    if (_reads <= kReadsPerEdge * _edgesOf.size() + kReadsAlways) return;
    const std::size_t pieces = _edgesFrom.size() - 1;
    std::vector<char> gathered(pieces, 0);
    KeptVector<IndexedSegment> segments;
    for (const std::size_t k : _asked) {
      if (gathered[k]) continue;
      gathered[k] = 1;
      for (std::size_t j = _edgesFrom[k]; j < _edgesFrom[k + 1]; ++j) {
        const NodedRings::Edge& e = Edge(j);
        segments.push_back({Node(e.From), Node(e.To)});
        indexed.push_back({j, k});
        east = std::max({east, Node(e.From).X, Node(e.To).X});
      }
    }
    index.emplace(std::move(segments));
    askedFor.assign(pieces, kNone);
  }

  // The winding around `_p` of the pieces `_others`, all but `_piece`, which asks.
  int Winding(const TGIS_Point& _p, std::size_t _piece, std::span<const std::size_t> _others) const {
    int around = 0;
    if (!index) {
      for (const std::size_t other : _others)
        for (std::size_t j = edgesFrom[other]; j < edgesFrom[other + 1]; ++j)
          around += Around(Edge(j), _p);
      return around;
    }
    for (const std::size_t other : _others) askedFor[other] = _piece;
    index->ForEachInBox(_p.X, _p.Y, east, _p.Y, [&](std::size_t _slot) {
      const Slot& slot = indexed[_slot];
      if (askedFor[slot.piece] == _piece) around += Around(Edge(slot.edge), _p);
      return true;
    });
    return around;
  }

 private:
  static constexpr std::size_t kReadsPerEdge = 16;
  static constexpr std::size_t kReadsAlways = std::size_t{1} << 16;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  const NodedRings::Edge& Edge(std::size_t _j) const { return graph.Edges[edgesOf[_j]]; }
  const TGIS_Point& Node(int _n) const { return graph.Nodes[static_cast<std::size_t>(_n)]; }
  // How often the edge winds around the point, by its crossings of the ray due east.
  int Around(const NodedRings::Edge& _e, const TGIS_Point& _p) const {
    return _e.Count * foundation::RayWinding(Node(_e.From), Node(_e.To), _p);
  }

  const NodedRings& graph;
  const KeptVector<std::size_t>& edgesOf;
  const std::vector<std::size_t>& edgesFrom;
  // The edges of the pieces asked about, in the index by slot: each its edge (in `edgesOf`)
  // and its piece.
  struct Slot {
    std::size_t edge;
    std::size_t piece;
  };
  std::optional<SegmentIndex> index;
  std::vector<Slot> indexed;
  double east = -std::numeric_limits<double>::infinity();
  // The piece each piece was last asked for by.
  mutable std::vector<std::size_t> askedFor;
};

// The noded rings as half-edges: half-edge 2e runs along edge e from its From to its To, 2e + 1
// back. Around each node the outgoing half-edges are in counter-clockwise order, and a face is
// walked with it on the left: from a half-edge into a node to the next outgoing one clockwise.
class Faces {
 public:
  Faces(NodedRings _graph, WindingRule _rule)
      : graph(std::move(_graph)), rule(_rule), faces(graph.Nodes, Ends(graph)) {
    LabelWindings();
  }

  // The boundary of the faces with a winding number: walked with them on the right.
  template <typename Ring>
  std::vector<Ring> Boundary() const {
    const std::size_t halves = faces.HalfEdges();
    std::vector<bool> used(halves, false);
    std::vector<Ring> rings;
    KeptVector<int> nodes;
    KeptVector<std::size_t> at(graph.Nodes.size(), kNowhere);
    for (std::size_t start = 0; start < halves; ++start) {
      if (used[start] || !Bounds(start)) continue;
      nodes.clear();
      std::size_t x = start;
      bool closed = false;
      while (!used[x]) {
        used[x] = true;
        nodes.push_back(faces.Origin(x));
        // Round the node counter-clockwise from the way back to the first half-edge with the
        // region on its right: the sharpest turn, so that where the region touches itself at
        // a point its rings part there.
        std::size_t c = faces.CounterClockwiseAfter(x ^ 1);
        std::size_t turns = 0;
        const std::size_t degree = faces.Degree(faces.Origin(c));
        while (!Bounds(c) && ++turns <= degree) c = faces.CounterClockwiseAfter(c);
        if (!Bounds(c)) break;
        x = c;
        closed = x == start;
      }
      if (closed) PartAtRepeatedNodes(graph.Nodes, nodes, at, rings);
    }
    return rings;
  }

 private:
  static constexpr int kUnknown = std::numeric_limits<int>::min();
  static constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);

  // The closed walk through the nodes `_nodes` as rings that each pass a node once. The
  // sharpest turn parts the region where two of its corners meet at a node, but a walk can still
  // come back to a node after going round other parts of the region (a pinch the region reaches
  // from both sides): each loop between two visits is cut off as a ring of its own, an outer
  // ring or a hole touching the rest at that node, as a valid polygon needs. `_at` (one slot per
  // node, kNowhere) comes back as it was given.
  template <typename Ring>
  static void PartAtRepeatedNodes(const KeptVector<TGIS_Point>& _points,
                                  const KeptVector<int>& _nodes, KeptVector<std::size_t>& _at,
                                  std::vector<Ring>& _rings) {
    // Room for the whole walk, which is most often one ring: the ring is not copied as it grows.
    Ring open;
    open.reserve(_nodes.size());
    KeptVector<int> openNodes;
    openNodes.reserve(_nodes.size());
    for (std::size_t k = 0; k < _nodes.size(); ++k) {
      const auto node = static_cast<std::size_t>(_nodes[k]);
      if (_at[node] != kNowhere) {
        const std::size_t from = _at[node];
        Ring loop(open.begin() + static_cast<std::ptrdiff_t>(from), open.end());
        for (std::size_t j = from + 1; j < openNodes.size(); ++j)
          _at[static_cast<std::size_t>(openNodes[j])] = kNowhere;
        open.resize(from + 1);
        openNodes.resize(from + 1);
        if (loop.size() >= 3) _rings.push_back(std::move(loop));
        continue;
      }
      _at[node] = open.size();
      open.push_back(_points[node]);
      openNodes.push_back(_nodes[k]);
    }
    for (const int node : openNodes) _at[static_cast<std::size_t>(node)] = kNowhere;
    if (open.size() >= 3) _rings.push_back(std::move(open));
  }

  static KeptVector<std::pair<int, int>> Ends(const NodedRings& _graph) {
    KeptVector<std::pair<int, int>> ends;
    ends.reserve(_graph.Edges.size());
    for (const NodedRings::Edge& e : _graph.Edges) ends.emplace_back(e.From, e.To);
    return ends;
  }
  int Count(std::size_t _h) const {
    const int count = graph.Edges[_h / 2].Count;
    return _h % 2 ? -count : count;
  }
  bool Taken(std::size_t _face) const {
    const int w = winding[_face];
    switch (rule) {
      case WindingRule::kOdd:
        return w % 2 != 0;
      case WindingRule::kClockwise:
        return w < 0;
      case WindingRule::kNonZero:
        break;
    }
    return w != 0;
  }
  bool Bounds(std::size_t _h) const {
    return !Taken(faces.Face(_h)) && Taken(faces.Face(_h ^ 1));
  }

  // Each connected piece of the graph from its outer face, whose number is how often the other
  // pieces wind around it; across a half-edge the number drops by the edge's count.
  void LabelWindings() {
    const std::size_t nodes = graph.Nodes.size();
    KeptVector<int> piece(nodes);
    std::iota(piece.begin(), piece.end(), 0);
    const auto find = [&](int _n) {
      while (piece[static_cast<std::size_t>(_n)] != _n)
        _n = piece[static_cast<std::size_t>(_n)] =
            piece[static_cast<std::size_t>(piece[static_cast<std::size_t>(_n)])];
      return _n;
    };
    for (const NodedRings::Edge& e : graph.Edges) {
      const int a = find(e.From);
      const int b = find(e.To);
      if (a != b) piece[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    }
    // Each piece's lowest node of those furthest left (nothing of the piece lies west of it),
    // its box and its edges.
    KeptVector<int> number(nodes, -1);
    std::vector<int> leftmost;
    std::vector<Box> boxes;
    for (std::size_t n = 0; n < nodes; ++n) {
      int& k = number[static_cast<std::size_t>(find(static_cast<int>(n)))];
      if (k < 0) {
        k = static_cast<int>(leftmost.size());
        leftmost.push_back(static_cast<int>(n));
        boxes.emplace_back();
      }
      const TGIS_Point& p = graph.Nodes[n];
      const TGIS_Point& best = faces.Point(leftmost[static_cast<std::size_t>(k)]);
      if (p.X < best.X || (p.X == best.X && p.Y < best.Y))
        leftmost[static_cast<std::size_t>(k)] = static_cast<int>(n);
      boxes[static_cast<std::size_t>(k)].Add(p);
    }
    const std::size_t pieces = leftmost.size();
    std::vector<std::size_t> edgesFrom(pieces + 1, 0);
    KeptVector<std::size_t> edgesOf(graph.Edges.size());
    const auto pieceOf = [&](const NodedRings::Edge& _e) {
      return static_cast<std::size_t>(number[static_cast<std::size_t>(find(_e.From))]);
    };
    if (pieces > 1) {
      for (const NodedRings::Edge& e : graph.Edges) ++edgesFrom[pieceOf(e) + 1];
      for (std::size_t k = 0; k < pieces; ++k) edgesFrom[k + 1] += edgesFrom[k];
      std::vector<std::size_t> fill(edgesFrom.begin(), edgesFrom.end() - 1);
      for (std::size_t e = 0; e < graph.Edges.size(); ++e)
        edgesOf[fill[pieceOf(graph.Edges[e])]++] = e;
    }

    // The pieces whose boxes hold each piece's leftmost node within: only their edges wind
    // around it.
    std::vector<TGIS_Extent> extents;
    extents.reserve(pieces);
    for (const Box& box : boxes) extents.push_back({box.XMin, box.YMin, box.XMax, box.YMax});
    const BoxGrid grid(extents, BoxGrid::WideBoxes::kSetAside);
    std::vector<std::size_t> holdingFrom(pieces + 1, 0);
    std::vector<std::size_t> holding;
    std::size_t reads = 0;
    for (std::size_t k = 0; k < pieces; ++k) {
      const TGIS_Point& p = faces.Point(leftmost[k]);
      const auto hold = [&](std::size_t _other) {
        if (_other == k || !boxes[_other].Holds(p)) return;
        holding.push_back(_other);
        reads += edgesFrom[_other + 1] - edgesFrom[_other];
      };
      for (const std::size_t other : grid.Aside()) hold(other);
      grid.ForEachHolding(p, pieces, hold);
      holdingFrom[k + 1] = holding.size();
    }
    const RayEdges ray(graph, edgesOf, edgesFrom, holding, reads);

    winding.assign(faces.FaceCount(), kUnknown);
    std::vector<std::size_t> queue;
    for (std::size_t k = 0; k < pieces; ++k) {
      const int n = leftmost[k];
      // The outer face is on the left of the last outgoing half-edge short of due west.
      const std::size_t degree = faces.Degree(n);
      std::size_t h = faces.Leaving(n, degree - 1);
      for (std::size_t j = 0; j < degree && faces.Rising(faces.Leaving(n, j)); ++j)
        h = faces.Leaving(n, j);
      const std::size_t outer = faces.Face(h);
      const std::span<const std::size_t> others(holding.data() + holdingFrom[k],
                                                holdingFrom[k + 1] - holdingFrom[k]);
      winding[outer] = ray.Winding(faces.Point(n), k, others);
      queue.assign(1, outer);
      while (!queue.empty()) {
        const std::size_t f = queue.back();
        queue.pop_back();
        std::size_t x = faces.FaceStart(f);
        do {
          const std::size_t g = faces.Face(x ^ 1);
          if (winding[g] == kUnknown) {
            winding[g] = winding[f] - Count(x);
            queue.push_back(g);
          }
          x = faces.Next(x);
        } while (x != faces.FaceStart(f));
      }
    }
  }

  NodedRings graph;
  WindingRule rule;
  PlanarFaces faces;
  KeptVector<int> winding;
};

// Outer rings, each followed by the holes it holds: those whose first edge's middle it winds
// around, the smallest such ring taking the hole.
template <typename Ring>
std::vector<Ring> Nested(std::vector<Ring> _rings) {
  std::vector<std::pair<double, std::size_t>> shells;
  std::vector<std::size_t> holes;
  for (std::size_t k = 0; k < _rings.size(); ++k) {
    const Ring& ring = _rings[k];
    const double area =
        foundation::RingSignedArea2(ring.size(), [&](std::size_t _i) { return ring[_i]; });
    if (area < 0)
      shells.push_back({area, k});
    else if (area > 0)
      holes.push_back(k);
  }
  std::sort(shells.begin(), shells.end());
  std::vector<std::vector<std::size_t>> held(shells.size());
  std::vector<Box> boxes(shells.size());
  for (std::size_t s = 0; s < shells.size(); ++s)
    for (const TGIS_Point& p : _rings[shells[s].second]) boxes[s].Add(p);
  for (const std::size_t hole : holes) {
    if (shells.size() == 1) {
      held[0].push_back(hole);
      continue;
    }
    const Ring& ring = _rings[hole];
    const TGIS_Point probe{(ring[0].X + ring[1].X) / 2, (ring[0].Y + ring[1].Y) / 2};
    for (std::size_t s = shells.size(); s-- > 0;) {  // smallest first
      if (boxes[s].Holds(probe) && WindingAt(_rings[shells[s].second], probe) != 0) {
        held[s].push_back(hole);
        break;
      }
    }
  }
  std::vector<Ring> nested;
  nested.reserve(shells.size() + holes.size());
  for (std::size_t s = 0; s < shells.size(); ++s) {
    nested.push_back(std::move(_rings[shells[s].second]));
    for (const std::size_t hole : held[s]) nested.push_back(std::move(_rings[hole]));
  }
  return nested;
}

}  // namespace winding
}  // namespace

template <typename Ring>
std::vector<Ring> NonZeroWindingRegion(const std::vector<Ring>& _rings) {
  return WindingRegion(_rings, WindingRule::kNonZero);
}

template <typename Ring>
std::vector<Ring> WindingRegion(const std::vector<Ring>& _rings, WindingRule _rule) {
  return *WindingRegion(_rings, _rule, std::numeric_limits<std::size_t>::max());
}

template <typename Ring>
std::optional<std::vector<Ring>> WindingRegion(const std::vector<Ring>& _rings, WindingRule _rule,
                                               std::size_t _mostPairs) {
  NodedRings graph = NodeRings(_rings, _mostPairs);
  if (graph.CutShort) return std::nullopt;
  if (graph.Edges.empty()) return std::vector<Ring>{};
  return winding::Nested(winding::Faces(std::move(graph), _rule).Boundary<Ring>());
}

using Plain = std::vector<TGIS_Point>;
using Kept = KeptVector<TGIS_Point>;
template std::vector<Plain> NonZeroWindingRegion(const std::vector<Plain>&);
template std::vector<Kept> NonZeroWindingRegion(const std::vector<Kept>&);
template std::vector<Plain> WindingRegion(const std::vector<Plain>&, WindingRule);
template std::vector<Kept> WindingRegion(const std::vector<Kept>&, WindingRule);
template std::optional<std::vector<Plain>> WindingRegion(const std::vector<Plain>&, WindingRule,
                                                         std::size_t);
template std::optional<std::vector<Kept>> WindingRegion(const std::vector<Kept>&, WindingRule,
                                                        std::size_t);

}  // namespace geometry
