#pragma once

// Closed rings cut against themselves and each other: wherever two of their segments cross,
// touch or run along each other both get a node there, points closer than a hair are one node,
// and what is left is a graph of edges between nodes, each counting how often the rings run
// along it.

#include <cstddef>
#include <limits>
#include <vector>

#include "foundation/point.h"
#include "geometry/kept_blocks.h"

namespace geometry {

struct NodedRings {
  struct Edge {
    int From = 0;
    int To = 0;
    // The rings' runs from `From` to `To` less their runs the other way.
    int Count = 0;
  };
  KeptVector<TGIS_Point> Nodes;
  // Each pair of nodes once, From below To; an edge whose runs cancel out is kept, so that the
  // graph stays as connected as the rings.
  KeptVector<Edge> Edges;
  // Set, with no nodes or edges, when the segments came near each other in more pairs than the
  // noding was allowed to meet.
  bool CutShort = false;
};

// The graph of the closed rings (each ring's last point joined to its first; rings of fewer
// than two points are left out), held in plain vectors or in working arrays (KeptVector). The
// hair is a small share of the rings' extent and of the size of their coordinates.
// At most `_mostPairs` pairs of segments that come near each other are met (each adds a node or
// two): beyond them the graph is cut short.
template <typename Ring = std::vector<TGIS_Point>>
NodedRings NodeRings(const std::vector<Ring>& _rings,
                     std::size_t _mostPairs = std::numeric_limits<std::size_t>::max());

extern template NodedRings NodeRings(const std::vector<std::vector<TGIS_Point>>&, std::size_t);
extern template NodedRings NodeRings(const std::vector<KeptVector<TGIS_Point>>&, std::size_t);

}  // namespace geometry
