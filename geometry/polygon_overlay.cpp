// The overlay of two closed contours by edge selection: after the crossing engine has made them
// meet, every edge is classified as inside, outside or shared against the other contour, the
// operation keeps some edges in a direction of its own, and the result rings are traced edge by
// edge, choosing at each crossing the next kept edge in angular order.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "foundation/orientation.h"
#include "geometry/contour.h"
#include "geometry/short_stable_sort.h"
#include "geometry/topology.h"
#include "shapes/geometry_routines.h"

namespace {

// Lends two contours to the engine as its operands for the length of one overlay, and gives
// back the ones it had.
class LentOperands {
 public:
  LentOperands(TGIS_Topology& _engine, T_Contour& _c1, T_Contour& _c2)
      : engine(_engine), saved1(std::move(_engine.contour1)), saved2(std::move(_engine.contour2)) {
    engine.contour1.reset(&_c1);
    engine.contour2.reset(&_c2);
  }
  ~LentOperands() {
    static_cast<void>(engine.contour1.release());
    static_cast<void>(engine.contour2.release());
    engine.contour1 = std::move(saved1);
    engine.contour2 = std::move(saved2);
  }
  LentOperands(const LentOperands&) = delete;
  LentOperands& operator=(const LentOperands&) = delete;

 private:
  TGIS_Topology& engine;
  std::unique_ptr<T_Contour> saved1;
  std::unique_ptr<T_Contour> saved2;
};

bool IsShared(T_EdgeSite _site) { return _site == gesSharedSD || _site == gesSharedCD; }

TGIS_Point Middle(const TGIS_Point& _a, const TGIS_Point& _b) {
  return {(_a.X + _b.X) / 2, (_a.Y + _b.Y) / 2};
}

// The site of the edge from `_v` to `_n` against `_other`, judged at a point of the edge that
// lies off `_other`'s boundary: a vertex that is not a crossing, or else the middle. A line's
// edge judged at a point on the outline is judged at its middle, and a middle on the outline
// means the edge runs along it, though no single edge of the outline matches it (the outline has
// a vertex in between, or the line comes back over a stretch already matched): it is shared.
T_EdgeSite SiteOf(const T_Vertex* _v, const T_Vertex* _n, const T_Contour& _other) {
  TGIS_Point test;
  if (!_n->CommonVertex)
    test = _n->WorkPoint2;
  else if (!_v->IsCrossVertex)
    test = _v->WorkPoint2;
  else
    test = Middle(_v->WorkPoint2, _n->WorkPoint2);
  if (!_v->Owner->isClosed && _other.isClosed && _other.IsPointOnContour(test)) {
    test = Middle(_v->WorkPoint2, _n->WorkPoint2);
    if (_other.IsPointOnContour(test)) return gesSharedSD;
  }
  return _other.IsPointInsideContour(test) ? gesInside : gesOutside;
}

// Whether the way from `_at` to `_b` leaves in the direction of the way from `_at` to `_a`.
bool SameWay(const TGIS_Point& _at, const TGIS_Point& _a, const TGIS_Point& _b) {
  return foundation::OrientationIndex(_at, _a, _b) == 0 &&
         (_a.X - _at.X) * (_b.X - _at.X) + (_a.Y - _at.Y) * (_b.Y - _at.Y) > 0;
}

// How the outline of `_v` passes the closed outline `_other` at the crossing `_v`.
enum class Passing { kAcross, kBeside, kUntold };

// Across where its two edges there leave on either side of the other's two (the site of the
// next edge is then the other of the previous one's), beside where they leave on one side (it
// stays); untold where more than one vertex of the other meets it there, or an edge runs along
// one of the other's, or an end of a line lies there: the site is then judged at a point.
Passing PassingAt(const T_Vertex* _v, const T_Contour& _other) {
  const T_Vertex* w = _v->CommonVertex;
  if (!_other.isClosed || !w || w == _v || w->CommonVertex != _v || w->Owner != &_other ||
      _v->IsChainStart() || _v->IsChainEnd())
    return Passing::kUntold;
  const TGIS_Point& at = _v->WorkPoint2;
  if (!GisPointsEqual(w->WorkPoint2, at)) return Passing::kUntold;
  const TGIS_Point& a = _v->PrevVertex->WorkPoint2;
  const TGIS_Point& b = _v->NextVertex->WorkPoint2;
  const TGIS_Point& c = w->PrevVertex->WorkPoint2;
  const TGIS_Point& d = w->NextVertex->WorkPoint2;
  for (const TGIS_Point& p : {a, b, c, d})
    if (GisPointsEqual(p, at)) return Passing::kUntold;
  for (const TGIS_Point& way : {a, b})
    if (SameWay(at, c, way) || SameWay(at, d, way)) return Passing::kUntold;
  if (SameWay(at, c, d) || SameWay(at, a, b)) return Passing::kUntold;
  return foundation::InsideCorner(c, at, d, a) != foundation::InsideCorner(c, at, d, b)
             ? Passing::kAcross
             : Passing::kBeside;
}

// The shared twin of the edge that starts at `_v`, among the edges already built.
T_Edge* TwinOf(const T_Vertex* _v) {
  const T_EdgeSite site = _v->NextEdgeSite;
  for (T_Vertex* w = _v->CommonVertex; w && w != _v; w = w->CommonVertex) {
    if (w->Owner == _v->Owner) continue;
    if (site == gesSharedSD && w->NextEdge && w->NextEdgeSite == gesSharedSD &&
        w->NextVertex->are_spliced(_v->NextVertex))
      return w->NextEdge;
    if (site == gesSharedCD && w->PrevEdge && w->PrevEdgeSite == gesSharedCD &&
        w->PrevVertex->are_spliced(_v->NextVertex))
      return w->PrevEdge;
  }
  return nullptr;
}

double EdgeAngle(const TGIS_Point& _q, const TGIS_Point& _r) {
  if (_r.X != _q.X) {
    const double angle = std::atan2(_r.Y - _q.Y, _r.X - _q.X);
    return angle < 0 ? angle + 2 * std::numbers::pi : angle;
  }
  if (_r.Y > _q.Y) return std::numbers::pi / 2;
  if (_r.Y < _q.Y) return 3 * std::numbers::pi / 2;
  return 0;
}

// Cell numbers up to this size convert to integers exactly.
constexpr double kCellLimit = 1e15;

std::uint64_t CellKey(double _column, double _row) {
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(_column)) * 0x9E3779B97F4A7C15ULL ^
         static_cast<std::uint64_t>(static_cast<std::int64_t>(_row));
}

// The cell of side `_side` that a point falls in; false where cells cannot be numbered.
bool CellOf(const TGIS_Point& _at, double _side, double& _column, double& _row) {
  _column = std::floor(_at.X / _side);
  _row = std::floor(_at.Y / _side);
  return _side > 0 && std::fabs(_column) < kCellLimit && std::fabs(_row) < kCellLimit;
}

// Up to this many lists are read one by one: looking into the nine cells around a point costs
// more than that.
constexpr std::size_t kCellsFrom = 16;

// Cuts every edge of a polygon's ring where a corner of another of its rings lies on it (a hole
// touching the outer ring or another hole in a point inside an edge). The crossing search cuts
// each operand only where the other one meets it: where such an edge runs along the other
// polygon's outline, the other's edge would be cut at the corner and this one not, and the two
// would no longer be matched as shared.
void CutRingsWhereOwnCornersTouch(T_Contour& _contour, double _near) {
  if (_contour.PartsCount() < 2) return;
  struct Corner {
    TGIS_Point At;
    int Part;
    const T_Vertex* Source;
  };
  std::vector<Corner> corners;
  for (int p = 0; p < _contour.PartsCount(); ++p)
    for (const T_Vertex* v : _contour.GetPart(p)->VerticesList)
      corners.push_back({v->WorkPoint2, p, v});
  std::sort(corners.begin(), corners.end(),
            [](const Corner& _x, const Corner& _y) { return _x.At.X < _y.At.X; });
  struct Cut {
    int Index;
    double Along;
    const T_Vertex* Source;
  };
  for (int p = 0; p < _contour.PartsCount(); ++p) {
    T_ContourPart& part = *_contour.GetPart(p);
    const int count = part.Count();
    if (count < 2) continue;
    std::vector<Cut> cuts;
    for (int i = 0; i < count; ++i) {
      const TGIS_Point a = part.Vertex(i)->WorkPoint2;
      const TGIS_Point b = part.Vertex((i + 1) % count)->WorkPoint2;
      const double dx = b.X - a.X;
      const double dy = b.Y - a.Y;
      const double length = std::sqrt(dx * dx + dy * dy);
      if (!(length > 2 * _near)) continue;
      const double xMin = std::min(a.X, b.X) - _near;
      const double xMax = std::max(a.X, b.X) + _near;
      auto c = std::lower_bound(corners.begin(), corners.end(), xMin,
                                [](const Corner& _x, double _v) { return _x.At.X < _v; });
      for (; c != corners.end() && c->At.X <= xMax; ++c) {
        if (c->Part == p) continue;
        const double along = ((c->At.X - a.X) * dx + (c->At.Y - a.Y) * dy) / length;
        if (along <= _near || along >= length - _near) continue;
        if (std::fabs((c->At.Y - a.Y) * dx - (c->At.X - a.X) * dy) / length > _near) continue;
        cuts.push_back({i, along, c->Source});
      }
    }
    // From the last edge back, so that the indexes of the edges still to cut stay as they are.
    std::sort(cuts.begin(), cuts.end(), [](const Cut& _x, const Cut& _y) {
      return _x.Index != _y.Index ? _x.Index > _y.Index : _x.Along < _y.Along;
    });
    for (std::size_t k = 0; k < cuts.size();) {
      const int edge = cuts[k].Index;
      const T_Vertex* start = part.Vertex(edge);
      int at = edge + 1;
      TGIS_Point placed = start->WorkPoint2;
      for (; k < cuts.size() && cuts[k].Index == edge; ++k) {
        const T_Vertex* source = cuts[k].Source;
        if (GisPointDistance(source->WorkPoint2, placed) < _near) continue;
        // (a corner placed on the edge keeps its own Z and M)
        auto vertex = T_Vertex::At(source->NativePoint3, &_contour);
        vertex->WorkPoint2 = source->WorkPoint2;
        vertex->WorkPoint3 = {source->WorkPoint2.X, source->WorkPoint2.Y, source->NativePoint3.Z,
                              source->NativePoint3.M};
        placed = source->WorkPoint2;
        part.InsertVertex(at++, std::move(vertex));
      }
    }
  }
}

// The answer's edge from `_copy` runs along the operand's edge from `_edgeStart` (backwards when
// `_reversed`): where that edge is a piece of a longer segment, so is the answer's, and a later
// overlay of the answer (a union of a list merges answers) computes its crossings on the whole
// segment rather than on a piece whose cut ends were rounded. Nearly parallel edges would carry
// that rounding, divided by the sine of their angle, into the crossing.
void TakeParentSegment(T_Vertex* _copy, const T_Vertex* _edgeStart, bool _reversed) {
  if (!_edgeStart->HasParentSegment) return;
  _copy->HasParentSegment = true;
  _copy->ParentStart = _reversed ? _edgeStart->ParentEnd : _edgeStart->ParentStart;
  _copy->ParentEnd = _reversed ? _edgeStart->ParentStart : _edgeStart->ParentEnd;
}

}  // namespace

bool CompareDescriptorAngles(const T_CrossVertexDescriptor* _a,
                             const T_CrossVertexDescriptor* _b) {
  return _a->EdgeAngle < _b->EdgeAngle;
}

void TGIS_Topology::BuildEdges(T_Contour& _c, T_Contour& _other) {
  if (listOfEdges.empty())
    listOfEdges.reserve(static_cast<std::size_t>(contour1->Count() + contour2->Count()));
  int index = 0;
  for (int p = 0; p < _c.PartsCount(); ++p) {
    T_ContourPart* part = _c.GetPart(p);
    T_Vertex* v = part->First();
    for (int i = 0; v && i < part->Count(); ++i, ++index) {
      T_Vertex* n = v->NextVertex;
      if (n == v) break;
      if (index % 1000 == 0 && busyUsed) {
        ReportProgress(0);
        if (doBreak) return;
      }
      auto owned = std::make_unique<T_Edge>();
      T_Edge* edge = owned.get();
      edge->PrevVertex = v;
      edge->NextVertex = n;
      listOfEdges.push_back(std::move(owned));
      v->NextEdge = edge;
      n->PrevEdge = edge;
      if (v->NextEdgeSite == gesUndefined && !v->mark_shared_edge(n)) {
        // Between crossings an edge lies wholly on one side, so sites run on from the last
        // judged edge until the next crossing; at a crossing where the outlines simply cross or
        // touch, the site turns over or stays.
        const T_EdgeSite before = v->PrevEdgeSite;
        T_EdgeSite site = before;
        if (before == gesUndefined || IsShared(before)) {
          site = SiteOf(v, n, _other);
        } else if (v->IsCrossVertex) {
          switch (PassingAt(v, _other)) {
            case Passing::kAcross:
              site = before == gesInside ? gesOutside : gesInside;
              break;
            case Passing::kBeside:
              break;
            case Passing::kUntold:
              site = SiteOf(v, n, _other);
              break;
          }
        }
        v->NextEdgeSite = n->PrevEdgeSite = site;
      }
      edge->Site = v->NextEdgeSite;
      if (v->CommonVertex && IsShared(edge->Site)) {
        if (T_Edge* twin = TwinOf(v)) {
          edge->CommonEdge = twin;
          twin->CommonEdge = edge;
        }
      }
      v = n;
    }
  }
}

bool TGIS_Topology::IsEdgeTaken(const T_Edge* _edge, int& _dir) const {
  const T_EdgeSite site = _edge->Site;
  const bool first = _edge->PrevVertex->Owner == contour1.get();
  switch (combineType) {
    case gisTopologyCombineTypeUnion:
      if (site == gesOutside || site == gesSharedSD) return _dir = 0, true;
      return false;
    case gisTopologyCombineTypeIntersection:
      if (site == gesInside || site == gesSharedSD) return _dir = 0, true;
      return false;
    case gisTopologyCombineTypeDifference:
      if (first && (site == gesOutside || site == gesSharedCD)) return _dir = 0, true;
      if (!first && (site == gesInside || site == gesSharedCD)) return _dir = 1, true;
      return false;
    case gisTopologyCombineTypeSymmetricalDifference:
      if (site == gesOutside) return _dir = 0, true;
      if (site == gesInside) return _dir = 1, true;
      return false;
  }
  return false;
}

DescriptorList* TGIS_Topology::FindDescriptorList(T_Vertex* _v) {
  // The members of a coincidence ring share one list; beyond that, the earliest list whose
  // position lies within the snapping distance. Beyond a few lists, they are found through the
  // cells around the point while every list could be given a cell, else by looking at every list.
  for (const T_Vertex* m = _v->CommonVertex; m && m != _v; m = m->CommonVertex)
    if (m->DescriptorsList) return m->DescriptorsList;
  const TGIS_Point& at = _v->WorkPoint2;
  const auto near = [&](std::size_t _index) {
    const DescriptorList& list = *listOfVdescriptors[_index];
    return !list.empty() &&
           GisPointDistance(list.front()->CorrespondingVertex->WorkPoint2, at) < gridStep09;
  };
  // Cells twice the snapping distance wide: a list within it lies in this cell or a neighbour,
  // whatever the rounding of the division. The lists made before there were kCellsFrom of them
  // get their cells then.
  const double side = 2 * gridStep09;
  const std::size_t lists = listOfVdescriptors.size();
  if (lists >= kCellsFrom && descriptorCellsComplete && descriptorCells.empty())
    for (std::size_t index = 0; index < lists && descriptorCellsComplete; ++index) {
      const DescriptorList& list = *listOfVdescriptors[index];
      double column = 0;
      double row = 0;
      if (list.empty()) continue;
      if (CellOf(list.front()->CorrespondingVertex->WorkPoint2, side, column, row))
        descriptorCells[CellKey(column, row)].push_back(index);
      else
        descriptorCellsComplete = false;
    }
  const bool celled = lists >= kCellsFrom && descriptorCellsComplete;
  double column = 0;
  double row = 0;
  const bool numbered = CellOf(at, side, column, row);
  std::size_t found = lists;
  if (celled && numbered) {
    for (const double dc : {-1.0, 0.0, 1.0})
      for (const double dr : {-1.0, 0.0, 1.0}) {
        const auto cell = descriptorCells.find(CellKey(column + dc, row + dr));
        if (cell == descriptorCells.end()) continue;
        for (const std::size_t index : cell->second)
          if (index < found && near(index)) found = index;
      }
  } else {
    for (std::size_t index = 0; index < lists && found == lists; ++index)
      if (near(index)) found = index;
  }
  if (found < lists) return listOfVdescriptors[found].get();
  listOfVdescriptors.push_back(std::make_unique<DescriptorList>());
  // The two descriptors of each of the two vertices that mostly meet at a crossing.
  listOfVdescriptors.back()->reserve(4);
  if (celled) {
    if (numbered)
      descriptorCells[CellKey(column, row)].push_back(lists);
    else
      descriptorCellsComplete = false;
  }
  return listOfVdescriptors.back().get();
}

void TGIS_Topology::MakeDescriptors(T_Contour& _c) {
  std::size_t crossings = 0;
  for (int p = 0; p < _c.PartsCount(); ++p)
    for (const auto& vertex : _c.GetPart(p)->VerticesList) crossings += vertex->IsCrossVertex;
  vdescriptors.reserve(vdescriptors.size() + 2 * crossings);
  for (int p = 0; p < _c.PartsCount(); ++p)
    for (const auto& vertex : _c.GetPart(p)->VerticesList) {
      T_Vertex* v = vertex;
      if (!v->IsCrossVertex) continue;
      DescriptorList* list = FindDescriptorList(v);
      v->DescriptorsList = list;
      for (const T_DescriptorType type : {gdtPrevious, gdtNext}) {
        auto descriptor = std::make_unique<T_CrossVertexDescriptor>();
        descriptor->DescriptorType = type;
        descriptor->CorrespondingVertex = v;
        (type == gdtPrevious ? v->PrevDescriptor : v->NextDescriptor) = descriptor.get();
        list->push_back(descriptor.get());
        vdescriptors.push_back(std::move(descriptor));
      }
    }
}

void TGIS_Topology::SetEdgeAngles(DescriptorList& _list) {
  for (T_CrossVertexDescriptor* descriptor : _list) {
    const T_Vertex* q = descriptor->CorrespondingVertex;
    const T_Vertex* r = descriptor->DescriptorType == gdtPrevious ? q->PrevVertex : q->NextVertex;
    descriptor->EdgeAngle = EdgeAngle(q->WorkPoint2, r->WorkPoint2);
  }
}

bool TGIS_Topology::NextEdgeAtCrossing(T_Vertex*& _v, int& _dir) const {
  const DescriptorList* list = _v->DescriptorsList;
  if (!list || list->empty()) return false;
  const T_CrossVertexDescriptor* incoming = _dir == 0 ? _v->PrevDescriptor : _v->NextDescriptor;
  const auto at = std::find(list->begin(), list->end(), incoming);
  const std::size_t count = list->size();
  const std::size_t start = at == list->end() ? count - 1 : static_cast<std::size_t>(at - list->begin());
  // Turning counter-clockwise from the way back keeps the region being traced on the right.
  for (std::size_t step = 1; step <= count; ++step) {
    const T_CrossVertexDescriptor* d = (*list)[(start + step) % count];
    T_Vertex* s = d->CorrespondingVertex;
    const int offered = d->DescriptorType == gdtNext ? 0 : 1;
    const T_Edge* edge = offered == 0 ? s->NextEdge : s->PrevEdge;
    if (!edge || edge->Marked) continue;
    int dir = -1;
    if (!IsEdgeTaken(edge, dir) || dir != offered) continue;
    _v = s;
    _dir = offered;
    return true;
  }
  return false;
}

void TGIS_Topology::TracePart(T_Vertex* _v, int _dir, T_ContourPart& _part) {
  _part.Extent = GisExtentUnion(GisMakeEmptyExtent(),
                                {_v->WorkPoint2.X, _v->WorkPoint2.Y, _v->WorkPoint2.X,
                                 _v->WorkPoint2.Y});
  double area = 0;
  TGIS_Point origin;
  const DescriptorList* startList = _v->IsCrossVertex ? _v->DescriptorsList : nullptr;
  // A walk takes each edge once at most: a small overlay's ring gets its room at once.
  constexpr std::size_t kWalkRoom = 64;
  _part.VerticesList.reserve(std::min(listOfEdges.size() + 2, kWalkRoom));
  while (true) {
    auto copy = std::make_unique<T_Vertex>();
    copy->WorkPoint2 = _v->WorkPoint2;
    copy->WorkPoint3 = _v->WorkPoint3;
    copy->NativePoint2 = _v->NativePoint2;
    copy->NativePoint3 = _v->NativePoint3;
    if (_part.Count() == 0) {
      origin = copy->NativePoint2;
    } else {
      const TGIS_Point& p = copy->NativePoint2;
      _part.Extent = GisExtentUnion(_part.Extent, {p.X, p.Y, p.X, p.Y});
      area +=
          foundation::OrientationDeterminant(origin, _part.VerticesList.back()->NativePoint2, p);
    }
    T_Vertex* added = copy.get();
    _part.AppendVertex(std::move(copy), false);
    T_Edge* edge = _dir == 0 ? _v->NextEdge : _v->PrevEdge;
    const T_Vertex* from = _v;
    _v = _dir == 0 ? _v->NextVertex : _v->PrevVertex;
    if (!edge || edge->Marked) break;
    edge->Marked = true;
    TakeParentSegment(added, _dir == 0 ? from : _v, _dir == 1);
    if (IsShared(edge->Site) && edge->CommonEdge) edge->CommonEdge->Marked = true;
    // Back at the crossing it started from, the ring closes there: going on through another
    // edge would make it touch itself.
    if (_v->IsCrossVertex && startList && _v->DescriptorsList == startList) break;
    if (_v->IsCrossVertex && !NextEdgeAtCrossing(_v, _dir)) {
      // A walk cut short at a crossing away from its start keeps the crossing as its last
      // vertex; back at the start, the ring closes by itself.
      if (GisPointDistance(_v->WorkPoint2, _part.First()->WorkPoint2) >= gridStep09) {
        auto last = std::make_unique<T_Vertex>();
        last->WorkPoint2 = _v->WorkPoint2;
        last->WorkPoint3 = _v->WorkPoint3;
        last->NativePoint2 = _v->NativePoint2;
        last->NativePoint3 = _v->NativePoint3;
        const TGIS_Point& p = last->NativePoint2;
        _part.Extent = GisExtentUnion(_part.Extent, {p.X, p.Y, p.X, p.Y});
        area +=
            foundation::OrientationDeterminant(origin, _part.VerticesList.back()->NativePoint2, p);
        _part.AppendVertex(std::move(last), false);
      }
      break;
    }
  }
  if (_part.Count() > 1 && GisPointsEqual(_part.VerticesList.back()->NativePoint2, origin))
    _part.VerticesList.pop_back();
  else if (_part.Count() > 1)
    area +=
        foundation::OrientationDeterminant(origin, _part.VerticesList.back()->NativePoint2, origin);
  _part.Relink(true);
  _part.SignedArea2 = area;
}

void TGIS_Topology::FreeOverlayLists() {
  listOfVdescriptors.clear();
  descriptorCells.clear();
  descriptorCellsComplete = true;
  vdescriptors.clear();
  listOfEdges.clear();
}

std::unique_ptr<T_Contour> TGIS_Topology::CombineContours(T_Contour& _c1, T_Contour& _c2,
                                                          TGIS_TopologyCombineType _op) {
  LentOperands lent(*this, _c1, _c2);
  FreeOverlayLists();
  CutRingsWhereOwnCornersTouch(_c1, gridStep09);
  CutRingsWhereOwnCornersTouch(_c2, gridStep09);
  FindCrossings();
  // The rings stay as they are until the edges are classified. The first operand's edges ask
  // only the second and the second's only the first: each operand's bands go as soon as they
  // have served, and the next ones take over their memory.
  _c1.BandEdges();
  _c2.BandEdges();
  if (!doBreak) BuildEdges(_c1, _c2);
  _c2.DropEdgeBands();
  if (!doBreak) BuildEdges(_c2, _c1);
  _c1.DropEdgeBands();
  if (doBreak) {
    FreeOverlayLists();
    return nullptr;
  }
  auto result = std::make_unique<T_Contour>();
  combineType = _op;
  MakeDescriptors(_c1);
  MakeDescriptors(_c2);
  for (const auto& list : listOfVdescriptors) {
    SetEdgeAngles(*list);
    geometry::StableSortShort(list->begin(), list->end(), CompareDescriptorAngles);
  }
  auto part = std::make_unique<T_ContourPart>();
  for (std::size_t e = 0; e < listOfEdges.size(); ++e) {
    T_Edge* edge = listOfEdges[e].get();
    int dir = 0;
    if (edge->Marked || !IsEdgeTaken(edge, dir)) continue;
    TracePart(dir == 0 ? edge->PrevVertex : edge->NextVertex, dir, *part);
    if (part->Count() < 3) {
      part->Clear();
      continue;
    }
    part->SetOwner(result.get());
    result->AddPart(std::move(part));
    part = std::make_unique<T_ContourPart>();
  }
  FreeOverlayLists();
  // The operands keep no links into the freed lists.
  for (T_Contour* c : {&_c1, &_c2})
    for (int p = 0; p < c->PartsCount(); ++p)
      for (const auto& vertex : c->GetPart(p)->VerticesList) {
        vertex->DescriptorsList = nullptr;
        vertex->PrevDescriptor = vertex->NextDescriptor = nullptr;
        vertex->PrevEdge = vertex->NextEdge = nullptr;
      }
  if (result->PartsCount() == 0) return nullptr;
  result->isClosed = true;
  result->hasZ = _c1.hasZ || _c2.hasZ;
  result->hasM = _c1.hasM || _c2.hasM;
  result->gridStep = _c1.gridStep;
  result->gridStep005 = _c1.gridStep005;
  result->RecomputeExtent();
  result->SplitAtRepeatedVertices();
  // A ring about as thin as the tolerance is a collapsed edge: its doubled area at most the
  // tolerance times its box's half perimeter, which for a sliver a unit long is a doubled area
  // at most the tolerance. Held against the tolerance alone (an area against a length), shapes a
  // millionth of a unit across lost real rings; held against twice as much, a real hole went (a
  // triangle whose apex stood 1.8 tolerances off its base, none of its corners within the
  // engine's reach of another). Judged once the rings are cut where they touch themselves: a
  // trace through two pieces that touch at a point, one an outer ring and one a hole of equal
  // area, has no area as a whole.
  for (int k = result->PartsCount() - 1; k >= 0; --k)
    if (result->GetPart(k)->IsThinnerThan(Tolerance())) result->RemovePart(k);
  if (result->PartsCount() == 0) return nullptr;
  result->SortParts(ComparePartAreas);
  if (checkCombine) result->SplitSelfCrossings();
  if (result->repairAborted) SpendBudget();
  return result->PartsCount() > 0 ? std::move(result) : nullptr;
}
