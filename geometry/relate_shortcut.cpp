// Relations decided before the crossing run: where an edge of one operand crosses an edge of the
// other clearly (each edge's ends well apart on both sides of the other, no other edge near the
// crossing), the cells met around that crossing are known, and a pattern that asks one of them
// empty fails, one that asks nothing but them met holds. Intersects, disjoint, within, contains
// and their like of overlapping shapes then cost an index search instead of the whole run; so do
// all cells of two polygons whose outlines meet in nothing but such crossings.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "geometry/segment_index.h"
#include "geometry/topology.h"

namespace {

void AddEdges(const T_Contour& _contour, geometry::KeptVector<geometry::IndexedSegment>& _out) {
  for (int p = 0; p < _contour.PartsCount(); ++p) {
    const T_ContourPart& part = *_contour.GetPart(p);
    for (int i = 0; i < part.Count(); ++i) {
      const T_Vertex* v = part.Vertex(i);
      if (v->NextVertex == v) break;
      _out.push_back({v->WorkPoint2, v->NextVertex->WorkPoint2});
    }
  }
}

// The edges of both contours, those of `_a` first, up to `_split`.
geometry::SegmentIndex OutlinesIndex(const T_Contour& _a, const T_Contour& _b,
                                     std::size_t& _split) {
  geometry::KeptVector<geometry::IndexedSegment> edges;
  AddEdges(_a, edges);
  _split = edges.size();
  AddEdges(_b, edges);
  return geometry::SegmentIndex(std::move(edges), {_split});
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

  std::size_t split = 0;
  const geometry::SegmentIndex index = OutlinesIndex(*contour1, *contour2, split);
  if (split == 0 || split == index.Size()) return std::nullopt;
  if (!geometry::FindClearCrossing(index, kClearCrossingSteps * gridStep, split))
    return std::nullopt;
  return !asksKnownEmpty;
}

bool TGIS_Topology::RelateCellsByClearCrossings() {
  if (!relateCells || !contour1 || !contour2) return false;
  std::size_t split = 0;
  const geometry::SegmentIndex index = OutlinesIndex(*contour1, *contour2, split);
  if (!geometry::MeetOnlyInClearCrossings(index, kClearCrossingSteps * gridStep, split))
    return false;
  // What the evaluator finds of outlines that cross: edges of each inside and outside the
  // other, none shared, the outlines meeting in points.
  return CellsHold("", [](int _cell) -> geometry::RelateCell {
    switch (_cell) {
      case geometry::kII:
      case geometry::kIE:
      case geometry::kEI:
      case geometry::kEE:
        return geometry::Cell(true, geometry::kDim2);
      case geometry::kBB:
        return geometry::Cell(true, geometry::kDim0);
      default:
        return geometry::Cell(true);
    }
  });
}
