// Polygon against polygon: each cell from whether either outline has edges inside, outside or
// shared with the other, and whether the outlines cross. Cells of dimension 1 at the boundaries
// (IB, BI, BE, EB) are not told apart from other meetings.

#include <algorithm>
#include <vector>

#include "geometry/relate_pattern.h"
#include "geometry/topology.h"

using namespace geometry;

namespace {

// A point well inside the contour (even-odd): the middle of the widest inside stretch of a
// horizontal line halfway across the widest gap between vertex heights, which meets no vertex.
// False when the contour has no such stretch.
bool InteriorPoint(const T_Contour& _contour, TGIS_Point& _ptg) {
  std::vector<double> heights;
  for (int p = 0; p < _contour.PartsCount(); ++p)
    for (const auto& v : _contour.GetPart(p)->VerticesList) heights.push_back(v->WorkPoint2.Y);
  std::sort(heights.begin(), heights.end());
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
  std::vector<std::pair<double, double>> gaps;  // width, middle
  for (std::size_t i = 1; i < heights.size(); ++i)
    gaps.emplace_back(heights[i] - heights[i - 1], (heights[i] + heights[i - 1]) / 2);
  std::sort(gaps.begin(), gaps.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& gap : gaps) {
    const double y = gap.second;
    std::vector<double> xs;
    for (int p = 0; p < _contour.PartsCount(); ++p)
      for (const auto& v : _contour.GetPart(p)->VerticesList) {
        const TGIS_Point& a = v->WorkPoint2;
        const TGIS_Point& b = v->NextVertex->WorkPoint2;
        if ((a.Y > y) != (b.Y > y)) xs.push_back(a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y));
      }
    std::sort(xs.begin(), xs.end());
    double widest = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
      if (xs[i + 1] - xs[i] > widest) {
        widest = xs[i + 1] - xs[i];
        _ptg = {(xs[i] + xs[i + 1]) / 2, y};
      }
    if (widest > 0) return true;
  }
  return false;
}

// Whether the interior of `_contour` lies inside `_other`, for a contour all of whose edges the
// other shares: it then either equals the other's area there or fills one of its holes.
bool InteriorInside(const T_Contour& _contour, const T_Contour& _other) {
  TGIS_Point ptg;
  return InteriorPoint(_contour, ptg) && _other.IsPointInsideContour(ptg);
}

// Where a contour's edges lie against the other's outline. An edge between two meeting points
// that runs along the other's outline is not always marked shared: where a hole of the other
// touches its outer ring at a point of that stretch, the meeting point there is the hole's, and
// the stretch is judged by a point on the outline, as inside or outside by chance. Such edges
// are found by their middles lying on the other's outline.
struct EdgeSites {
  bool inside = false, outside = false, along = false;
  bool AllShared() const { return !inside && !outside; }
};

EdgeSites SitesAgainst(const T_Contour& _contour, const T_Contour& _other) {
  EdgeSites sites;
  for (int p = 0; p < _contour.PartsCount(); ++p)
    for (const auto& v : _contour.GetPart(p)->VerticesList) {
      const T_Vertex* n = v->NextVertex;
      switch (v->NextEdgeSite) {
        case gesInside:
        case gesOutside: {
          const TGIS_Point middle{(v->WorkPoint2.X + n->WorkPoint2.X) / 2,
                                  (v->WorkPoint2.Y + n->WorkPoint2.Y) / 2};
          if (v->CommonVertex && n->CommonVertex && _other.IsPointOnContour(middle))
            sites.along = true;
          else
            (v->NextEdgeSite == gesInside ? sites.inside : sites.outside) = true;
          break;
        }
        case gesSharedSD:
        case gesSharedCD:
          sites.along = true;
          break;
        case gesUndefined:
          break;
      }
    }
  return sites;
}

// Whether some edge of the contour runs along the other's the given way. The rings are oriented
// alike: along an edge shared the same way both interiors lie on one side of it and meet there;
// along one shared the contrary way each interior lies on the other's exterior side (a part that
// fills a hole of the other, squares side by side), though elsewhere each may lie inside the
// other.
bool SharesEdge(const T_Contour& _contour, T_EdgeSite _way) {
  for (int p = 0; p < _contour.PartsCount(); ++p)
    for (const auto& v : _contour.GetPart(p)->VerticesList)
      if (v->NextEdgeSite == _way) return true;
  return false;
}

}  // namespace

bool TGIS_Topology::RelatePolygonPolygon(TGIS_Shape* _shpA, TGIS_Shape* _shpB, std::string _de9im) {
  if (!RelateContour(_shpA, false, true, _de9im) || !RelateContour(_shpB, false, false, _de9im))
    return false;
  if (const std::optional<bool> known = RelateByClearCrossing(_de9im, kCrossingCellsPolygons))
    return *known;
  if (RelateCellsByClearCrossings()) return true;
  doBreak = false;
  FindCrossings();
  if (doBreak) return false;
  T_Contour& a = *contour1;
  T_Contour& b = *contour2;
  a.DefineEdgesSite(&b);
  b.DefineEdgesSite(&a);

  const EdgeSites aSites = SitesAgainst(a, b);
  const EdgeSites bSites = SitesAgainst(b, a);
  const bool aIn = aSites.inside;
  const bool aOut = aSites.outside;
  const bool bIn = bSites.inside;
  const bool bOut = bSites.outside;
  const bool aShared = aSites.along;
  // Where one outline lies wholly on the other, its edges cannot tell on which side its interior
  // lies: an inner point of it can.
  auto aInsideB = Lazy([&] { return aSites.AllShared() && InteriorInside(a, b); });
  auto bInsideA = Lazy([&] { return bSites.AllShared() && InteriorInside(b, a); });
  auto sidesApart = Lazy([&] { return aShared && SharesEdge(a, gesSharedCD); });

  return CellsHold(_de9im, [&](int _cell) -> RelateCell {
    switch (_cell) {
      case kII: {
        bool met = bIn || aIn || (aShared && SharesEdge(a, gesSharedSD));
        if (!met) {
          if (aSites.AllShared())
            met = aInsideB();
          else if (bSites.AllShared())
            met = bInsideA();
          else
            met = !aOut;
        }
        return Cell(met, kDim2);
      }
      case kIB:
        return Cell(bIn);
      case kIE:
        return Cell(aOut || bIn || sidesApart() || (aSites.AllShared() && !aInsideB()), kDim2);
      case kBI:
        return Cell(aIn);
      case kBB: {
        const bool met = crossingsNo > 0 || aShared;
        const unsigned digits = crossingsNo > 0 ? (aShared ? kDim1 : kDim0) : 0;
        return Cell(met, digits);
      }
      case kBE:
        return Cell(aOut);
      case kEI:
        return Cell(bOut || aIn || sidesApart() || (bSites.AllShared() && !bInsideA()), kDim2);
      case kEB:
        return Cell(bOut);
      default:
        return Cell(true, kDim2);
    }
  });
}
