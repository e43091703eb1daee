/*
 * Moves cursors over the design, each with its own reading state. CursorFirst resets that state
 * and lets CursorNext make the first step. CursorNext takes a shape from a completed complex
 * assembly, else from the next file element, else from the in-memory shapes, until one passes the
 * cursor's conditions. A null CurrShape means the end, which is what CursorEof tests. GetShape
 * runs the same loop from a bookmark.
 */
#include <algorithm>

#include "formats/vector/dgn/layer_dgn.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

// How often a long pass asks whether the user wants it interrupted.
constexpr std::int32_t kStepsPerInterruptCheck = 1000;
constexpr std::int32_t kUidsPerBookmark = 512;

}  // namespace

TGIS_LayerDGN::CursorDgn& TGIS_LayerDGN::cursorEntry(std::int32_t _cursor) {
  const auto index = static_cast<std::size_t>(_cursor);
  if (index >= cursorDgn.size()) cursorDgn.resize(index + 1);
  if (!cursorDgn[index]) {
    auto entry = std::make_unique<CursorDgn>();
    entry->Point = std::make_unique<TGIS_ShapePoint>();
    entry->Arc = std::make_unique<TGIS_ShapeArc>();
    entry->Polygon = std::make_unique<TGIS_ShapePolygon>();
    entry->ComplexShape = std::make_unique<TGIS_ShapePolygon>();
    entry->ComplexChain = std::make_unique<TGIS_ShapeArc>();
    cursorDgn[index] = std::move(entry);
  }
  return *cursorDgn[index];
}

std::int32_t TGIS_LayerDGN::CursorOpen() {
  const std::int32_t cursor = TGIS_LayerVector::CursorOpen();
  cursorEntry(cursor);
  return cursor;
}

void TGIS_LayerDGN::CursorClose(std::int32_t _cursor) {
  // A closed cursor in the middle leaves an empty slot, because the others are found by index.
  // With 0, 1 and 2 open, closing 1 keeps the slot; closing 2 then drops both.
  if (_cursor >= 0 && static_cast<std::size_t>(_cursor) < cursorDgn.size())
    cursorDgn[static_cast<std::size_t>(_cursor)].reset();
  while (!cursorDgn.empty() && !cursorDgn.back()) cursorDgn.pop_back();
  TGIS_LayerVector::CursorClose(_cursor);
}

void TGIS_LayerDGN::restartPass(CursorDgn& _entry, std::int64_t _pos, std::int32_t _uid) {
  // Everything of the previous pass goes, the complex assembly too: a new pass never begins by
  // handing out the last pass's assembly.
  _entry.Pass = PassV7{};
  _entry.Pass.FilePos = _pos;
  _entry.Pass.ReadUid = _uid;
  _entry.Pass.Framed = _pos == 0;
  _entry.CurrShape = nullptr;
}

void TGIS_LayerDGN::CursorFirst(std::int32_t _cursor, bool _viewerCS, const TGIS_Extent& _extent,
                                const std::string& _query, TGIS_Shape* _shape,
                                const std::string& _de9im, bool _skipDeleted) {
  restartPass(cursorEntry(_cursor), 0, 0);
  CursorFirstInMemory(_cursor, _viewerCS, _extent, _query, _shape, _de9im, _skipDeleted);
  CursorNext(_cursor);
}

void TGIS_LayerDGN::CursorNext(std::int32_t _cursor) {
  CursorDgn& entry = cursorEntry(_cursor);
  PassV7& pass = entry.Pass;
  const bool skipDeleted = CursorState(_cursor).curSkipDeleted;
  for (std::int32_t step = 1;; ++step) {
    // Steps are counted per call, so a call that finds a match sooner never asks. An interrupted
    // pass looks to the caller like one that has ended.
    if (step % kStepsPerInterruptCheck == 0 && HourglassShake()) {
      entry.CurrShape = nullptr;
      return;
    }
    if (pass.ComplexUsed) {
      entry.CurrShape = GetEditedShape(complexAssembly(entry));
      pass.ComplexUsed = false;
    } else {
      entry.CurrShape = nullptr;
      // An element that gives no shape costs one step and the loop reads on. Once FileEof is set,
      // or without a version 7 file, control falls through to the in-memory shapes.
      if (dgnFile && !pass.FileEof && !readElement(entry)) continue;
    }
    if (!entry.CurrShape) {
      if (!CursorEofInMemory(_cursor)) {
        // The shape is taken before the in-memory cursor moves on, so that cursor stands one ahead
        // of CurrShape.
        entry.CurrShape = CursorShapeInMemory(_cursor);
        CursorNextInMemory(_cursor);
      }
      if (!entry.CurrShape) return;
    }
    if (skipDeleted && entry.CurrShape->IsDeleted()) continue;
    if (CursorMatches(entry.CurrShape, _cursor)) return;
  }
}

bool TGIS_LayerDGN::CursorEof(std::int32_t _cursor) { return !cursorEntry(_cursor).CurrShape; }

TGIS_Shape* TGIS_LayerDGN::CursorShape(std::int32_t _cursor) {
  if (TGIS_Shape* shape = cursorEntry(_cursor).CurrShape) return shape;
  return TGIS_LayerVector::CursorShape(_cursor);
}

TGIS_Shape* TGIS_LayerDGN::GetShape(std::int32_t _uid, std::int32_t _cursor) {
  if (_uid <= 0) return nullptr;
  if (TGIS_Shape* item = TGIS_LayerVector::GetShape(_uid, _cursor)) return item;
  if (!dgnFile) return nullptr;
  CursorDgn& entry = cursorEntry(_cursor);
  if (entry.CurrShape && entry.CurrShape->Uid() == _uid) return entry.CurrShape;
  // Uid 1300 asks for bookmark 1300 / 512 = 2, which lies before uid 1024. If passes have only got
  // as far as bookmark 1, the minimum picks that and more elements are read.
  const std::size_t mark =
      std::min(static_cast<std::size_t>(_uid / kUidsPerBookmark), bookmarkPos.size() - 1);
  restartPass(entry, bookmarkPos[mark], bookmarkUid[mark]);
  CursorFirstInMemory(_cursor, false, GisMakeMaxExtent(), "", nullptr, "", true);
  // A uid that is not found costs a read to the end of the pass; an interrupted search also
  // returns null.
  for (CursorNext(_cursor); !CursorEof(_cursor); CursorNext(_cursor))
    if (entry.CurrShape->Uid() == _uid) return entry.CurrShape;
  return nullptr;
}
