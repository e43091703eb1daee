/*
 * Runs numbered cursors over the shapes held by a vector layer, each with its own search extent,
 * compiled query, relation shape and position. A cursor is opened first, then a search converts
 * the caller's extent to layer coordinates and filters shapes by deleted state, box, query and
 * relation. CursorFirst and CursorNext scan FItems in order, while CursorFindFirst and
 * CursorFindNext may take candidates from the R-tree instead and return the shape directly. Long
 * searches ask the viewer at intervals whether to stop. Candidate lists are a separate per-cursor
 * store of shape pointers.
 */
#include <algorithm>
#include <cmath>

#include "crs/coordinate_system.h"
#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "shapes/shape.h"
#include "vector/layer_vector.h"
#include "vector/rtree.h"
#include "vector/scoped_query.h"
#include "viewer/viewer.h"

namespace {

// Searches ask the viewer whether to stop once per this many steps.
constexpr std::int32_t kStepsPerInterruptCheck = 1000;

double Diagonal(const TGIS_Extent& _e) {
  return std::hypot(_e.XMax - _e.XMin, _e.YMax - _e.YMin);
}

}  // namespace

// Turns a cursor number into its state and throws for a number that is out of range or not open,
// so callers can use the result without further checks.
TGIS_LayerVectorCursor& TGIS_LayerVector::Cursor(std::int32_t _cursor) {
  if (_cursor < 0 || _cursor >= CursorCount() ||
      !cursorState[static_cast<std::size_t>(_cursor)].curInUse)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_BAD_CALL), "cursor " + std::to_string(_cursor),
                         0);
  return cursorState[static_cast<std::size_t>(_cursor)];
}

const TGIS_LayerVectorCursor& TGIS_LayerVector::CursorState(std::int32_t _cursor) const {
  return const_cast<TGIS_LayerVector*>(this)->Cursor(_cursor);
}

// Hands out the lowest free number from 1 upwards; 0 is given only when the table is empty. With
// 0, 1 and 2 open the next is 3; if 1 is then closed, 1 is reused.
std::int32_t TGIS_LayerVector::CursorOpen() {
  std::size_t number = 1;
  while (number < cursorState.size() && cursorState[number].curInUse) ++number;
  if (cursorState.empty()) number = 0;
  if (number >= cursorState.size()) cursorState.resize(number + 1);
  TGIS_LayerVectorCursor& state = cursorState[number];
  // A reused slot must not show the previous search, and CursorClose released its query object,
  // which CursorFirstInMemory uses without a null check.
  state = TGIS_LayerVectorCursor();
  state.curInUse = true;
  state.curSqlQuery = std::make_unique<vector::ScopedQuery>();
  const auto cursor = static_cast<std::int32_t>(number);
  if (OnCursorOpen) OnCursorOpen(this, cursor);
  return cursor;
}

// An out-of-range number is ignored here, where Cursor would throw.
void TGIS_LayerVector::CursorClose(std::int32_t _cursor) {
  if (_cursor < 0 || _cursor >= CursorCount()) return;
  TGIS_LayerVectorCursor& state = cursorState[static_cast<std::size_t>(_cursor)];
  // The slot is emptied before the trimming loop, which may destroy it, so state must not be used
  // after that. Only closed slots at the end are dropped: with 0, 1 and 2 open, closing 1 keeps
  // three slots, and closing 2 then leaves one.
  state.curInUse = false;
  state.curCandidates.clear();
  state.curSqlQuery.reset();
  state.curShape = nullptr;
  state.curRelShape = nullptr;
  while (cursorState.size() > 1 && !cursorState.back().curInUse) cursorState.pop_back();
  // Shapes stamped by CursorFetch go back to cursor 0, because CursorOpen may give this number to
  // an unrelated search.
  if (_cursor > 0)
    for (auto& item : FItems)
      if (item->CursorNumber() == _cursor) item->SetCursorNumber(0);
  if (OnCursorClose) OnCursorClose(this, _cursor);
}

// Sets up a search and stops on the first item that reports IsNewShape, or past the end. The
// extent, query and relation are only stored here; CursorFirst and FindLoop apply them.
void TGIS_LayerVector::CursorFirstInMemory(std::int32_t _cursor, bool _viewerCS,
                                           const TGIS_Extent& _extent, const std::string& _query,
                                           TGIS_Shape* _shape, const std::string& _de9im,
                                           bool _skipDeleted) {
  TGIS_LayerVectorCursor& state = Cursor(_cursor);
  state.curProgress = 0;
  // Join positions are kept per cursor, but rJoin.Primary and bindOffset belong to the layer, so
  // starting a search on one cursor resets them for the others too.
  rJoin.Positions[_cursor] = {};
  rJoin.Primary = -1;
  bindOffset = -1;

  TGIS_Extent extent = _extent;
  if (GisIsMaxExtent(_extent) && Viewer() && _viewerCS && CS() && CS()->EPSG() != 0)
    extent = ProjectedExtent();
  // The scope is applied before any conversion, so FScopeExtent is taken to be in the same
  // coordinates as the caller's extent.
  if (!GisIsEmptyExtent(FScopeExtent)) extent = GisExtentIntersection(extent, FScopeExtent);
  state.curRawExtent = extent;

  double widening = 0;
  if (extent.XMax < extent.XMin && extent.YMax < extent.YMin) {
    extent = GisMakeEmptyExtent();
  } else if (Viewer() && _viewerCS) {
    // The order matters: the view's rotation is undone first, then the viewer's coordinate system
    // is converted to the layer's, and the layer's own transform comes last.
    extent = Viewer()->UnrotatedExtent(extent);
    if (CS() && Viewer()->CS()) extent = CS()->ExtentFromCS(Viewer()->CS(), extent);
    extent = TransformExtent(extent, false);
    if (CS() && CS()->Error() != 0) {
      state.curShape = nullptr;
      return;
    }
    // The margin absorbs rounding from the conversion. An extent 1000 wide and 500 high grows by
    // 0.001 on each side; one of zero size at 500000, 200000 takes its margin from the coordinates
    // instead, 0.5.
    widening = std::max(std::fabs(extent.XMax - extent.XMin), std::fabs(extent.YMax - extent.YMin)) /
               1e6;
    if (widening == 0)
      widening = std::max(std::fabs(extent.XMax), std::fabs(extent.YMax)) / 1e6;
  } else {
    // Without conversion a far smaller margin is enough: 1000 wide gives 0.0000001, and a
    // zero-size extent still gets 1e-10.
    widening = std::max(std::fabs(extent.XMax - extent.XMin), std::fabs(extent.YMax - extent.YMin)) /
               1e10;
    if (widening == 0) widening = 1e-10;
  }
  state.curExtent = {extent.XMin - widening, extent.YMin - widening, extent.XMax + widening,
                     extent.YMax + widening};

  // The Scope and the caller's query stay two compiled queries, both required: joining their
  // texts would let a caller's unbalanced parentheses reach into the Scope.
  state.curQuery = _query;
  state.curSqlQuery->Prepare(FScope, _query);
  state.curRelShape = _shape;
  state.curDE9IM = _de9im;
  state.curSkipDeleted = _skipDeleted;

  state.curPos = -1;
  state.curShape = nullptr;
  for (;;) {
    ++state.curPos;
    if (state.curPos >= static_cast<std::int32_t>(FItems.size())) {
      state.curShape = nullptr;
      break;
    }
    state.curShape = FItems[static_cast<std::size_t>(state.curPos)].get();
    if (state.curShape->IsNewShape()) break;
  }
  if (OnCursorBeforeFetch) OnCursorBeforeFetch(this, _cursor);
}

// Moves by one item with no filtering. Past the end the position may keep growing, which is why
// CursorEofInMemory compares with >=.
void TGIS_LayerVector::CursorNextInMemory(std::int32_t _cursor) {
  TGIS_LayerVectorCursor& state = Cursor(_cursor);
  ++state.curPos;
  state.curShape = state.curPos < static_cast<std::int32_t>(FItems.size())
                       ? FItems[static_cast<std::size_t>(state.curPos)].get()
                       : nullptr;
}

bool TGIS_LayerVector::CursorEofInMemory(std::int32_t _cursor) {
  const TGIS_LayerVectorCursor& state = Cursor(_cursor);
  return FItems.empty() || state.curPos >= static_cast<std::int32_t>(FItems.size());
}

TGIS_Shape* TGIS_LayerVector::CursorShapeInMemory(std::int32_t _cursor) {
  const TGIS_LayerVectorCursor& state = Cursor(_cursor);
  // The stored shape comes first because an index search in FindLoop sets curShape without moving
  // curPos.
  if (state.curShape) return state.curShape;
  if (state.curPos >= 0 && state.curPos < static_cast<std::int32_t>(FItems.size()))
    return FItems[static_cast<std::size_t>(state.curPos)].get();
  return nullptr;
}

// An empty query or a missing relation shape accepts everything. Otherwise both must hold, and the
// relation is computed only for shapes the query let through.
bool TGIS_LayerVector::CursorQueryAndRelation(TGIS_Shape* _shape, std::int32_t _cursor) {
  TGIS_LayerVectorCursor& state = Cursor(_cursor);
  if (!state.curSqlQuery->IsEmpty()) {
    const bool matches = state.curSqlQuery->Matches(
        [this](const std::string& _name, std::int32_t _c) { return BindField(_name, _c); },
        [this](const TGIS_BaseObject* _obj, std::int32_t _index, std::int32_t _c) {
          return GetBoundField(const_cast<TGIS_Shape*>(static_cast<const TGIS_Shape*>(_obj)),
                               _index, _c);
        },
        _shape, _cursor);
    if (!matches) return false;
  }
  // The relation goes through the geometry engine; without it installed the shape raises rather
  // than let every shape through.
  if (state.curRelShape && !state.curRelShape->Relate(_shape, state.curDE9IM))
    return false;
  return true;
}

void TGIS_LayerVector::CursorFirst(std::int32_t _cursor, bool _viewerCS,
                                   const TGIS_Extent& _extent, const std::string& _query,
                                   TGIS_Shape* _shape, const std::string& _de9im,
                                   bool _skipDeleted) {
  CursorFirstInMemory(_cursor, _viewerCS, _extent, _query, _shape, _de9im, _skipDeleted);
  TGIS_LayerVectorCursor& state = Cursor(_cursor);
  // The setup may have stopped on a later item, so the scan goes back to before item 0 and tests
  // them all.
  state.curPos = -1;
  state.curShape = nullptr;
  for (;;) {
    CursorNextInMemory(_cursor);
    if (CursorEofInMemory(_cursor)) {
      state.curShape = nullptr;
      return;
    }
    TGIS_Shape* shape = CursorShapeInMemory(_cursor);
    if (state.curSkipDeleted && shape->IsDeleted()) continue;
    if (CursorExtentTest(shape, state.curExtent) && CursorQueryAndRelation(shape, _cursor)) return;
  }
}

void TGIS_LayerVector::CursorNext(std::int32_t _cursor) {
  TGIS_LayerVectorCursor& state = Cursor(_cursor);
  // Counting from 1 puts the first question to the viewer at step 1000 instead of before any work.
  for (std::int32_t steps = 1;; ++steps) {
    if (steps % kStepsPerInterruptCheck == 0 && HourglassShake()) {
      // An interrupted scan is moved past the end, so CursorEof reports true and the caller's loop
      // finishes normally.
      state.curPos = static_cast<std::int32_t>(FItems.size());
      state.curShape = nullptr;
      return;
    }
    CursorNextInMemory(_cursor);
    if (CursorEof(_cursor)) return;
    TGIS_Shape* shape = CursorFetch(_cursor);
    if (state.curSkipDeleted && shape->IsDeleted()) continue;
    if (CursorMatches(shape, _cursor)) return;
  }
}

bool TGIS_LayerVector::CursorEof(std::int32_t _cursor) { return CursorEofInMemory(_cursor); }

TGIS_Shape* TGIS_LayerVector::CursorShape(std::int32_t _cursor) {
  return CursorShapeInMemory(_cursor);
}

TGIS_Shape* TGIS_LayerVector::CursorFetch(std::int32_t _cursor) {
  TGIS_Shape* shape = CursorShape(_cursor);
  if (shape) shape->SetCursorNumber(_cursor);
  return shape;
}

// The box test runs first, so the query and relation are evaluated only for shapes near the search
// extent.
bool TGIS_LayerVector::CursorMatches(TGIS_Shape* _shape, std::int32_t _cursor) {
  if (!_shape) return false;
  if (!CursorExtentTest(_shape, Cursor(_cursor).curExtent)) return false;
  return CursorQueryAndRelation(_shape, _cursor);
}

bool TGIS_LayerVector::CursorExtentTest(TGIS_Shape* _shape, const TGIS_Extent& _extent) {
  if (!_shape || _shape->IsEmpty()) return false;
  TGIS_Extent box = _shape->Extent();
  const TGIS_Viewer* viewer = Viewer();
  const bool painting = viewer && viewer->InPaint();
  // In these paints a shape up to half the extent's size outside still passes. For an extent 100
  // wide, a box from 10 to 20 becomes -40 to 70, and the size test below uses that grown box.
  if (painting && (!viewer->FullPaint() || viewer->DrawMode() == gisDrawTop)) {
    const double dx = std::fabs(_extent.XMax - _extent.XMin) / 2;
    const double dy = std::fabs(_extent.YMax - _extent.YMin) / 2;
    box = {box.XMin - dx, box.YMin - dy, box.XMax + dx, box.YMax + dy};
  }
  if (_extent.XMin > _extent.XMax || _extent.YMin > _extent.YMax) return false;
  if (!GisExtentsOverlap(_extent, box)) return false;
  // While painting, shapes too small on screen are left out; selected shapes, points and a smart
  // size of 0 are exempt.
  if (painting && !_shape->IsSelected()) {
    const int smartSize = _shape->SmartSize();
    if (smartSize != 0) {
      if (_shape->ShapeType() == gisShapeTypeMultiPoint) {
        const TGIS_Extent projected = _shape->ProjectedExtent();
        if (GisExtentArea(projected) == 0) return true;
      }
      if (_shape->ShapeType() == gisShapeTypePoint) return true;
      // Width plus height is scaled to pixels. A 30 by 10 box at zoom 0.5 and factor 1 gives 20,
      // so a smart size of 20 pixels drops the shape and 19 keeps it.
      const double onScreen = ((box.XMax - box.XMin) + (box.YMax - box.YMin)) * viewer->Zoom() *
                              findSmartSizeFactor;
      if (viewer->TwipsToPixels(smartSize) >= onScreen) return false;
    }
  }
  return true;
}

// False means the search should stop. The count lives in the cursor, so it carries on across
// successive CursorFindNext calls.
bool TGIS_LayerVector::CountSearchStep(TGIS_LayerVectorCursor& _state) {
  ++_state.curProgress;
  return !(_state.curProgress % kStepsPerInterruptCheck == 0 && HourglassShake());
}

// With the index, the loop runs until a candidate passes every filter. Without it, CursorFirst or
// CursorNext do the filtering and one round is enough. The search arguments matter only for a
// first scan, so CursorFindNext can pass empty ones.
TGIS_Shape* TGIS_LayerVector::FindLoop(std::int32_t _cursor, bool _first, bool _viewerCS,
                                       const TGIS_Extent& _extent, const std::string& _query,
                                       TGIS_Shape* _shape, const std::string& _de9im,
                                       bool _skipDeleted) {
  bool first = _first;
  for (;;) {
    if (!CountSearchStep(Cursor(_cursor))) return nullptr;
    TGIS_LayerVectorCursor& state = Cursor(_cursor);
    if (state.curFindMode) {
      const std::int32_t uid = first ? FRTreeFile->FindFirst(_cursor, state.curExtent, -1)
                                     : FRTreeFile->FindNext(_cursor);
      first = false;
      if (uid < 0) {
        Cursor(_cursor).curShape = nullptr;
        return nullptr;
      }
      TGIS_Shape* shape = GetShape(uid, _cursor);
      if (!shape) continue;
      if (Cursor(_cursor).curSkipDeleted && shape->IsDeleted()) continue;
      // The index selects by extent alone, so the query and relation still have to be checked.
      if (!CursorMatches(shape, _cursor)) continue;
      Cursor(_cursor).curShape = shape;
      return shape;
    }
    if (first)
      CursorFirst(_cursor, _viewerCS, _extent, _query, _shape, _de9im, _skipDeleted);
    else
      CursorNext(_cursor);
    first = false;
    if (CursorEof(_cursor)) return nullptr;
    return CursorFetch(_cursor);
  }
}

TGIS_Shape* TGIS_LayerVector::CursorFindFirst(std::int32_t _cursor, bool _viewerCS,
                                              const TGIS_Extent& _extent,
                                              const std::string& _query, TGIS_Shape* _shape,
                                              const std::string& _de9im, bool _skipDeleted) {
  CursorFirstInMemory(_cursor, _viewerCS, _extent, _query, _shape, _de9im, _skipDeleted);
  TGIS_LayerVectorCursor& state = Cursor(_cursor);

  // The factor is shared by the layer's cursors and must not survive from an earlier search.
  findSmartSizeFactor = 1;
  const bool emptyExtent = GisIsEmptyExtent(_extent);
  if (_viewerCS && Viewer() && !emptyExtent) {
    const bool differentSystems = CS() && Viewer()->CS() && CS()->EPSG() != 0 &&
                                  Viewer()->CS()->EPSG() != 0 &&
                                  CS()->EPSG() != Viewer()->CS()->EPSG();
    if (differentSystems || Transform()) {
      const TGIS_Extent e = GisIsMaxExtent(_extent) ? ProjectedExtent() : _extent;
      const double inner = Diagonal(state.curExtent);
      // Converts layer lengths to viewer lengths for the size test: a view diagonal of 5000 over a
      // layer diagonal of 0.05 gives 100000. Squaring also catches values so tiny that their
      // square underflows to zero.
      findSmartSizeFactor = Diagonal(e) / (inner * inner == 0 ? 1 : inner);
    }
  }

  // The index is used only for searches under an eighth of the layer's area: for a layer of 800, a
  // search of 99 uses it and one of 100 scans.
  state.curFindMode = !GisIsMaxExtent(_extent) && !emptyExtent && FRTreeFile &&
                      GisExtentArea(_extent) < GisExtentArea(Extent()) / 8;
  return FindLoop(_cursor, true, _viewerCS, _extent, _query, _shape, _de9im, _skipDeleted);
}

TGIS_Shape* TGIS_LayerVector::CursorFindNext(std::int32_t _cursor) {
  // A search begun on the index cannot continue once the index is gone, so it ends here rather
  // than use a null FRTreeFile.
  if (Cursor(_cursor).curFindMode && !FRTreeFile) return nullptr;
  return FindLoop(_cursor, false, false, {}, {}, nullptr, {}, true);
}

// ---- Candidate lists ---------------------------------------------------------------------------

void TGIS_LayerVector::CursorLoadCandidates(std::int32_t _cursor) {
  TGIS_LayerVectorCursor& state = Cursor(_cursor);
  state.curCandidates.clear();
  // The list borrows pointers to shapes owned by FItems and keeps their order, which must be
  // ascending by Uid for CursorRemoveCandidate to work.
  for (auto& item : FItems) state.curCandidates.push_back(item.get());
}

void TGIS_LayerVector::CursorRemoveCandidate(std::int32_t _cursor, const TGIS_Shape* _shape) {
  if (!_shape) return;
  std::vector<TGIS_Shape*>& list = Cursor(_cursor).curCandidates;
  const auto place = std::lower_bound(list.begin(), list.end(), _shape->Uid(),
                                      [](const TGIS_Shape* _s, int _uid) { return _s->Uid() < _uid; });
  // The binary search lands on the first Uid not below the wanted one, so equality is checked: in
  // 3, 7, 9, removing 5 lands on 7 and erases nothing.
  if (place != list.end() && (*place)->Uid() == _shape->Uid()) list.erase(place);
}

// Takes from the front, so the remaining candidates stay in order for later removals; null means
// the list is used up.
TGIS_Shape* TGIS_LayerVector::CursorTakeCandidate(std::int32_t _cursor) {
  std::vector<TGIS_Shape*>& list = Cursor(_cursor).curCandidates;
  if (list.empty()) return nullptr;
  TGIS_Shape* shape = list.front();
  list.erase(list.begin());
  return shape;
}
