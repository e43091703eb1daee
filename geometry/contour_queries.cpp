// The questions the engine's steps ask of a contour (inside, on the boundary, nearest edge, site
// of each edge against another contour), and the byte grid that answers most inside questions
// with one cell read.

#include <cmath>

#include "foundation/orientation.h"
#include "geometry/contour.h"
#include "geometry/edge_bands.h"
#include "shapes/shape.h"
#include "shapes/shape_polygon.h"

namespace {

// Calls `_edge(a, b)` for every edge of the part from its first vertex: as many edges as
// vertices for a ring, one fewer for an open chain.
template <class Edge>
void ForEachEdge(const T_ContourPart& _part, Edge&& _edge) {
  const T_Vertex* v = _part.First();
  for (int i = 0; v && i < _part.Count(); ++i) {
    const T_Vertex* n = v->NextVertex;
    if (n == v) return;
    _edge(*v, *n);
    v = n;
  }
}

bool Reaches(const TGIS_Extent& _box, double _margin, const TGIS_Point& _ptg) {
  return _ptg.X >= _box.XMin - _margin && _ptg.X <= _box.XMax + _margin &&
         _ptg.Y >= _box.YMin - _margin && _ptg.Y <= _box.YMax + _margin;
}

bool IsFinite(const TGIS_Point& _ptg) { return std::isfinite(_ptg.X) && std::isfinite(_ptg.Y); }

}  // namespace

void T_Contour::PrepareGrid(TGIS_Shape* _shape) {
  bmpGrid = std::make_unique<foundation::ByteGrid>(kGridSize, kGridSize, 255);
  bmpScale = {0, 0};
  TGIS_Shape* source = _shape;
  std::unique_ptr<TGIS_ShapePolygon> rings;
  if (isClosed && isChanged) {
    // The repaired rings, in the coordinates they were read in (so without a layer).
    rings = std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, -1, nullptr,
                                                _shape->Dimension());
    rings->Lock(gisLockInternal);
    Write2Shape(rings.get());
    rings->Unlock();
    source = rings.get();
  }
  TGIS_Point origin;
  bmpScale = source->PrepareContour(*bmpGrid, kGridMargin, origin);
  if (bmpScale.X == 0) {
    bmpGrid.reset();
    bmpScale = {0, 0};
    return;
  }
  bmpOrigin = origin;
}

bool T_Contour::GridCell(const TGIS_Point& _ptg, std::uint8_t& _value) const {
  if (bmpScale.X == 0 || !bmpGrid) return false;
  const double column = kGridMargin + std::nearbyint((_ptg.X - bmpOrigin.X) * bmpScale.X);
  const double row = kGridMargin + std::nearbyint((_ptg.Y - bmpOrigin.Y) * bmpScale.Y);
  if (!(column >= 0 && column < bmpGrid->Width() && row >= 0 && row < bmpGrid->Height()))
    return false;
  _value = bmpGrid->Cell(static_cast<int>(column), static_cast<int>(row));
  return true;
}

inline const geometry::EdgeBands* T_Contour::Bands() const {
  // Laying out the bands costs little more than a walk around the rings (which, on long rings
  // scattered over the heap, misses the cache at every vertex): they pay from the second
  // question on, and an overlay whose operands meet in one place asks only one.
  constexpr int kUnbandedQuestions = 1;
  if (!edgeBands && ++unbandedQuestions > kUnbandedQuestions)
    edgeBands = std::make_unique<geometry::EdgeBands>(listOfParts);
  return edgeBands.get();
}

bool T_Contour::IsPointInsideContour(const TGIS_Point& _ptg, int _part) const {
  if (!IsFinite(_ptg) || !GisIsPointInsideExtent(_ptg, FExtent)) return false;
  // The grid holds all parts together, so it speaks only for questions about all of them.
  if (_part < 0 && bmpScale.X != 0) {
    std::uint8_t cell = 0;
    if (!GridCell(_ptg, cell)) return false;
    if (cell == shapes::kContourInside) return true;
    if (cell == 255) return false;
  }
  // A ring lying wholly off the point's reach is crossed an even number of times, so all rings
  // together give the parity of those that reach it.
  if (_part < 0 && edgeBandsArmed) {
    if (const geometry::EdgeBands* bands = Bands()) return bands->CrossingsRightOf(_ptg) % 2 == 1;
    int crossings = 0;
    for (const T_ContourPart* part : listOfParts)
      ForEachEdge(*part, [&](const T_Vertex& va, const T_Vertex& vb) {
        if (foundation::CrossesRayEast(va.WorkPoint2, vb.WorkPoint2, _ptg)) ++crossings;
      });
    return crossings % 2 == 1;
  }
  bool inside = false;
  for (int index = 0; index < PartsCount(); ++index) {
    if (_part >= 0 && index != _part) continue;
    const T_ContourPart& part = *GetPart(index);
    if (!Reaches(part.Extent, gridStep005, _ptg)) continue;
    int crossings = 0;
    ForEachEdge(part, [&](const T_Vertex& va, const T_Vertex& vb) {
      if (foundation::CrossesRayEast(va.WorkPoint2, vb.WorkPoint2, _ptg)) ++crossings;
    });
    if (crossings % 2 == 1) inside = !inside;
  }
  return inside;
}

bool T_Contour::IsPointOnContour(const TGIS_Point& _ptg, int _part) const {
  if (!IsFinite(_ptg) || !GisIsPointInsideExtent(_ptg, FExtent)) return false;
  std::uint8_t cell = 0;
  // Outside the grid (or without one) the exact test decides.
  if (GridCell(_ptg, cell) && (cell == shapes::kContourInside || cell == 255)) return false;
  if (_part < 0 && edgeBandsArmed) {
    if (const geometry::EdgeBands* bands = Bands()) {
      // The bands hand over every edge whose box comes near the point, with room to spare for
      // the rounding of the distance (which errs by a few units in the last place of the
      // coordinates); the distance itself decides, as below.
      const double slack =
          1e-9 * (std::fabs(_ptg.X) + std::fabs(_ptg.Y) + std::fabs(FExtent.XMin) +
                  std::fabs(FExtent.XMax) + std::fabs(FExtent.YMin) + std::fabs(FExtent.YMax));
      return bands->AnyEdgeNear(
          _ptg, gridStep005 + slack,
          [&](std::size_t _ring, const TGIS_Point& _a, const TGIS_Point& _b) {
            return Reaches(listOfParts[_ring]->Extent, gridStep005, _ptg) &&
                   GisPointToSegmentDistance(_a, _b, _ptg) <= gridStep005;
          });
    }
  }
  for (int index = 0; index < PartsCount(); ++index) {
    if (_part >= 0 && index != _part) continue;
    const T_ContourPart& part = *GetPart(index);
    if (!Reaches(part.Extent, gridStep005, _ptg)) continue;
    bool on = false;
    ForEachEdge(part, [&](const T_Vertex& a, const T_Vertex& b) {
      if (!on && GisPointToSegmentDistance(a.WorkPoint2, b.WorkPoint2, _ptg) <= gridStep005)
        on = true;
    });
    if (on) return true;
  }
  return false;
}

bool T_Contour::SnapToContour(T_Vertex* _vertex, double _tolerance) const {
  const TGIS_Point p = _vertex->NativePoint2;
  bool result = false;
  for (const T_ContourPart* part : listOfParts) {
    const T_Vertex* v = part->First();
    for (int i = 0; v && i < part->Count(); ++i) {
      const T_Vertex* n = v->NextVertex;
      if (n == v) break;
      const TGIS_Point& a = v->NativePoint2;
      const TGIS_Point& b = n->NativePoint2;
      v = n;
      if ((a.X < p.X - _tolerance && b.X < p.X - _tolerance) ||
          (a.X > p.X + _tolerance && b.X > p.X + _tolerance) ||
          (a.Y < p.Y - _tolerance && b.Y < p.Y - _tolerance) ||
          (a.Y > p.Y + _tolerance && b.Y > p.Y + _tolerance))
        continue;
      const double h = GisPointDistance(a, p);
      if (h == 0) {
        _vertex->WorkPoint2 = a;
        _vertex->WorkPoint3 = {a.X, a.Y, 0, 0};
        return true;
      }
      const double l = GisPointDistance(b, p);
      if (l == 0) {
        _vertex->WorkPoint2 = b;
        _vertex->WorkPoint3 = {b.X, b.Y, 0, 0};
        return true;
      }
      double m = GisPointToSegmentDistance(a, b, p);
      if (m > _tolerance) {
        // A point lying on the segment exactly is on it, however its distance rounds (and
        // whatever the tolerance: it may be nil).
        foundation::RayCrossings ray(p);
        ray.AddEdge(a, b);
        if (!ray.OnBoundary()) continue;
        m = 0;
      }
      if (m == 0) {
        _vertex->WorkPoint2 = p;
        _vertex->WorkPoint3 = {p.X, p.Y, 0, 0};
        return true;
      }
      const double o = GisPointDistance(_vertex->WorkPoint2, p);
      if (o == 0 || o > m) {
        if (h > m && l > m)
          _vertex->WorkPoint2 =
              GisInterpolatePoint(a, b, std::sqrt(h * h - m * m) / GisPointDistance(a, b));
        else
          _vertex->WorkPoint2 = std::fabs(m - h) < std::fabs(m - l) ? a : b;
        _vertex->WorkPoint3 = {_vertex->WorkPoint2.X, _vertex->WorkPoint2.Y, 0, 0};
      }
      result = true;
    }
  }
  return result;
}

void T_Contour::BandEdges() {
  // Small contours are read through faster than bands are laid out.
  constexpr int kBandedVertices = 64;
  edgeBandsArmed = isClosed && Count() >= kBandedVertices;
  unbandedQuestions = 0;
  edgeBands.reset();
}

void T_Contour::DropEdgeBands() {
  edgeBandsArmed = false;
  edgeBands.reset();
}

void T_Contour::DefineEdgesSite(T_Contour* _nextcontour) {
  // Every run of edges between crossings asks the other contour once: on long rings its edges
  // are banded for the while, unless the caller has banded them already.
  struct Banding {
    T_Contour* contour;
    ~Banding() {
      if (contour) contour->DropEdgeBands();
    }
  } banding{_nextcontour && !_nextcontour->edgeBandsArmed ? _nextcontour : nullptr};
  if (banding.contour) banding.contour->BandEdges();
  FIsEdgeShared = FIsEdgeInside = FIsEdgeOutside = false;
  FEdgesNo = FSharedEdgesNo = FInsideEdgesNo = FOutsideEdgesNo = 0;
  for (int index = 0; index < PartsCount(); ++index) {
    SetPart(index);
    T_Vertex* v = FPartVertices->First();
    for (int i = 0; v && i < FPartVertices->Count(); ++i) {
      T_Vertex* n = v->NextVertex;
      if (n == v) break;
      if (v->NextEdgeSite == gesUndefined && !v->mark_shared_edge(n) && _nextcontour) {
        T_EdgeSite site = v->PrevEdgeSite;
        if (v->IsCrossVertex || v->PrevEdgeSite == gesUndefined ||
            v->PrevEdgeSite == gesSharedSD || v->PrevEdgeSite == gesSharedCD) {
          const TGIS_Point middle{(v->WorkPoint2.X + n->WorkPoint2.X) / 2,
                                  (v->WorkPoint2.Y + n->WorkPoint2.Y) / 2};
          TGIS_Point test;
          if (n->CommonVertex)
            test = middle;
          else if (n->NextVertex->CommonVertex)
            test = n->WorkPoint2;
          else
            test = n->NextVertex->WorkPoint2;
          // A vertex touching the other's outline without being found as a meeting point (a hole
          // touching its own outer ring where the other runs along it) tells no side: the
          // edge's middle, which no meeting point divides, does.
          if (isClosed && _nextcontour->isClosed && !n->CommonVertex &&
              _nextcontour->IsPointOnContour(test) && !_nextcontour->IsPointOnContour(middle))
            test = middle;
          // A line's edge judged at a point on the outline is judged at its middle; a middle on
          // the outline means it runs along it (as the overlay's edge sites judge it).
          bool along = false;
          if (!isClosed && _nextcontour->isClosed && _nextcontour->IsPointOnContour(test)) {
            test = {(v->WorkPoint2.X + n->WorkPoint2.X) / 2,
                    (v->WorkPoint2.Y + n->WorkPoint2.Y) / 2};
            along = _nextcontour->IsPointOnContour(test);
          }
          if (along)
            site = gesSharedSD;
          else
            site = _nextcontour->IsPointInsideContour(test) ? gesInside : gesOutside;
        }
        v->NextEdgeSite = n->PrevEdgeSite = site;
      }
      switch (v->NextEdgeSite) {
        case gesInside:
          FIsEdgeInside = true;
          ++FInsideEdgesNo;
          break;
        case gesOutside:
          FIsEdgeOutside = true;
          ++FOutsideEdgesNo;
          break;
        case gesSharedSD:
        case gesSharedCD:
          FIsEdgeShared = true;
          ++FSharedEdgesNo;
          break;
        case gesUndefined:
          break;
      }
      ++FEdgesNo;
      v = n;
    }
  }
}

namespace {

TGIS_Point UnitVector(const TGIS_Point& _from, const TGIS_Point& _to) {
  const double length = GisPointDistance(_from, _to);
  if (!(length > 0)) return {0, 0};
  return {(_to.X - _from.X) / length, (_to.Y - _from.Y) / length};
}

int SignCode(double _value) { return _value > 0 ? 3 : (_value < 0 ? 2 : 1); }

}  // namespace

int CrossingKind(const T_ContourPart* _part, const T_Vertex* _v, const T_Vertex* _w) {
  const TGIS_Point& at = _v->WorkPoint2;
  const TGIS_Point up = UnitVector(at, _v->PrevVertex->WorkPoint2);
  const TGIS_Point un = UnitVector(at, _v->NextVertex->WorkPoint2);
  const TGIS_Point wp =
      _w->IsChainStart() ? TGIS_Point{0, 0} : UnitVector(at, _w->PrevVertex->WorkPoint2);
  const TGIS_Point wn =
      _w->IsChainEnd() ? TGIS_Point{0, 0} : UnitVector(at, _w->NextVertex->WorkPoint2);
  const int code = SignCode(foundation::Cross(up, wp)) + 10 * SignCode(foundation::Cross(up, wn)) +
                   100 * SignCode(foundation::Cross(un, wp)) +
                   1000 * SignCode(foundation::Cross(un, wn));
  if (code == 2332) return 2;
  if (code == 3223) return _part->SignedArea2 > 0 ? 2 : 1;
  return 0;
}
