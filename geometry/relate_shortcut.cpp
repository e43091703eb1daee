// Relations decided before the crossing run: where an edge of one operand crosses an edge of the
// other clearly (each edge's ends well apart on both sides of the other, no other edge near the
// crossing), the cells met around that crossing are known, and a pattern that asks one of them
// empty fails, one that asks nothing but them met holds. Intersects, disjoint, within, contains
// and their like of overlapping shapes then cost an index search instead of the whole run.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "geometry/segment_index.h"
#include "geometry/topology.h"

namespace {

void AddEdges(const T_Contour& _contour, std::vector<geometry::IndexedSegment>& _out) {
  for (int p = 0; p < _contour.PartsCount(); ++p) {
    const T_ContourPart& part = *_contour.GetPart(p);
    for (int i = 0; i < part.Count(); ++i) {
      const T_Vertex* v = part.Vertex(i);
      if (v->NextVertex == v) break;
      _out.push_back({v->WorkPoint2, v->NextVertex->WorkPoint2});
    }
  }
}

}  // namespace

std::optional<bool> TGIS_Topology::RelateByClearCrossing(const std::string& _de9im,
                                                         unsigned _knownCells) {
  if (relateCells || !contour1 || !contour2) return std::nullopt;
  // Only a pattern the known cells decide is worth the search.
  bool asksOther = false;
  bool asksKnownEmpty = false;
  bool asksAny = false;
  for (std::size_t k = 0; k < std::min<std::size_t>(_de9im.size(), 9); ++k) {
    const char c = _de9im[k];
    const bool known = (_knownCells >> k) & 1U;
    if (c == 'F' || c == 'f') {
      asksAny = true;
      if (known)
        asksKnownEmpty = true;
      else
        asksOther = true;
    } else if (c == 'T' || c == 't') {
      asksAny = true;
      if (!known) asksOther = true;
    } else if (c == '0' || c == '1' || c == '2') {
      asksOther = true;
    }
  }
  if (!asksKnownEmpty && (asksOther || !asksAny)) return std::nullopt;

  std::vector<geometry::IndexedSegment> edges;
  AddEdges(*contour1, edges);
  const std::size_t split = edges.size();
  AddEdges(*contour2, edges);
  if (split == 0 || split == edges.size()) return std::nullopt;
  const geometry::SegmentIndex index(std::move(edges), {split});
  if (!geometry::FindClearCrossing(index, kClearCrossingSteps * gridStep, split)) return std::nullopt;
  return !asksKnownEmpty;
}
