// Making two contours meet: wherever an edge of one crosses or touches an edge of the other, or
// a vertex of one lies on an edge of the other, both get a vertex there, the vertices at one
// place are joined in a ring, and edges that run along each other are marked shared.

#include <algorithm>
#include <utility>

#include "geometry/crossing_candidates.h"
#include "geometry/pass_budget.h"
#include "geometry/segment_index.h"
#include "geometry/topology.h"
#include "shapes/geometry_routines.h"

namespace {

// Whether the clear crossings of A's edges with B's, with the vertices the two hold, come to
// more than `_most` vertices (a chain's end, its own next vertex, makes no edge).
bool ClearCrossingsPassBound(const T_Contour& _a, const T_Contour& _b, long long _most,
                             double _margin) {
  const long long vertices = static_cast<long long>(_a.Count()) + _b.Count();
  // (where every pair of edges crossing stays within the bound, nothing needs counting)
  if (vertices >= _most || static_cast<long long>(_a.Count()) * _b.Count() <= _most - vertices)
    return false;
  geometry::KeptVector<geometry::IndexedSegment> edges;
  edges.reserve(static_cast<std::size_t>(vertices));
  std::size_t split = 0;
  for (const T_Contour* contour : {&_a, &_b}) {
    for (int p = 0; p < contour->PartsCount(); ++p)
      for (const auto& vertex : contour->GetPart(p)->VerticesList) {
        const TGIS_Point& from = vertex->WorkPoint2;
        const TGIS_Point& to = vertex->NextVertex->WorkPoint2;
        if (from.X != to.X || from.Y != to.Y) edges.push_back({from, to});
      }
    if (contour == &_a) {
      if (edges.empty()) return false;
      split = edges.size();
    }
  }
  const std::size_t room = static_cast<std::size_t>(_most - vertices);
  return geometry::CountClearCrossings(geometry::SegmentIndex(std::move(edges)), _margin, split,
                                       room) > room;
}

TGIS_Extent Widened(const TGIS_Extent& _box, double _by) {
  return {_box.XMin - _by, _box.YMin - _by, _box.XMax + _by, _box.YMax + _by};
}

TGIS_Extent SegmentBox(const TGIS_Point& _a, const TGIS_Point& _b, double _by) {
  return Widened(
      {std::min(_a.X, _b.X), std::min(_a.Y, _b.Y), std::max(_a.X, _b.X), std::max(_a.Y, _b.Y)},
      _by);
}

bool StrictlyInside(const TGIS_Extent& _inner, const TGIS_Extent& _outer) {
  return _inner.XMin > _outer.XMin && _inner.XMax < _outer.XMax && _inner.YMin > _outer.YMin &&
         _inner.YMax < _outer.YMax;
}

// Both ends on one side of the box.
bool MissesBox(const TGIS_Point& _a, const TGIS_Point& _b, const TGIS_Extent& _box) {
  return (_a.X < _box.XMin && _b.X < _box.XMin) || (_a.X > _box.XMax && _b.X > _box.XMax) ||
         (_a.Y < _box.YMin && _b.Y < _box.YMin) || (_a.Y > _box.YMax && _b.Y > _box.YMax);
}

double Distance(const T_Vertex* _a, const T_Vertex* _b) {
  return GisPointDistance(_a->WorkPoint2, _b->WorkPoint2);
}

void MoveWorkPoint(T_Vertex* _vertex, const TGIS_Point& _to) {
  _vertex->WorkPoint2 = _to;
  _vertex->WorkPoint3.X = _to.X;
  _vertex->WorkPoint3.Y = _to.Y;
}

void TakeWorkPoints(T_Vertex* _vertex, const T_Vertex* _from) {
  _vertex->WorkPoint2 = _from->WorkPoint2;
  _vertex->WorkPoint3 = _from->WorkPoint3;
}

// A near-duplicate may leave its part only while the part keeps a ring (or a chain) and the
// vertex bounds no shared edge.
bool MayDrop(const T_ContourPart* _part, const T_Vertex* _vertex, bool _closed) {
  return _part->Count() > (_closed ? 3 : 2) && _vertex->PrevEdgeSite == gesUndefined &&
         _vertex->NextEdgeSite == gesUndefined;
}

// Whether `_v` stands at an end of the segment from `_s1` to `_s2` without being joined with it.
bool MeetsEndUnjoined(const T_Vertex* _v, const T_Vertex* _s1, const T_Vertex* _s2, double _g) {
  return (Distance(_v, _s1) < _g && !_v->are_spliced(_s1)) ||
         (Distance(_v, _s2) < _g && !_v->are_spliced(_s2));
}

// Averages the values of one measure at a crossing.
struct MeasureSum {
  double sum = 0;
  int count = 0;
  void Add(double _value) {
    sum += _value;
    ++count;
  }
  double Mean() const { return sum / count; }
};

}  // namespace

// The resume positions of the crossing passes over one part of A.
struct TGIS_Topology::Pass {
  T_Contour* a = nullptr;
  T_Contour* b = nullptr;
  T_ContourPart* part = nullptr;
  int iA = 0;
  int jB = 0;
  int mB = 0;
  int base = 0;    // vertices of the parts of A already done
  int countA = 1;  // vertices of A, for progress
  int local = 0;   // progress within this run, kept while busyStep is 0
  geometry::CrossingCandidates* candidates = nullptr;  // B's segments near a segment of A
  // A crossing cut into a shared edge of A, whose twin in B is cut once the pair's own changes
  // to B are accounted for.
  T_Vertex* sharedStartA = nullptr;
  T_Vertex* sharedCutA = nullptr;
};

void TGIS_Topology::TakeMeasuresAlong(T_Vertex* _made, const T_Vertex* _from,
                                      const T_Vertex* _to) {
  _made->Interpolated = true;
  const T_Contour* owner = _made->Owner;
  if (!owner || !(owner->hasZ || owner->hasM)) return;
  const TGIS_Point3D along = MeasuresAlong(_from, _to, _made->NativePoint2);
  if (owner->hasZ) _made->NativePoint3.Z = along.Z;
  if (owner->hasM) _made->NativePoint3.M = along.M;
}

void TGIS_Topology::SettleCrossingMeasures(T_Contour& _a, T_Contour& _b) {
  if (!(_a.hasZ || _a.hasM || _b.hasZ || _b.hasM)) return;
  // Each measure on its own: where a member of the crossing is a vertex of an operand that
  // carries the measure, its own value holds (GEOS keeps a vertex's Z where it lies on the
  // other's edge); else the mean of the values along the edges of the operands that carry it
  // (GEOS: the mean of the two edges' Z). A member of an operand without the measure takes the
  // value found.
  const auto settle = [](T_Vertex* _v, double TGIS_Point3D::*_measure, bool (T_Contour::*_has)) {
    MeasureSum own, along;
    T_Vertex* member = _v;
    do {
      const T_Contour* owner = member->Owner;
      if (owner && owner->*_has)
        (member->Interpolated ? along : own).Add(member->NativePoint3.*_measure);
      member = member->CommonVertex;
    } while (member && member != _v);
    if (own.count == 0 && along.count == 0) return;
    const double value = own.count > 0 ? own.Mean() : along.Mean();
    member = _v;
    do {
      const T_Contour* owner = member->Owner;
      if (member->Interpolated || !owner || !(owner->*_has)) member->NativePoint3.*_measure = value;
      member = member->CommonVertex;
    } while (member && member != _v);
  };
  for (T_Contour* contour : {&_a, &_b})
    for (int p = 0; p < contour->PartsCount(); ++p)
      for (T_Vertex* vertex : contour->GetPart(p)->VerticesList) {
        if (!vertex->Interpolated || !vertex->CommonVertex) continue;
        settle(vertex, &TGIS_Point3D::Z, &T_Contour::hasZ);
        settle(vertex, &TGIS_Point3D::M, &T_Contour::hasM);
      }
  for (T_Contour* contour : {&_a, &_b})
    for (int p = 0; p < contour->PartsCount(); ++p)
      for (T_Vertex* vertex : contour->GetPart(p)->VerticesList) vertex->Interpolated = false;
}

void TGIS_Topology::Splice(T_Vertex* _v, T_Vertex* _w) {
  const auto predecessor = [](T_Vertex* member) {
    T_Vertex* p = member;
    while (p->CommonVertex != member) p = p->CommonVertex;
    return p;
  };
  if (!_v->CommonVertex && !_w->CommonVertex) {
    _v->CommonVertex = _w;
    _w->CommonVertex = _v;
    _v->IsCrossVertex = _w->IsCrossVertex = true;
    ++crossingsNo;
    return;
  }
  if (_v->CommonVertex == _w) return;
  if (!_v->CommonVertex) {
    predecessor(_w)->CommonVertex = _v;
    _v->CommonVertex = _w;
    _v->IsCrossVertex = true;
    checkCombine = true;
    return;
  }
  if (!_w->CommonVertex) {
    predecessor(_v)->CommonVertex = _w;
    _w->CommonVertex = _v;
    _w->IsCrossVertex = true;
    checkCombine = true;
    return;
  }
  if (_v->are_spliced(_w)) return;
  T_Vertex* vNext = _v->CommonVertex;
  predecessor(_w)->CommonVertex = vNext;
  _v->CommonVertex = _w;
  checkCombine = true;
}

std::pair<int, int> TGIS_Topology::SplitSharedTwin(T_Contour& _twins, T_Vertex* _start,
                                                   T_Vertex* _cut) {
  const T_EdgeSite site = _start->NextEdgeSite;
  T_Vertex* end = _cut->NextVertex;
  // The twin edge of `_twins` runs from a vertex at `_start` to one at `end` (same direction),
  // or from one at `end` to one at `_start` (contrary direction). A twin not yet marked (its
  // pair was passed before one of its ends came into the other contour) may run either way.
  T_Vertex* from = nullptr;
  for (T_Vertex* m = _start->CommonVertex; m && m != _start && !from; m = m->CommonVertex) {
    if (m->Owner != &_twins) continue;
    if (site != gesSharedCD && !m->IsChainEnd() && m->NextVertex->are_spliced(end))
      from = m;
    else if (site != gesSharedSD && !m->IsChainStart() && m->PrevVertex->are_spliced(end))
      from = m->PrevVertex;
  }
  if (!from) return {-1, -1};
  for (int p = 0; p < _twins.PartsCount(); ++p) {
    T_ContourPart* part = _twins.GetPart(p);
    const int index = part->IndexOf(from);
    if (index < 0) continue;
    auto vertex = T_Vertex::At(_cut->NativePoint3, &_twins);
    vertex->NativePoint2 = _cut->NativePoint2;
    vertex->WorkPoint2 = _cut->WorkPoint2;
    vertex->WorkPoint3 = _cut->WorkPoint3;
    if (_cut->Interpolated) TakeMeasuresAlong(vertex.get(), from, from->NextVertex);
    T_Vertex* twin = part->InsertVertex(index + 1, std::move(vertex));
    if (!part->SegmentRuns.empty()) part->SetExtents(gridStep, index + 1, true);
    twin->PrevEdgeSite = twin->NextEdgeSite = site;
    _cut->PrevEdgeSite = _cut->NextEdgeSite = site;
    Splice(_cut, twin);
    return {p, index};
  }
  return {-1, -1};
}

void TGIS_Topology::Unsplice(T_Vertex* _v) {
  if (!_v->CommonVertex) return;
  T_Vertex* next = _v->CommonVertex;
  if (next->CommonVertex == _v) {
    next->CommonVertex = nullptr;
    next->IsCrossVertex = false;
    _v->IsCrossVertex = false;
  } else {
    T_Vertex* p = next;
    while (p->CommonVertex != _v) p = p->CommonVertex;
    p->CommonVertex = next;
  }
  _v->CommonVertex = nullptr;
}

void TGIS_Topology::FindCrossings() {
  T_Contour* a = contour1.get();
  T_Contour* b = contour2.get();
  if (!a || !b) return;
  // The contour with more vertices (or the larger one) runs in the outer loop, where the inner
  // loop's pruning pays most.
  const bool exchange = StrictlyInside(a->Extent(), b->Extent()) ||
                        (!StrictlyInside(b->Extent(), a->Extent()) && a->Count() < b->Count());
  if (exchange) std::swap(a, b);
  crossingsNo = 0;
  checkCombine = false;

  // Vertices the passes move stay within a few grid steps of where they stood; the slack also
  // holds crossing points rounded off their segments when the grid step is nil.
  const TGIS_Extent extentB = b->Extent();
  const double span = (extentB.XMax - extentB.XMin) + (extentB.YMax - extentB.YMin);
  geometry::CrossingCandidates candidates(*b, std::max(4 * gridStep, 1e-9 * span));
  Pass pass;
  pass.a = a;
  pass.b = b;
  pass.candidates = &candidates;
  pass.countA = std::max(a->Count(), 1);
  const long long most = geometry::PassBudget::MostAfterCrossings(a->Count(), b->Count());
  geometry::PassBudget budget(a->Count() + b->Count(), std::min(most, overlayRoom));
  // Every clear crossing leaves a vertex: where there are more of them than the passes may
  // make vertices, the run would only reach its bound, after seconds.
  if (ClearCrossingsPassBound(*a, *b, budget.Most(), kClearCrossingSteps * gridStep)) {
    SpendBudget();
    return;
  }
  const auto vertices = [a, b] { return static_cast<long long>(a->Count()) + b->Count(); };
  for (int index = 0; index < a->PartsCount() && !doBreak; ++index) {
    T_ContourPart* part = a->GetPart(index);
    if (!GisExtentsOverlap(Widened(part->Extent, gridStep), b->Extent())) continue;
    if (!part->HasRuns()) part->SetExtents(gridStep);
    pass.part = part;
    pass.iA = pass.jB = pass.mB = 0;
    while (!doBreak) {
      if (!budget.Take(vertices)) {
        SpendBudget();
        break;
      }
      if (!RunCrossingPass(pass)) break;
    }
    if (!doBreak) pass.base += part->Count();
  }
  if (busyStep != 0) {
    inProgress += busyStep;
    busyStep = 0;
  }
  SettleCrossingMeasures(*a, *b);
  a->FreeExtentsArrays();
  b->FreeExtentsArrays();
}

bool TGIS_Topology::RunCrossingPass(Pass& _pass) {
  T_ContourPart* pa = _pass.part;
  const T_Contour& b = *_pass.b;
  const TGIS_Extent extentB = b.Extent();
  for (int k = _pass.iA; k < pa->Count(); ++k) {
    _pass.iA = k;
    const T_Vertex* vA = pa->Vertex(k);
    const T_Vertex* vA2 = vA->NextVertex;
    if (vA2 == vA) break;
    if (!GisExtentsOverlap(pa->RestBox(k), extentB)) break;
    const TGIS_Extent box = SegmentBox(vA->WorkPoint2, vA2->WorkPoint2, gridStep);
    if (!GisExtentsOverlap(box, extentB)) continue;
    if (k % 1000 == 0 && busyUsed) {
      if (busyStep != 0)
        _pass.local =
            static_cast<int>(static_cast<long long>(busyStep) * (_pass.base + k) / _pass.countA);
      ReportProgress(_pass.local);
      if (doBreak) return false;
    }
    // The segments of B near this one, in the order of B's parts and segments, from where the
    // scan stood; a pair that drops or strays a vertex far makes the list be asked again.
    int skippedPart = -1;
    bool again = true;
    while (again) {
      again = false;
      _pass.candidates->Near(box, vA->WorkPoint2, vA2->WorkPoint2, _pass.jB, _pass.mB);
      int j = 0;
      int m = 0;
      while (_pass.candidates->Next(j, m)) {
        if (j == skippedPart) continue;
        T_ContourPart* pb = b.GetPart(j);
        if (b.PartsCount() > 1 && !GisExtentsOverlap(Widened(pb->Extent, gridStep), pa->Extent)) {
          skippedPart = j;
          continue;
        }
        _pass.jB = j;
        _pass.mB = m;
        const T_Vertex* vB = pb->Vertex(m);
        const T_Vertex* vB2 = vB->NextVertex;
        if (vB2 == vB) {
          skippedPart = j;
          continue;
        }
        if (MissesBox(vB->WorkPoint2, vB2->WorkPoint2, box)) continue;
        // A segment already matched as shared meets nothing new from a ring, but a line may
        // still end on it or come back across it (a line crossing the stretch it runs along),
        // and another ring of the polygon it is shared with may touch it at an end: that ring's
        // corner must join the crossing there, or its edges are judged from a point on the
        // outline.
        if (vB->NextEdgeSite != gesUndefined && _pass.a->isClosed &&
            !MeetsEndUnjoined(vA, vB, vB2, gridStep09) &&
            !MeetsEndUnjoined(vA2, vB, vB2, gridStep09))
          continue;
        const int before = pb->Count();
        const TGIS_Point atB = vB->WorkPoint2;
        const TGIS_Point atB2 = vB2->WorkPoint2;
        const PairResult result = ExaminePair(_pass, pa, k, pb, m);
        if (pb->Count() != before || !GisPointsEqual(atB, vB->WorkPoint2) ||
            !GisPointsEqual(atB2, vB2->WorkPoint2))
          _pass.candidates->Changed(j, m, pb->Count() - before);
        if (result == PairResult::kModified) {
          if (_pass.sharedCutA) {
            const auto [part, segment] =
                SplitSharedTwin(*_pass.b, _pass.sharedStartA, _pass.sharedCutA);
            _pass.sharedStartA = _pass.sharedCutA = nullptr;
            if (part >= 0) _pass.candidates->Changed(part, segment, 1);
          }
          return true;
        }
        if (result == PairResult::kEndScanOfPart) skippedPart = j;
        if (_pass.candidates->Stale()) {
          // A vertex strayed: the rest of the scan asks the rebuilt index.
          if (result == PairResult::kEndScanOfPart) {
            _pass.jB = j + 1;
            _pass.mB = 0;
          } else {
            _pass.mB = m + 1;
          }
          again = true;
          break;
        }
      }
    }
    _pass.jB = 0;
    _pass.mB = 0;
  }
  return false;
}

TGIS_Topology::PairResult TGIS_Topology::ExaminePair(Pass& _pass, T_ContourPart* _pa, int _k,
                                                     T_ContourPart* _pb, int _m) {
  T_Vertex* vA = _pa->Vertex(_k);
  T_Vertex* vA2 = vA->NextVertex;
  T_Vertex* vB = _pb->Vertex(_m);
  T_Vertex* vB2 = vB->NextVertex;
  const double g = gridStep09;
  const bool closedA = _pass.a->isClosed;
  const bool closedB = _pass.b->isClosed;

  // Shared edges: both ends meet, in contrary or in the same direction.
  if (Distance(vA, vB2) < g && Distance(vA2, vB) < g) {
    if (vA->NextEdgeSite != gesSharedCD) {
      Splice(vA, vB2);
      Splice(vA2, vB);
      TakeWorkPoints(vA, vB2);
      TakeWorkPoints(vA2, vB);
      vA->NextEdgeSite = vA2->PrevEdgeSite = gesSharedCD;
      vB->NextEdgeSite = vB2->PrevEdgeSite = gesSharedCD;
    }
    return closedB ? PairResult::kEndScanOfPart : PairResult::kNothing;
  }
  if (Distance(vA, vB) < g && Distance(vA2, vB2) < g) {
    if (vA->NextEdgeSite != gesSharedSD) {
      Splice(vA, vB);
      Splice(vA2, vB2);
      TakeWorkPoints(vA, vB);
      TakeWorkPoints(vA2, vB2);
      vA->NextEdgeSite = vA2->PrevEdgeSite = gesSharedSD;
      vB->NextEdgeSite = vB2->PrevEdgeSite = gesSharedSD;
    }
    // A ring of B meets this segment nowhere else; a line of B may come back across it.
    return closedB ? PairResult::kEndScanOfPart : PairResult::kNothing;
  }

  // A vertex already joined with an end of the other segment meets it there and nowhere else.
  const bool joined =
      vB->are_spliced(vA) || vB->are_spliced(vA2) || vB2->are_spliced(vA) || vB2->are_spliced(vA2);
  // Vertices within reach of the other segment. The end vertices vB' and vA' come in only when
  // neither start vertex does (they are the next pair's start vertices), vA' only at the end of a
  // chain; the nearest wins, an earlier one in the order vB, vB', vA, vA' on a tie.
  const auto qualifies = [&](const T_Vertex* v, const T_Vertex* s1, const T_Vertex* s2, double& d) {
    if (v->are_spliced(s1) || v->are_spliced(s2)) return false;
    d = GisPointToSegmentDistance(s1->WorkPoint2, s2->WorkPoint2, v->WorkPoint2);
    return d < g && (d == 0 || (d <= Distance(v, s1) && d <= Distance(v, s2)));
  };
  double d1 = 0, d2 = 0, d4 = 0, d8 = 0;
  const bool bit1 = qualifies(vB, vA, vA2, d1);
  const bool bit4 = qualifies(vA, vB, vB2, d4);
  const bool bit2 = !bit1 && !bit4 && qualifies(vB2, vA, vA2, d2);
  const bool bit8 = !bit1 && !bit4 && vA2->IsChainEnd() && qualifies(vA2, vB, vB2, d8);
  T_Vertex* x = nullptr;
  double best = 0;
  const auto take = [&](bool bit, T_Vertex* v, double d) {
    if (bit && (!x || d < best)) {
      x = v;
      best = d;
    }
  };
  take(bit1, vB, d1);
  take(bit2, vB2, d2);
  take(bit4, vA, d4);
  take(bit8, vA2, d8);
  TGIS_Point p;
  if (x) {
    p = x->WorkPoint2;
  } else {
    if (joined) return PairResult::kNothing;
    const TGIS_Line sa{vA->WorkPoint2.X, vA->WorkPoint2.Y, vA2->WorkPoint2.X, vA2->WorkPoint2.Y};
    const TGIS_Line sb{vB->WorkPoint2.X, vB->WorkPoint2.Y, vB2->WorkPoint2.X, vB2->WorkPoint2.Y};
    const bool crossing =
        vA->HasParentSegment || vB->HasParentSegment
            ? GisPieceIntersection(sa, vA->ParentSegment(), sb, vB->ParentSegment(), g, p)
            : GisSegmentIntersection(sa, sb, p);
    if (!crossing) return PairResult::kNothing;
    if (!vA2->IsChainEnd() && GisPointDistance(p, vA2->WorkPoint2) < g) {
      x = vA2;
      MoveWorkPoint(vA2, p);
    }
  }

  bool modified = false;
  // A detour of a ring that comes back to a crossing already joined encloses nothing and may go
  // whole; on a line it is a stretch of the line (a spike) unless its vertex is at the crossing.
  const auto mayGo = [&](const T_Vertex* vertex, bool closed) {
    return closed || GisPointDistance(vertex->WorkPoint2, p) < g;
  };
  const auto drop = [&](T_ContourPart* part, T_Vertex* vertex, double step) {
    Unsplice(vertex);
    const int index = part->IndexOf(vertex);
    part->RemoveVertex(index);
    if (!part->SegmentRuns.empty()) part->SetExtents(step, index, false);
  };

  // The crossing in A.
  T_Vertex* va = nullptr;
  if (x == vA || x == vA2) {
    va = x;
  } else {
    if (x && x->CommonVertex) {
      if (x->are_spliced(vA) || x->are_spliced(vA2)) return PairResult::kNothing;
      if (!vA->IsChainStart() && !vA2->IsChainEnd()) {
        if (x->are_spliced(vA->PrevVertex) && mayGo(vA, closedA)) {
          // vA stands where the crossing's ring already has its predecessor: a near-duplicate.
          if (vA->PrevEdgeSite != gesUndefined || !MayDrop(_pa, vA, closedA))
            return PairResult::kEndScanOfPart;
          T_Vertex* before = vA->PrevVertex;
          drop(_pa, vA, gridStep);
          if (Distance(before, vA2) < g && !vA2->IsChainEnd() && !vA2->CommonVertex &&
              MayDrop(_pa, vA2, closedA))
            drop(_pa, vA2, gridStep);
          _pass.iA = std::max(std::min(_pa->IndexOf(before), _k - 1), 0);
          return PairResult::kModified;
        }
        if (x->are_spliced(vA2->NextVertex)) {
          if (!vA2->CommonVertex && MayDrop(_pa, vA2, closedA) && mayGo(vA2, closedA)) {
            drop(_pa, vA2, gridStep);
            _pass.iA = std::max(_pa->IndexOf(vA), 0);
            return PairResult::kModified;
          }
          if (!vA->CommonVertex && vA2->CommonVertex && MayDrop(_pa, vA, closedA) &&
              mayGo(vA, closedA)) {
            T_Vertex* before = vA->PrevVertex;
            drop(_pa, vA, gridStep);
            _pass.iA = std::max(std::min(_pa->IndexOf(before), _k - 1), 0);
            return PairResult::kModified;
          }
        }
      }
    }
    const double toStart = GisPointDistance(p, vA->WorkPoint2);
    const double toEnd = GisPointDistance(p, vA2->WorkPoint2);
    if (toEnd > toStart && toStart < g)
      va = vA;
    else if (toEnd <= toStart && toEnd < g)
      va = vA2;
    if (va) {
      if (x)
        TakeWorkPoints(x, va);
      else
        MoveWorkPoint(va, p);
      p = va->WorkPoint2;
    }
  }
  const bool vaMade = !va;
  if (!va) {
    auto vertex = T_Vertex::At({p.X, p.Y, vA->NativePoint3.Z, vA->NativePoint3.M}, _pass.a);
    va = _pa->InsertVertex(_k + 1, std::move(vertex));
    _pa->SetExtents(gridStep, _k + 1, true);
    modified = true;
  }

  // The crossing in B.
  const PairResult done = modified ? PairResult::kModified : PairResult::kNothing;
  T_Vertex* vb = nullptr;
  if (x == vB || x == vB2) {
    vb = x;
  } else {
    if (x && x->CommonVertex) {
      if (x->are_spliced(vB) || x->are_spliced(vB2)) return done;
      if (!vB->IsChainStart() && !vB2->IsChainEnd()) {
        if (x->are_spliced(vB->PrevVertex) && mayGo(vB, closedB)) {
          if (vB->PrevEdgeSite != gesUndefined || !MayDrop(_pb, vB, closedB))
            return modified ? PairResult::kModified : PairResult::kEndScanOfPart;
          T_Vertex* before = vB->PrevVertex;
          drop(_pb, vB, gridStep);
          if (Distance(before, vB2) < g && !vB2->IsChainEnd() && !vB2->CommonVertex &&
              MayDrop(_pb, vB2, closedB))
            drop(_pb, vB2, gridStep);
          _pass.mB = std::max(std::min(_pb->IndexOf(before), _m - 1), 0);
          return PairResult::kModified;
        }
        if (x->are_spliced(vB2->NextVertex)) {
          if (!vB2->CommonVertex && MayDrop(_pb, vB2, closedB) && mayGo(vB2, closedB)) {
            drop(_pb, vB2, gridStep);
            return PairResult::kModified;
          }
          if (!vB->CommonVertex && vB2->CommonVertex && MayDrop(_pb, vB, closedB) &&
              mayGo(vB, closedB)) {
            T_Vertex* before = vB->PrevVertex;
            drop(_pb, vB, gridStep);
            _pass.mB = std::max(std::min(_pb->IndexOf(before), _m - 1), 0);
            return PairResult::kModified;
          }
        }
      }
    }
    const double toStart = GisPointDistance(p, vB->WorkPoint2);
    const double toEnd = GisPointDistance(p, vB2->WorkPoint2);
    if (toEnd > toStart && toStart < g)
      vb = vB;
    else if (toEnd <= toStart && toEnd < g)
      vb = vB2;
    if (vb) MoveWorkPoint(vb, p);
  }
  const bool vbMade = !vb;
  if (!vb) {
    auto vertex = T_Vertex::At(va->NativePoint3, _pass.b);
    vertex->NativePoint2 = va->NativePoint2;
    vertex->WorkPoint2 = va->WorkPoint2;
    vertex->WorkPoint3 = va->WorkPoint3;
    vb = _pb->InsertVertex(_m + 1, std::move(vertex));
    if (!_pb->SegmentRuns.empty()) _pb->SetExtents(gridStep, _m + 1, true);
    modified = true;
  }
  // (with neither operand carrying Z or M there is nothing to settle)
  if (_pass.a->hasZ || _pass.a->hasM || _pass.b->hasZ || _pass.b->hasM) {
    if (vaMade) TakeMeasuresAlong(va, vA, vA2);
    if (vbMade) TakeMeasuresAlong(vb, vB, vB2);
  }
  // B's edge ran along an edge of A, and a line crossing or ending on its own stretch (a chain's
  // end, a later edge of A) cut it: that edge of A is cut there too, so that the stretch stays
  // shared piece by piece. An edge of A between the places of both ends runs along it too,
  // though not yet marked (an end of B's came into B after the pair was passed): judged later by
  // its middle, which 15 digits far from the origin put a hair off the cut edge, it would pass
  // for outside.
  const auto twinned = [](const T_Vertex* _v, const T_Vertex* _next) {
    return _v->NextEdgeSite != gesUndefined || (_v->CommonVertex && _next->CommonVertex);
  };
  if (vbMade && twinned(vB, vB2)) SplitSharedTwin(*_pass.a, vB, vb);
  // Likewise when A's edge is the shared one and a line of B came back across it: B's twin edge
  // is cut at the crossing too.
  if (vaMade && twinned(vA, vA2)) {
    _pass.sharedStartA = vA;
    _pass.sharedCutA = va;
  }
  // A pair met at vertices it already had may hold one more vertex on the other segment: both
  // start vertices, or a chain's end, which has no later pair (a line running from a corner
  // along an edge and stopping inside it). Only the nearest is taken at a time, so the pair is
  // looked at again once joined.
  const bool endLeft = !modified && !vb->are_spliced(va) &&
                       ((bit1 && bit4) || (vB2->IsChainEnd() && x != vB2) ||
                        (vA2->IsChainEnd() && x != vA2));
  Splice(vb, va);
  return modified || endLeft ? PairResult::kModified : PairResult::kNothing;
}
