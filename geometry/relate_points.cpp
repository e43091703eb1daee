// Points and multipoints against points, lines and polygons: each point is placed on its own
// (inside, on the outline, at a line's end, near another point), with no crossing search.

#include <vector>

#include "geometry/relate_pattern.h"
#include "geometry/topology.h"
#include "shapes/shape.h"

using namespace geometry;

namespace {

// A shape that is empty or has no such part gives an empty list, so the cell tests below simply
// find no point instead of reading past the parts.
std::vector<TGIS_Point> PointsOfPart(const TGIS_Shape& _shape, int _part) {
  std::vector<TGIS_Point> points;
  if (_shape.IsEmpty() || _part >= _shape.GetNumParts()) return points;
  for (int i = 0; i < _shape.GetPartSize(_part); ++i) points.push_back(_shape.GetPoint(_part, i));
  return points;
}

std::vector<TGIS_Point> AllPoints(const TGIS_Shape& _shape) {
  std::vector<TGIS_Point> points;
  if (_shape.IsEmpty()) return points;
  for (int p = 0; p < _shape.GetNumParts(); ++p)
    for (const TGIS_Point& ptg : PointsOfPart(_shape, p)) points.push_back(ptg);
  return points;
}

// Stops at the first point that passes. For an empty list the answer is false, so an operand
// without points leaves every cell tested this way empty.
template <typename Test>
bool Any(const std::vector<TGIS_Point>& _points, Test&& _test) {
  for (const TGIS_Point& ptg : _points)
    if (_test(ptg)) return true;
  return false;
}

// The tolerance is inclusive: two points exactly `_near` apart still count as one place.
bool Near(const TGIS_Point& _a, const TGIS_Point& _b, double _near) {
  return GisPointDistance(_a, _b) <= _near;
}

}  // namespace

bool TGIS_Topology::RelatePoints(TGIS_Shape* _shpA, TGIS_Shape* _shpB, const std::string& _de9im) {
  const std::vector<TGIS_Point> a = PointsOfPart(*_shpA, 0);
  const std::vector<TGIS_Point> b = PointsOfPart(*_shpB, 0);
  const double near = gridStep09;
  // Whether some point of `_x` meets no point of `_y`.
  const auto someApart = [&](const std::vector<TGIS_Point>& _x, const std::vector<TGIS_Point>& _y) {
    // An empty `_y` makes each point of `_x` stand apart, while an empty `_x` gives false. With a
    // = {P, Q} and b = {P}, P and Q well apart, II and IE are met through P and Q, and EI is
    // empty.
    return Any(_x, [&](const TGIS_Point& p) {
      return !Any(_y, [&](const TGIS_Point& q) { return Near(p, q, near); });
    });
  };
  return CellsHold(_de9im, [&](int _cell) -> RelateCell {
    switch (_cell) {
      case kII:
        return Cell(Any(a,
                        [&](const TGIS_Point& p) {
                          return Any(b, [&](const TGIS_Point& q) { return Near(p, q, near); });
                        }),
                    kDim0);
      case kIE:
        return Cell(someApart(a, b), kDim0);
      case kEI:
        return Cell(someApart(b, a), kDim0);
      case kEE:
        return Cell(true, kDim2);
      // Points have no boundary, so the cells with a B on either side are empty: an F there holds,
      // a T or a digit fails.
      default:
        return Cell(false);
    }
  });
}

bool TGIS_Topology::RelatePointsPolygon(TGIS_Shape* _shpA, TGIS_Shape* _shpB, std::string _de9im) {
  if (!RelateContour(_shpB, false, false, _de9im)) return false;
  // `contour2` may be read only once RelateContour has succeeded for the second shape, hence the
  // early return above.
  const T_Contour& b = *contour2;
  const std::vector<TGIS_Point> a = PointsOfPart(*_shpA, 0);
  // The outline is excluded here and in `outside`, so each point counts for exactly one of the
  // three facts. Being lazy, each scan runs only if its cell is asked for.
  auto inside = Lazy([&] {
    return Any(a, [&](const TGIS_Point& p) {
      return b.IsPointInsideContour(p) && !b.IsPointOnContour(p);
    });
  });
  auto on =
      Lazy([&] { return Any(a, [&](const TGIS_Point& p) { return b.IsPointOnContour(p); }); });
  auto outside = Lazy([&] {
    return Any(a, [&](const TGIS_Point& p) {
      return !b.IsPointInsideContour(p) && !b.IsPointOnContour(p);
    });
  });
  return CellsHold(_de9im, [&](int _cell) -> RelateCell {
    switch (_cell) {
      case kII:
        return Cell(inside(), kDim0);
      case kIB:
        return Cell(on(), kDim0);
      case kIE:
        return Cell(outside(), kDim0);
      // Finitely many points can cover neither the polygon's area nor its outline, so EI and EB
      // are met whatever the points are, with dimensions 2 and 1.
      case kEI:
        return Cell(true, kDim2);
      case kEB:
        return Cell(true, kDim1);
      case kEE:
        return Cell(true, kDim2);
      default:
        return Cell(false);
    }
  });
}

bool TGIS_Topology::RelatePointsArc(TGIS_Shape* _shpA, TGIS_Shape* _shpB, std::string _de9im) {
  if (!RelateContour(_shpB, true, false, _de9im)) return false;
  const T_Contour& b = *contour2;
  const std::vector<TGIS_Point> a = AllPoints(*_shpA);
  const double near = gridStep09;
  // The ends of the parts of the line: its boundary where an odd number of ends of parts whose
  // ends lie apart meet (the mod-2 rule; a closed part's two ends cancel).
  auto ends = Lazy([&] {
    std::vector<std::pair<TGIS_Point, TGIS_Point>> result;
    for (int p = 0; p < b.PartsCount(); ++p) {
      const T_ContourPart& part = *b.GetPart(p);
      // A lone vertex would be taken as both first and last, so such a part adds no ends.
      if (part.Count() < 2) continue;
      const TGIS_Point first = part.Vertex(0)->WorkPoint2;
      const TGIS_Point last = part.Vertex(part.Count() - 1)->WorkPoint2;
      result.emplace_back(first, last);
    }
    return result;
  });
  // Closed parts stay in the list, since their two ends add 2 and keep the parity. For parts
  // (0,0)-(5,0) and (5,0)-(9,0), (5,0) counts 2 and is interior, while (0,0) counts 1 and is
  // boundary; a third part ending at (5,0) makes it 3, boundary again.
  const auto atBoundary = [&](const TGIS_Point& p) {
    int count = 0;
    for (const auto& [first, last] : ends())
      count += (Near(p, first, near) ? 1 : 0) + (Near(p, last, near) ? 1 : 0);
    return count % 2 == 1;
  };
  // Some end of the line's boundary that no point reaches.
  const auto boundaryLeft = [&] {
    for (const auto& [first, last] : ends()) {
      // A closed part has no boundary of its own. Where an open part ends at its closing point,
      // that end is tested when the loop reaches the open part.
      if (Near(first, last, near)) continue;
      for (const TGIS_Point& end : {first, last})
        if (atBoundary(end) && !Any(a, [&](const TGIS_Point& p) { return Near(p, end, near); }))
          return true;
    }
    return false;
  };
  return CellsHold(_de9im, [&](int _cell) -> RelateCell {
    switch (_cell) {
      case kII:
        // A point at a joint where an even number of ends meet lies on the line but not at its
        // boundary, so it counts here and not for IB.
        return Cell(
            Any(a, [&](const TGIS_Point& p) { return b.IsPointOnContour(p) && !atBoundary(p); }),
            kDim0);
      case kIB:
        return Cell(Any(a, atBoundary), kDim0);
      case kIE:
        return Cell(Any(a, [&](const TGIS_Point& p) { return !b.IsPointOnContour(p); }), kDim0);
      case kEI:
        return Cell(true, kDim1);
      case kEB:
        // Met as long as one boundary end has no point near it: for a line (0,0)-(9,0), a point at
        // (0,0) alone leaves (9,0) and the cell is met, while points at both ends empty it. A line
        // of closed parts only has no boundary, so the cell is empty.
        return Cell(boundaryLeft(), kDim0);
      case kEE:
        return Cell(true, kDim2);
      default:
        return Cell(false);
    }
  });
}
