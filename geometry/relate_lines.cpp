// Lines against lines and against polygons. A line's boundary is the two ends of each part whose
// ends lie apart (a closed part has none), by the mod-2 rule: where an even number of ends meet
// the line runs on through its interior. Crossing vertices tell where the outlines meet, shared
// edges where they run along each other. Cells of a line's boundary are of dimension 0.

#include <algorithm>
#include <optional>
#include <vector>

#include "geometry/relate_pattern.h"
#include "geometry/topology.h"

using namespace geometry;

namespace {

T_Vertex* FirstOf(const T_ContourPart& _part) { return _part.Vertex(0); }
T_Vertex* LastOf(const T_ContourPart& _part) { return _part.Vertex(_part.Count() - 1); }

// Whether the part has a boundary: its ends lie apart.
bool HasEnds(const T_ContourPart& _part, double _near) {
  return _part.Count() >= 2 &&
         GisPointDistance(FirstOf(_part)->WorkPoint2, LastOf(_part)->WorkPoint2) > _near;
}

// Whether the vertex is an end of a part of its contour that has a boundary.
bool IsBoundaryPoint(const T_Vertex* _v, double _near) {
  if (!_v->IsChainStart() && !_v->IsChainEnd()) return false;
  const T_Contour* owner = _v->Owner;
  for (int p = 0; p < owner->PartsCount(); ++p) {
    const T_ContourPart& part = *owner->GetPart(p);
    if (part.Count() >= 2 && (FirstOf(part) == _v || LastOf(part) == _v))
      return HasEnds(part, _near);
  }
  return false;
}

// The ends of parts whose ends lie apart that are the line's boundary by the mod-2 rule: those
// at a place where an odd number of such ends meet (two parts joined end to end meet there in
// their interior; a closed part adds both its ends, which cancel).
std::vector<const T_Vertex*> BoundaryEnds(const T_Contour& _contour, double _near) {
  std::vector<const T_Vertex*> ends;
  for (int p = 0; p < _contour.PartsCount(); ++p) {
    const T_ContourPart& part = *_contour.GetPart(p);
    if (!HasEnds(part, _near)) continue;
    ends.push_back(FirstOf(part));
    ends.push_back(LastOf(part));
  }
  if (ends.size() <= 2) return ends;
  std::sort(ends.begin(), ends.end(), [](const T_Vertex* _a, const T_Vertex* _b) {
    return _a->WorkPoint2.X < _b->WorkPoint2.X;
  });
  std::vector<const T_Vertex*> odd;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const TGIS_Point& at = ends[i]->WorkPoint2;
    int count = 1;
    for (std::size_t j = i; j-- > 0 && at.X - ends[j]->WorkPoint2.X <= _near;)
      count += GisPointDistance(at, ends[j]->WorkPoint2) <= _near ? 1 : 0;
    for (std::size_t j = i + 1; j < ends.size() && ends[j]->WorkPoint2.X - at.X <= _near; ++j)
      count += GisPointDistance(at, ends[j]->WorkPoint2) <= _near ? 1 : 0;
    if (count % 2 == 1) odd.push_back(ends[i]);
  }
  return odd;
}

// Calls `_visit` with every boundary point of the contour until it answers true.
template <typename Visit>
bool AnyBoundaryPoint(const T_Contour& _contour, double _near, Visit&& _visit) {
  for (const T_Vertex* end : BoundaryEnds(_contour, _near))
    if (_visit(end)) return true;
  return false;
}

int FreeEnds(const T_Contour& _contour, double _near) {
  int free = 0;
  AnyBoundaryPoint(_contour, _near, [&](const T_Vertex* v) {
    free += v->IsCrossVertex ? 0 : 1;
    return false;
  });
  return free;
}

// The part ends of a line at a crossing vertex: of the vertex's own line (`_own`, the vertex
// counted) or of the other line, over every vertex of the crossing. By the mod-2 rule a line's
// place there is its boundary when the count is odd (an end on the line's own interior is
// still boundary), else its interior.
int EndsAt(const T_Vertex* _v, bool _own, double _near) {
  int ends = _own && IsBoundaryPoint(_v, _near) ? 1 : 0;
  for (const T_Vertex* m = _v->CommonVertex; m && m != _v; m = m->CommonVertex)
    if ((m->Owner == _v->Owner) == _own && IsBoundaryPoint(m, _near)) ++ends;
  return ends;
}

// Where the other line stands at a crossing vertex: -1 absent, 1 its boundary, 0 its interior.
int OtherSideAt(const T_Vertex* _v, double _near) {
  bool present = false;
  for (const T_Vertex* m = _v->CommonVertex; m && m != _v && !present; m = m->CommonVertex)
    present = m->Owner != _v->Owner;
  return present ? EndsAt(_v, false, _near) % 2 : -1;
}

// Some boundary point of `_x` is a crossing vertex that is (`_atBoundary`) or is not a boundary
// point of the other line.
bool BoundaryMeets(const T_Contour& _x, double _near, bool _atBoundary) {
  return AnyBoundaryPoint(_x, _near, [&](const T_Vertex* v) {
    if (!v->IsCrossVertex || EndsAt(v, true, _near) % 2 == 0) return false;
    const int side = OtherSideAt(v, _near);
    return side >= 0 && (side == 1) == _atBoundary;
  });
}

bool InteriorCrossing(const T_Contour& _a, double _near) {
  for (int p = 0; p < _a.PartsCount(); ++p)
    for (const auto& v : _a.GetPart(p)->VerticesList) {
      if (!v->IsCrossVertex || EndsAt(v, true, _near) % 2 == 1) continue;
      if (OtherSideAt(v, _near) == 0) return true;
    }
  return false;
}

// A free end of the line (not a crossing vertex) whose end edge has the site.
bool FreeEndWithSite(const T_Contour& _a, double _near, T_EdgeSite _site) {
  return AnyBoundaryPoint(_a, _near, [&](const T_Vertex* v) {
    if (v->IsCrossVertex) return false;
    const T_EdgeSite site = v->IsChainStart() ? v->NextEdgeSite : v->PrevEdgeSite;
    return site == _site;
  });
}

}  // namespace

bool TGIS_Topology::RelateArcArc(TGIS_Shape* _shpA, TGIS_Shape* _shpB, std::string _de9im) {
  if (!RelateContour(_shpA, true, true, _de9im) || !RelateContour(_shpB, true, false, _de9im))
    return false;
  if (const std::optional<bool> known = RelateByClearCrossing(_de9im, kCrossingCellsArcs))
    return *known;
  doBreak = false;
  FindCrossingsOfLines();
  if (doBreak) return false;
  T_Contour& a = *contour1;
  T_Contour& b = *contour2;
  a.DefineEdgesSite(nullptr);
  b.DefineEdgesSite(nullptr);
  const double near = gridStep09;
  auto interiorCrossing = Lazy([&] { return InteriorCrossing(a, near); });

  return CellsHold(_de9im, [&](int _cell) -> RelateCell {
    switch (_cell) {
      case kII: {
        if (a.IsEdgeShared()) return Cell(true, kDim1);
        return Cell(interiorCrossing(), kDim0);
      }
      case kIB:
        return Cell(BoundaryMeets(b, near, false), kDim0);
      case kIE:
        return Cell(a.SharedEdgesNo() < a.EdgesNo(), kDim1);
      case kBI:
        return Cell(BoundaryMeets(a, near, false), kDim0);
      case kBB:
        return Cell(BoundaryMeets(a, near, true), kDim0);
      case kBE:
        return Cell(FreeEnds(a, near) > 0, kDim0);
      case kEI:
        return Cell(b.SharedEdgesNo() < b.EdgesNo(), kDim1);
      case kEB:
        return Cell(FreeEnds(b, near) > 0, kDim0);
      default:
        return Cell(true, kDim2);
    }
  });
}

bool TGIS_Topology::RelateArcPolygon(TGIS_Shape* _shpA, TGIS_Shape* _shpB, std::string _de9im) {
  if (!RelateContour(_shpA, true, true, _de9im) || !RelateContour(_shpB, false, false, _de9im))
    return false;
  if (const std::optional<bool> known = RelateByClearCrossing(_de9im, kCrossingCellsArcPolygon))
    return *known;
  doBreak = false;
  FindCrossings();
  if (doBreak) return false;
  T_Contour& a = *contour1;
  T_Contour& b = *contour2;
  a.DefineEdgesSite(&b);
  b.DefineEdgesSite(nullptr);
  const double near = gridStep09;
  // Where the line meets the polygon's outline: at one of its ends, or within its interior.
  auto endOnOutline = Lazy([&] {
    return AnyBoundaryPoint(a, near, [&](const T_Vertex* v) {
      return v->IsCrossVertex && EndsAt(v, true, near) % 2 == 1;
    });
  });
  auto interiorOnOutline = Lazy([&] {
    for (int p = 0; p < a.PartsCount(); ++p)
      for (const auto& v : a.GetPart(p)->VerticesList)
        if (v->IsCrossVertex && EndsAt(v, true, near) % 2 == 0) return true;
    return false;
  });

  return CellsHold(_de9im, [&](int _cell) -> RelateCell {
    switch (_cell) {
      case kII:
        return Cell(a.IsEdgeInside(), kDim1);
      case kIB:
        // Along the outline the line meets it in a stretch; crossing or touching it, in points.
        if (a.IsEdgeShared()) return Cell(true, kDim1);
        return Cell(interiorOnOutline(), kDim0);
      case kIE:
        return Cell(a.IsEdgeOutside(), kDim1);
      case kBI:
        return Cell(FreeEndWithSite(a, near, gesInside), kDim0);
      case kBB:
        return Cell(endOnOutline(), kDim0);
      case kBE:
        return Cell(FreeEndWithSite(a, near, gesOutside), kDim0);
      case kEI:
        return Cell(true, kDim2);
      case kEB:
        return Cell(b.SharedEdgesNo() < b.EdgesNo(), kDim1);
      default:
        return Cell(true, kDim2);
    }
  });
}
