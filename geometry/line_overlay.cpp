// Overlays with lines: a line clipped by a polygon (its pieces inside or outside), and two lines
// merged into maximal polylines. Results keep the Z and M of the vertices they come from.

#include <optional>
#include <utility>

#include "geometry/own_stretches.h"
#include "geometry/topology.h"
#include "shapes/shape_arc.h"

namespace {

bool IsShared(T_EdgeSite _site) { return _site == gesSharedSD || _site == gesSharedCD; }

void Mark(T_Edge* _edge) {
  _edge->Marked = true;
  if (_edge->CommonEdge) _edge->CommonEdge->Marked = true;
}

T_Edge* EdgeFrom(const T_Vertex* _v, int _dir) { return _dir == 0 ? _v->NextEdge : _v->PrevEdge; }
T_Vertex* Along(const T_Vertex* _v, int _dir) { return _dir == 0 ? _v->NextVertex : _v->PrevVertex; }
bool EndsLine(const T_Vertex* _v, int _dir) {
  return _dir == 0 ? _v->IsChainEnd() : _v->IsChainStart();
}

// An unused edge at `_c`: its outgoing one first, then its incoming one (left backward).
T_Edge* FreeEdgeAt(const T_Vertex* _c, int& _dir) {
  if (_c->NextEdge && !_c->NextEdge->Marked) return _dir = 0, _c->NextEdge;
  if (_c->PrevEdge && !_c->PrevEdge->Marked) return _dir = 1, _c->PrevEdge;
  return nullptr;
}

TGIS_Lock ResultLock(const TGIS_Shape& _a) {
  return _a.LockLevel() < gisLockProjection ? gisLockExtent : _a.LockLevel();
}

}  // namespace

std::unique_ptr<TGIS_ShapeArc> TGIS_Topology::NewResultArc(const TGIS_Shape& _a) const {
  auto arc = std::make_unique<TGIS_ShapeArc>(nullptr, shapes::RecordBlocks{}, false, 0,
                                             _a.Layer(), _a.Dimension());
  arc->Lock(ResultLock(_a));
  return arc;
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::CombineArcPolygon(TGIS_Shape* _a, TGIS_Shape* _b,
                                                             TGIS_TopologyCombineType _op) {
  if (!_a || !_b) return nullptr;
  if (_op != gisTopologyCombineTypeIntersection && _op != gisTopologyCombineTypeDifference)
    return nullptr;
  doBreak = false;
  pshape1 = _a;
  pshape2 = _b;
  if (!PrepareTolerance()) return nullptr;
  contour1 = std::make_unique<T_Contour>(true, _a, *this);
  if (contour1->Count() == 0 || doBreak) {
    contour1.reset();
    return nullptr;
  }
  contour2 = std::make_unique<T_Contour>(false, _b, *this);
  if (contour2->Count() == 0 || doBreak) {
    // Nothing of the line lies in an empty polygon.
    const bool aborted = doBreak;
    contour1.reset();
    contour2.reset();
    return !aborted && _op == gisTopologyCombineTypeDifference ? _a->CreateCopy() : nullptr;
  }
  combineType = _op;
  FindCrossings();
  // Every run of the line between crossings asks the polygon whether it is inside or along it:
  // a polygon cut into many pieces by the line is banded for the while.
  contour2->BandEdges();
  if (!doBreak) BuildEdges(*contour1, *contour2);
  contour2->DropEdgeBands();
  std::unique_ptr<TGIS_ShapeArc> result;
  if (!doBreak) {
    result = NewResultArc(*_a);
    const bool inside = _op == gisTopologyCombineTypeIntersection;
    bool inRun = false;
    for (const auto& owned : listOfEdges) {
      const T_Edge* edge = owned.get();
      const bool selected = inside ? edge->Site != gesOutside : edge->Site == gesOutside;
      if (!selected) {
        inRun = false;
        continue;
      }
      if (!inRun) {
        result->AddPart();
        result->AddPoint3D(edge->PrevVertex->NativePoint3);
        inRun = true;
      }
      result->AddPoint3D(edge->NextVertex->NativePoint3);
      if (edge->NextVertex->IsChainEnd()) inRun = false;
    }
  }
  listOfEdges.clear();
  contour1.reset();
  contour2.reset();
  if (!result || doBreak || result->IsEmpty()) return nullptr;
  result->Unlock();
  return result;
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::CombineArcs(TGIS_Shape* _a, TGIS_Shape* _b,
                                                       TGIS_TopologyCombineType _op) {
  if (!_a || !_b) return nullptr;
  doBreak = false;
  pshape1 = _a;
  pshape2 = _b;
  if (!PrepareTolerance()) return nullptr;
  auto c1 = std::make_unique<T_Contour>(true, _a, *this);
  auto c2 = std::make_unique<T_Contour>(true, _b, *this);
  if (doBreak) return nullptr;
  // Emptiness is judged over all parts of each line.
  if (c1->Count() == 0) {
    const bool keepsB = _op == gisTopologyCombineTypeUnion ||
                        _op == gisTopologyCombineTypeSymmetricalDifference;
    return keepsB && c2->Count() > 0 ? _b->CreateCopy() : nullptr;
  }
  if (c2->Count() == 0)
    return _op == gisTopologyCombineTypeIntersection ? nullptr : _a->CreateCopy();
  std::unique_ptr<T_Contour> merged = CombineArcContours(std::move(c1), std::move(c2), _op);
  if (!merged || doBreak) return nullptr;
  auto arc = NewResultArc(*_a);
  merged->Write2Shape(arc.get());
  arc->Unlock();
  return arc;
}

void TGIS_Topology::FindCrossingsOfLines() {
  const std::optional<bool> runTwice =
      geometry::NodeStretchesRunTwice(*contour1, *contour2, gridStep09);
  if (runTwice)
    FindCrossings();
  else
    SpendBudget();
  if (runTwice.value_or(false) && !doBreak)
    geometry::JoinRunsAtCrossings(*this, *contour1, *contour2, gridStep09);
}

std::unique_ptr<T_Contour> TGIS_Topology::CombineArcContours(std::unique_ptr<T_Contour> _c1,
                                                             std::unique_ptr<T_Contour> _c2,
                                                             TGIS_TopologyCombineType _op) {
  contour1 = std::move(_c1);
  contour2 = std::move(_c2);
  combineType = _op;
  listOfEdges.clear();
  FindCrossingsOfLines();
  if (doBreak) {
    contour1.reset();
    contour2.reset();
    return nullptr;
  }
  T_Contour* c1 = contour1.get();
  T_Contour* c2 = contour2.get();

  // Shared stretches, marked on both lines: from each line's side, since a line running over
  // itself has several edges along one edge of the other.
  for (T_Contour* c : {c1, c2})
    for (int p = 0; p < c->PartsCount(); ++p)
      for (const auto& vertex : c->GetPart(p)->VerticesList) {
        T_Vertex* v = vertex;
        if (v->IsChainEnd() || !v->CommonVertex) continue;
        if (T_Vertex* w = v->find_sharedSD_vertex()) {
          v->NextEdgeSite = w->NextEdgeSite = gesSharedSD;
          v->NextVertex->PrevEdgeSite = w->NextVertex->PrevEdgeSite = gesSharedSD;
        } else if (T_Vertex* w = v->find_sharedCD_vertex()) {
          v->NextEdgeSite = w->PrevEdgeSite = gesSharedCD;
          v->NextVertex->PrevEdgeSite = w->PrevVertex->NextEdgeSite = gesSharedCD;
        }
      }

  // The edges of both lines, shared ones linked to their twins.
  listOfEdges.reserve(static_cast<std::size_t>(c1->Count() + c2->Count()));
  for (T_Contour* c : {c1, c2})
    for (int p = 0; p < c->PartsCount(); ++p)
      for (const auto& vertex : c->GetPart(p)->VerticesList) {
        T_Vertex* v = vertex;
        if (v->IsChainEnd()) break;
        auto owned = std::make_unique<T_Edge>();
        T_Edge* edge = owned.get();
        edge->PrevVertex = v;
        edge->NextVertex = v->NextVertex;
        v->NextEdge = edge;
        v->NextVertex->PrevEdge = edge;
        listOfEdges.push_back(std::move(owned));
        if (!IsShared(v->NextEdgeSite)) continue;
        edge->Site = v->NextEdgeSite;
        T_Edge* twin = nullptr;
        if (v->NextEdgeSite == gesSharedSD) {
          if (T_Vertex* w = v->find_sharedSD_vertex()) twin = w->NextEdge;
        } else if (T_Vertex* w = v->find_sharedCD_vertex()) {
          twin = w->PrevEdge;
        }
        if (twin) {
          edge->CommonEdge = twin;
          twin->CommonEdge = edge;
        }
      }

  // What the operation leaves out is marked before the walks.
  for (const auto& owned : listOfEdges) {
    T_Edge* edge = owned.get();
    const bool ofSecond = edge->PrevVertex->Owner == c2;
    const bool shared = IsShared(edge->Site);
    switch (_op) {
      case gisTopologyCombineTypeUnion:
        break;
      case gisTopologyCombineTypeIntersection:
        edge->Marked = ofSecond || !shared;
        break;
      case gisTopologyCombineTypeDifference:
        edge->Marked = ofSecond || shared;
        break;
      case gisTopologyCombineTypeSymmetricalDifference:
        edge->Marked = shared;
        break;
    }
  }

  auto result = std::make_unique<T_Contour>();
  auto part = std::make_unique<T_ContourPart>();
  for (std::size_t e = 0; e < listOfEdges.size(); ++e) {
    T_Edge* edge = listOfEdges[e].get();
    if (edge->Marked) continue;
    T_Vertex* q = edge->PrevVertex;
    int dir = 0;
    const T_Contour* r = q->Owner;
    // A piece of the other line that ends at this start is walked first (from its far end), so
    // that the polyline is as long as it can be.
    for (int attempt = 0; attempt < 2 && q->IsCrossVertex; ++attempt) {
      T_Vertex* p = q->CommonVertex;
      int walk;
      if (p->NextEdge && !p->PrevEdge && !IsShared(p->NextEdge->Site) && !p->NextEdge->Marked)
        walk = 0;
      else if (p->PrevEdge && !p->NextEdge && !IsShared(p->PrevEdge->Site) &&
               !p->PrevEdge->Marked)
        walk = 1;
      else
        break;
      T_Vertex* x = p;
      while (true) {
        if (x != p && x->IsCrossVertex && x->CommonVertex->Owner == r) break;
        if (EndsLine(x, walk)) break;
        const T_Edge* next = EdgeFrom(x, walk);
        if (!next || next->Marked) break;
        x = Along(x, walk);
      }
      if (x == p || x == p->CommonVertex || x == edge->PrevVertex) break;
      q = x;
      dir = 1 - walk;
    }
    // The piece walked first may end before it reaches this edge (a closed line starting where
    // the edge starts): the edge is then walked from its own start, or it would be left out.
    for (T_Vertex* start = q; start; start = !edge->Marked && start != edge->PrevVertex
                                                 ? edge->PrevVertex
                                                 : nullptr) {
      WalkArcs(start, start == q ? dir : 0, *part, c2);
      if (part->Count() > 1) {
        part->SetOwner(result.get());
        result->AddPart(std::move(part));
        part = std::make_unique<T_ContourPart>();
      } else {
        part->Clear();
      }
    }
  }
  listOfEdges.clear();
  contour1.reset();
  contour2.reset();
  if (result->PartsCount() == 0) return nullptr;
  result->RecomputeExtent();
  return result;
}

void TGIS_Topology::WalkArcs(T_Vertex* _p, int _dir, T_ContourPart& _part,
                             const T_Contour* _c2) {
  const T_Contour* s = _p->Owner;
  T_Vertex* p = _p;
  int d = _dir;
  const auto append = [&_part](const T_Vertex* _v) {
    auto copy = T_Vertex::At(_v->NativePoint3, nullptr);
    copy->NativePoint2 = _v->NativePoint2;
    copy->WorkPoint2 = _v->WorkPoint2;
    copy->WorkPoint3 = _v->WorkPoint3;
    _part.AppendVertex(std::move(copy), false);
    _part.Extent = GisExtentUnion(_part.Extent, {_v->NativePoint2.X, _v->NativePoint2.Y,
                                                 _v->NativePoint2.X, _v->NativePoint2.Y});
  };
  // Every step marks an edge, so a walk ends within the number of edges.
  while (true) {
    T_Edge* chosen = nullptr;
    int chosenDir = 0;
    bool atLineEnd = false;
    while (true) {
      append(p);
      if (EndsLine(p, d)) {
        atLineEnd = true;
        break;
      }
      T_Edge* own = EdgeFrom(p, d);
      // The walk leaves its first vertex along its own edge when that is free: turning onto
      // the other line there would leave the edge it was started for behind for good.
      const bool leaving = _part.Count() == 1 && own && !own->Marked;
      if (p->IsCrossVertex && !leaving &&
          (p->Owner != s || p->Owner == _c2 || !own || own->Marked)) {
        chosen = FreeEdgeAt(p->CommonVertex, chosenDir);
        if (chosen) break;
        if (d == 1 || _part.Count() > 1) return;
      }
      if (!own || own->Marked) return;
      Mark(own);
      p = Along(p, d);
    }
    if (!p->IsCrossVertex) return;
    T_Vertex* c = p->CommonVertex;
    if (atLineEnd) {
      if (c->IsChainStart() && !c->IsChainEnd()) {
        chosen = c->NextEdge;
        chosenDir = 0;
      } else if (c->IsChainEnd() && !c->IsChainStart()) {
        chosen = c->PrevEdge;
        chosenDir = 1;
      } else {
        chosen = FreeEdgeAt(c, chosenDir);
      }
      if (!chosen || chosen->Marked) return;
    }
    Mark(chosen);
    p = Along(c, chosenDir);
    d = chosenDir;
  }
}
