/*
 * Keeps a contour's vertices in two forms at once: a list with a movable gap, which owns them and
 * gives them their index, and the neighbour pointers that walks follow. Inserting or removing a
 * vertex through a part mends both, while reordering the bare list leaves the pointers to be
 * relinked afterwards. Over the list lies an index of segment runs with boxes, built on request
 * and adjusted by a separate call after an insertion. Native coordinates feed the area, extent and
 * spacing tests; work coordinates feed the run boxes and the recorded parent segments. Vertices of
 * different contours at one place are joined through CommonVertex, from which shared edges are
 * recognised.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/orientation.h"
#include "geometry/contour.h"

namespace {

TGIS_Extent Widened(const TGIS_Extent& _box, double _by) {
  return {_box.XMin - _by, _box.YMin - _by, _box.XMax + _by, _box.YMax + _by};
}

void Grow(TGIS_Extent& _box, const TGIS_Point& _ptg) {
  // An empty box takes the point as its whole extent, so its placeholder bounds do not enter the
  // comparisons below.
  if (GisIsEmptyExtent(_box)) {
    _box = {_ptg.X, _ptg.Y, _ptg.X, _ptg.Y};
    return;
  }
  _box.XMin = std::min(_box.XMin, _ptg.X);
  _box.YMin = std::min(_box.YMin, _ptg.Y);
  _box.XMax = std::max(_box.XMax, _ptg.X);
  _box.YMax = std::max(_box.YMax, _ptg.Y);
}

// Widens the box to hold another (degenerate boxes included).
void Cover(TGIS_Extent& _box, const TGIS_Extent& _other) {
  _box.XMin = std::min(_box.XMin, _other.XMin);
  _box.YMin = std::min(_box.YMin, _other.YMin);
  _box.XMax = std::max(_box.XMax, _other.XMax);
  _box.YMax = std::max(_box.YMax, _other.YMax);
}

}  // namespace

// Vertices.

std::unique_ptr<T_Vertex> T_Vertex::At(const TGIS_Point3D& _ptg, T_Contour* _owner) {
  auto vertex = std::make_unique<T_Vertex>();
  vertex->NativePoint3 = _ptg;
  vertex->WorkPoint3 = _ptg;
  vertex->NativePoint2 = {_ptg.X, _ptg.Y};
  vertex->WorkPoint2 = vertex->NativePoint2;
  vertex->Owner = _owner;
  // A neighbour pointer to the vertex itself means there is no edge on that side; walks stop
  // there.
  vertex->PrevVertex = vertex.get();
  vertex->NextVertex = vertex.get();
  return vertex;
}

// Z and M are interpolated by the share of the planar distance covered. From (0,0) with Z 10 to
// (10,0) with Z 20, the point (4,0) gives t = sqrt(16/100) = 0.4 and Z 14. A segment of no length
// yields the start's values.
TGIS_Point3D MeasuresAlong(const TGIS_Point3D& _from, const TGIS_Point3D& _to,
                           const TGIS_Point& _ptg) {
  const double dx = _to.X - _from.X;
  const double dy = _to.Y - _from.Y;
  const double length2 = dx * dx + dy * dy;
  const double along2 = (_ptg.X - _from.X) * (_ptg.X - _from.X) +
                        (_ptg.Y - _from.Y) * (_ptg.Y - _from.Y);
  // (a point past the end, rounded off the segment, takes the end's values)
  const double t = length2 > 0 ? std::min(std::sqrt(along2 / length2), 1.0) : 0.0;
  // Equal ends return their value untouched; for two equal infinities the subtraction would make
  // NaN.
  const auto at = [t](double _a, double _b) { return _a == _b ? _a : _a + (_b - _a) * t; };
  return {_ptg.X, _ptg.Y, at(_from.Z, _to.Z), at(_from.M, _to.M)};
}

TGIS_Point3D MeasuresAlong(const T_Vertex* _from, const T_Vertex* _to, const TGIS_Point& _ptg) {
  return MeasuresAlong(_from->NativePoint3, _to->NativePoint3, _ptg);
}

// CommonVertex links the joined vertices in a circle that must lead back to this one, or the walk
// would not end. A vertex does not count as spliced to itself.
bool T_Vertex::are_spliced(const T_Vertex* _v) const {
  if (!CommonVertex || !_v || !_v->CommonVertex) return false;
  for (const T_Vertex* member = CommonVertex; member != this; member = member->CommonVertex)
    if (member == _v) return true;
  return false;
}

// Finds another contour's vertex joined to this one whose next vertex is joined to this one's
// next: both edges run between the same two places in the same direction.
T_Vertex* T_Vertex::find_sharedSD_vertex() const {
  if (!CommonVertex || IsChainEnd()) return nullptr;
  for (T_Vertex* m = CommonVertex; m != this; m = m->CommonVertex)
    if (m->Owner != Owner && !m->IsChainEnd() && m->NextVertex->are_spliced(NextVertex)) return m;
  return nullptr;
}

// The counterpart for edges running in opposite directions: here the other vertex's previous one
// must be joined to this one's next.
T_Vertex* T_Vertex::find_sharedCD_vertex() const {
  if (!CommonVertex || IsChainEnd()) return nullptr;
  for (T_Vertex* m = CommonVertex; m != this; m = m->CommonVertex)
    if (m->Owner != Owner && !m->IsChainStart() && m->PrevVertex->are_spliced(NextVertex)) return m;
  return nullptr;
}

// `_n` must be this vertex's NextVertex, since the finders look there. The site goes onto both
// ends of both contours' edges, so DefineEdgesSite finds the other contour's edge already decided
// when it gets there.
bool T_Vertex::mark_shared_edge(T_Vertex* _n) {
  if (!IsCrossVertex || !_n->IsCrossVertex) return false;
  if (T_Vertex* m = find_sharedSD_vertex()) {
    NextEdgeSite = _n->PrevEdgeSite = gesSharedSD;
    m->NextEdgeSite = m->NextVertex->PrevEdgeSite = gesSharedSD;
    return true;
  }
  if (T_Vertex* m = find_sharedCD_vertex()) {
    NextEdgeSite = _n->PrevEdgeSite = gesSharedCD;
    m->PrevEdgeSite = m->PrevVertex->NextEdgeSite = gesSharedCD;
    return true;
  }
  return false;
}

// Vertex lists.

void T_VertexList::MoveGap(std::size_t _index) {
  // The live entries lie before gapBegin and from gapEnd on. A gap of no width holds nothing to
  // carry, so it is just placed at the index.
  if (gapBegin == gapEnd) {
    gapBegin = gapEnd = _index;
    return;
  }
  const auto at = [this](std::size_t _slot) {
    return entries.begin() + static_cast<std::ptrdiff_t>(_slot);
  };
  // With A B C _ _ D (gap 3 to 5) and index 1, B and C go to slots 3 and 4, leaving A _ _ B C D
  // and the gap 1 to 3. Copying backward keeps overlapping entries from being overwritten before
  // they are moved.
  if (_index < gapBegin) {
    const std::size_t moved = gapBegin - _index;
    std::move_backward(at(_index), at(gapBegin), at(gapEnd));
    gapBegin -= moved;
    gapEnd -= moved;
  } else if (_index > gapBegin) {
    const std::size_t moved = _index - gapBegin;
    std::move(at(gapEnd), at(gapEnd + moved), at(gapBegin));
    gapBegin += moved;
    gapEnd += moved;
  }
}

void T_VertexList::CloseGap() {
  if (gapBegin == gapEnd) return;
  // Once the gap stands behind the last live entry, cutting the vector at gapBegin loses nothing
  // but free slots.
  MoveGap(size());
  entries.resize(gapBegin);
  gapEnd = gapBegin;
}

void T_VertexList::insert(std::size_t _index, std::unique_ptr<T_Vertex> _vertex) {
  if (gapBegin == gapEnd) {
    // A new gap of a quarter of the list: the pointers after it move once for that many
    // insertions.
    const std::size_t room = std::max<std::size_t>(8, size() / 4);
    // A list of 100 gets 25 free slots, one of 20 gets the minimum of 8.
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(_index), room, nullptr);
    gapBegin = _index;
    gapEnd = _index + room;
  } else {
    MoveGap(_index);
  }
  // The pointer is released after the vector has grown, so a failed allocation leaves the vertex
  // with its unique_ptr.
  entries[gapBegin++] = _vertex.release();
}

// The erased slot is swallowed by the gap, so nearby erasures move few pointers. The neighbours'
// links are not touched here; RemoveVertex mends them first, while the vertex still exists.
void T_VertexList::erase(std::size_t _index) {
  T_Vertex* vertex = (*this)[_index];
  if (gapBegin == gapEnd) {
    gapBegin = _index;
    gapEnd = _index + 1;
  } else {
    MoveGap(_index);
    ++gapEnd;
  }
  delete vertex;
}

void T_VertexList::clear() {
  // The slots in the gap are skipped: they may hold stale copies of pointers that were moved, and
  // deleting those would free a vertex twice.
  for (std::size_t k = 0; k < gapBegin; ++k) delete entries[k];
  for (std::size_t k = gapEnd; k < entries.size(); ++k) delete entries[k];
  entries.clear();
  gapBegin = gapEnd = 0;
}

// Turns just the order of the list; PrevVertex and NextVertex keep their old direction until
// Relink is called.
void T_VertexList::reverse() {
  CloseGap();
  std::reverse(entries.begin(), entries.end());
}

// Moves the entries from `_from` up to but not including `_to` to the target's end, ownership
// included: erasing raw pointers frees nothing. Both gaps are closed first so that indexes equal
// slots.
void T_VertexList::MoveRangeTo(std::size_t _from, std::size_t _to, T_VertexList& _target) {
  CloseGap();
  _target.CloseGap();
  const auto first = entries.begin() + static_cast<std::ptrdiff_t>(_from);
  const auto last = entries.begin() + static_cast<std::ptrdiff_t>(_to);
  _target.entries.insert(_target.entries.end(), first, last);
  entries.erase(first, last);
  // The old gap position may now lie past the shortened vector: with 10 entries and the gap at 10,
  // moving 4 out leaves 6, and clear() would read beyond them.
  gapBegin = gapEnd = 0;
}

// Parts.

int T_ContourPart::IndexOf(const T_Vertex* _v) const {
  for (int i = 0; i < Count(); ++i)
    if (Vertex(i) == _v) return i;
  return -1;
}

void T_ContourPart::Clear() {
  SignedArea2 = 0;
  ParentPart = nullptr;
  VerticesList.clear();
  ClearExtents();
}

void T_ContourPart::SetOwner(T_Contour* _contour) {
  for (auto& vertex : VerticesList) vertex->Owner = _contour;
}

// With `_add`, call it after the vertex is in the list, as its position is read there. That path
// keeps the step the runs were built with and ignores `_gridstep`; otherwise the runs are built
// anew.
void T_ContourPart::SetExtents(double _gridstep, int _idx, bool _add) {
  if (_idx > 0 && _add && !SegmentRuns.empty()) {
    ShiftRunsForInsertion(_idx);
    return;
  }
  runsStep = _gridstep;
  BuildRuns();
}

void T_ContourPart::ClearExtents() { SegmentRuns.clear(); }

void T_ContourPart::BuildRuns() {
  SegmentRuns.clear();
  const int n = Count();
  for (int first = 0; first < n; first += kRunLength) {
    SegmentRun run;
    run.First = first;
    run.Last = std::min(first + kRunLength, n) - 1;
    run.Box = SegmentsBox(first, run.Last);
    SegmentRuns.push_back(run);
  }
  // Rest covers this run and those after it, widened by the step, so it has to be built from the
  // back. With three runs, the last Rest holds run 2, the middle one runs 1 and 2, the first all
  // three.
  for (std::size_t r = SegmentRuns.size(); r-- > 0;) {
    SegmentRun& run = SegmentRuns[r];
    run.Rest = Widened(run.Box, runsStep);
    if (r + 1 < SegmentRuns.size()) Cover(run.Rest, SegmentRuns[r + 1].Rest);
  }
}

// Segment i leads from vertex i to its next one, so the box also takes in the end of the last
// segment, which on a ring may be the first vertex.
TGIS_Extent T_ContourPart::SegmentsBox(int _first, int _last) const {
  const TGIS_Point& start = Vertex(_first)->WorkPoint2;
  TGIS_Extent box{start.X, start.Y, start.X, start.Y};
  for (int i = _first; i <= _last; ++i) {
    Grow(box, Vertex(i)->WorkPoint2);
    Grow(box, Vertex(i)->NextVertex->WorkPoint2);
  }
  return box;
}

void T_ContourPart::GrowRun(std::size_t _run, const TGIS_Point& _ptg) {
  Grow(SegmentRuns[_run].Box, _ptg);
  const TGIS_Extent reach = Widened({_ptg.X, _ptg.Y, _ptg.X, _ptg.Y}, runsStep);
  // The rests nest: once one holds the point, every earlier one does too.
  for (std::size_t r = _run + 1; r-- > 0;) {
    TGIS_Extent& rest = SegmentRuns[r].Rest;
    if (GisIsExtentInside(reach, rest)) break;
    Cover(rest, reach);
  }
}

void T_ContourPart::ShiftRunsForInsertion(int _index) {
  if (SegmentRuns.empty()) return;
  // The new vertex splits segment _index - 1: its run takes one segment more, the later runs
  // move up by one.
  const int run = RunOf(_index - 1);
  // With runs 0-9 and 10-19, inserting at 10 splits segment 9: the runs become 0-10 and 11-20.
  // Runs may thus outgrow kRunLength until they are rebuilt.
  SegmentRuns[static_cast<std::size_t>(run)].Last += 1;
  for (std::size_t r = static_cast<std::size_t>(run) + 1; r < SegmentRuns.size(); ++r) {
    SegmentRuns[r].First += 1;
    SegmentRuns[r].Last += 1;
  }
  GrowRun(static_cast<std::size_t>(run), Vertex(_index)->WorkPoint2);
}

// Takes the run before the first one that starts beyond the segment. With runs starting at 0 and
// 11, segment 10 gives run 0 and segment 11 gives run 1.
int T_ContourPart::RunOf(int _segment) const {
  const auto after =
      std::upper_bound(SegmentRuns.begin(), SegmentRuns.end(), _segment,
                       [](int _value, const SegmentRun& _run) { return _value < _run.First; });
  return std::max(static_cast<int>(after - SegmentRuns.begin()) - 1, 0);
}

void T_ContourPart::SetSignedArea2() {
  SignedArea2 = foundation::RingSignedArea2(static_cast<std::size_t>(Count()), [&](std::size_t _i) {
    return Vertex(static_cast<int>(_i))->NativePoint2;
  });
}

// Needs a current Extent and SignedArea2. A box of 100 by 1 has the half perimeter 101: with a
// SignedArea2 of -200, width 2 gives 202 and the part is thin, width 1 gives 101 and it is not.
bool T_ContourPart::IsThinnerThan(double _width) const {
  const double halfPerimeter = (Extent.XMax - Extent.XMin) + (Extent.YMax - Extent.YMin);
  return std::fabs(SignedArea2) <= _width * halfPerimeter;
}

// Of two close neighbours the earlier goes, and the index stays to test the one that moved up. On
// an open chain at 0, 0.5, 0.8 and 5 with step 1, 0 and 0.5 are removed and 0.8 stays. A single
// vertex left over is kept.
void T_ContourPart::CheckVreticesDist(double _gridstep) {
  int i = 0;
  while (i < Count()) {
    const T_Vertex* vertex = Vertex(i);
    const T_Vertex* next = vertex->NextVertex;
    if (next != vertex && GisPointDistance(vertex->NativePoint2, next->NativePoint2) < _gridstep)
      RemoveVertex(i);
    else
      ++i;
  }
}

void T_ContourPart::RecomputeExtent() {
  Extent = GisMakeEmptyExtent();
  for (const auto& vertex : VerticesList) Grow(Extent, vertex->NativePoint2);
}

void T_ContourPart::AppendVertex(std::unique_ptr<T_Vertex> _vertex, bool _closed) {
  T_Vertex* added = _vertex.get();
  if (VerticesList.empty()) {
    added->PrevVertex = added;
    added->NextVertex = added;
  } else {
    T_Vertex* last = VerticesList.back();
    T_Vertex* first = VerticesList.front();
    last->NextVertex = added;
    added->PrevVertex = last;
    added->NextVertex = _closed ? first : added;
    if (_closed) first->PrevVertex = added;
  }
  VerticesList.push_back(std::move(_vertex));
}

// `_index` must be at least 1, as the vertex goes in after `_index` - 1. On a ring, an index equal
// to Count() splits the closing edge. The segment runs are not updated here.
T_Vertex* T_ContourPart::InsertVertex(int _index, std::unique_ptr<T_Vertex> _vertex) {
  T_Vertex* added = _vertex.get();
  T_Vertex* before = Vertex(_index - 1);
  T_Vertex* after = before->NextVertex;
  added->PrevVertex = before;
  before->NextVertex = added;
  if (after == before) {  // the end of an open chain
    added->NextVertex = added;
  } else {
    added->NextVertex = after;
    after->PrevVertex = added;
    // The first split records the whole edge's ends and later ones copy them: cutting (0,0)-(10,0)
    // at 4 and then at 7 leaves three pieces that still name (0,0)-(10,0).
    if (!before->HasParentSegment) {
      before->HasParentSegment = true;
      before->ParentStart = before->WorkPoint2;
      before->ParentEnd = after->WorkPoint2;
    }
    added->HasParentSegment = true;
    added->ParentStart = before->ParentStart;
    added->ParentEnd = before->ParentEnd;
  }
  VerticesList.insert(static_cast<std::size_t>(_index), std::move(_vertex));
  return added;
}

void T_ContourPart::RemoveVertex(int _index) {
  T_Vertex* vertex = Vertex(_index);
  T_Vertex* prev = vertex->PrevVertex;
  T_Vertex* next = vertex->NextVertex;
  if (prev != vertex && next != vertex) {
    prev->NextVertex = next;
    next->PrevVertex = prev;
    // The edge that closes the hole keeps its parent segment if both halves came from the same
    // one; otherwise it matches neither.
    prev->HasParentSegment = prev->HasParentSegment && vertex->HasParentSegment &&
                             GisPointsEqual(prev->ParentStart, vertex->ParentStart) &&
                             GisPointsEqual(prev->ParentEnd, vertex->ParentEnd);
  } else if (prev == vertex && next != vertex) {
    next->PrevVertex = next;
  } else if (next == vertex && prev != vertex) {
    prev->NextVertex = prev;
    prev->HasParentSegment = false;
  }
  VerticesList.erase(static_cast<std::size_t>(_index));
}

// Rebuilds the links from the list order alone, as needed after vertices were appended as a chain,
// reversed or moved. With `_closed` false the two ends point to themselves.
void T_ContourPart::Relink(bool _closed) {
  if (VerticesList.empty()) return;
  T_Vertex* first = VerticesList.front();
  T_Vertex* last = VerticesList.back();
  T_Vertex* previous = nullptr;
  for (T_Vertex* vertex : VerticesList) {
    vertex->PrevVertex = previous ? previous : (_closed ? last : vertex);
    if (previous) previous->NextVertex = vertex;
    previous = vertex;
  }
  last->NextVertex = _closed ? first : last;
}

// Puts larger parts first whichever way they run, since the sign of the area is dropped.
bool ComparePartAreas(const T_ContourPart* _a, const T_ContourPart* _b) {
  return std::abs(_a->SignedArea2) > std::abs(_b->SignedArea2);
}

bool ComparePartNumbers(const T_ContourPart* _a, const T_ContourPart* _b) {
  return _a->PartNumber < _b->PartNumber;
}
