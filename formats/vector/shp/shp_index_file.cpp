/*
 * Gives numbered access to the index entries through cursors that share one stream and one entry
 * count. A cursor must be opened before it reads, because opening records where the entries start.
 * Writing uses no cursor and appends at the current position.
 */
#include "formats/vector/shp/shp_index_file.h"

#include <algorithm>
#include <limits>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"

void TGIS_FileSHX::CursorOpen(int _cursor) {
  if (_cursor < 0)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_BAD_CALL), "TGIS_FileSHX.CursorOpen", _cursor);
  // Opening cursor 2 first makes three slots; 0 and 1 stay unused, and state() rejects them.
  if (static_cast<std::size_t>(_cursor) >= cursorState.size()) cursorState.resize(_cursor + 1);
  cursorState[_cursor].InUse = true;
  // Needs InUse already set, as it looks the cursor up through state().
  ReadHeader(_cursor);
}

void TGIS_FileSHX::CursorClose(int _cursor) {
  if (_cursor < 0 || static_cast<std::size_t>(_cursor) >= cursorState.size()) return;
  cursorState[_cursor] = CursorState{};
  while (!cursorState.empty() && !cursorState.back().InUse) cursorState.pop_back();
}

void TGIS_FileSHX::ReadHeader(int _cursor) {
  CursorState& s = state(_cursor);
  ReadHeader();
  s.HeaderEnd = Position();
  // Integer division drops a partial entry: 120 bytes hold two entries, with 4 bytes left over.
  const std::int64_t entries = (Size() - s.HeaderEnd) / kEntrySize;
  FRecordsCount = static_cast<std::int32_t>(
      std::min<std::int64_t>(entries, std::numeric_limits<std::int32_t>::max()));
}

const TGIS_RecordSHX& TGIS_FileSHX::ReadRecord(std::int32_t _uid, int _cursor) {
  CursorState& s = state(_cursor);
  if (_uid < 1 || _uid > FRecordsCount)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_BAD_CALL), "TGIS_FileSHX.ReadRecord", _uid);
  // Record 3 lies at 100 + 8 * 2 = 116.
  SetPosition(s.HeaderEnd + kEntrySize * (_uid - 1));
  s.Record.Offset = std::int64_t{ReadIntBE()} * 2;
  s.Record.ContentLength = ReadIntBE();
  // The reference points into the cursor's slot, so the next read on that cursor overwrites it,
  // and opening a higher cursor may move it.
  return s.Record;
}

void TGIS_FileSHX::WriteRecord(std::int64_t _offset, const TGIS_RecordSHX& _record) {
  WriteIntBE(static_cast<std::int32_t>(_offset / 2));
  WriteIntBE(_record.ContentLength);
}

TGIS_FileSHX::CursorState& TGIS_FileSHX::state(int _cursor) {
  if (_cursor < 0 || static_cast<std::size_t>(_cursor) >= cursorState.size() ||
      !cursorState[_cursor].InUse)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_BAD_CALL), "TGIS_FileSHX cursor", _cursor);
  return cursorState[_cursor];
}
