#include "formats/vector/shp/shp_main_file.h"

#include "formats/vector/shp/corrupt_file_error.h"
#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"

namespace {

constexpr std::int64_t kRecordHeaderSize = 12;

}  // namespace

void TGIS_FileSHP::CursorOpen(int _cursor) {
  if (_cursor < 0) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_BAD_CALL), "TGIS_FileSHP.CursorOpen", _cursor);
  if (static_cast<std::size_t>(_cursor) >= cursorState.size()) cursorState.resize(_cursor + 1);
  cursorState[_cursor].InUse = true;
  ReadHeader(_cursor);
}

void TGIS_FileSHP::CursorClose(int _cursor) {
  if (_cursor < 0 || static_cast<std::size_t>(_cursor) >= cursorState.size()) return;
  cursorState[_cursor] = CursorState{};
  while (!cursorState.empty() && !cursorState.back().InUse) cursorState.pop_back();
}

void TGIS_FileSHP::ReadHeader(int _cursor) {
  state(_cursor);
  ReadHeader();
}

void TGIS_FileSHP::PositionAtRecord(std::int64_t _offset) {
  if (_offset < kHeaderSize || _offset > Size() - kRecordHeaderSize) shp::RaiseCorruptFile(filePath());
  SetPosition(_offset);
}

const TGIS_RecordSHP& TGIS_FileSHP::ReadRecord(int _cursor) {
  CursorState& s = state(_cursor);
  if (Position() > Size() - kRecordHeaderSize) shp::RaiseCorruptFile(filePath());
  TGIS_RecordSHP& r = s.Record;
  r.RecordNumber = ReadIntBE();
  r.ContentLength = ReadIntBE();
  r.ShapeTypeEx = ReadIntLE();
  const shp::ShapeKind kind = shp::ShapeKindOfCode(r.ShapeTypeEx);
  r.ShapeType = kind.ShapeType;
  r.Dimension = kind.Dimension;
  return r;
}

std::span<const std::uint8_t> TGIS_FileSHP::ReadOffset(int _cursor) {
  CursorState& s = state(_cursor);
  const std::int64_t n = s.Record.ContentLength < 0 ? 0 : 2 * std::int64_t{s.Record.ContentLength} - 4;
  if (n < 0 || n >= kMaxContentSize) {
    s.Buffer = {};
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), filePath(), 0);
  }
  if (n > Size() - Position()) shp::RaiseCorruptFile(filePath());
  if (n > static_cast<std::int64_t>(s.Buffer.size()))
    s.Buffer.resize(static_cast<std::size_t>((n / kBufferStep + 1) * kBufferStep));
  if (n == 0) return {};
  const auto count = static_cast<std::int32_t>(n);
  // The file may have been cut since its size was taken.
  if (Read(s.Buffer.data(), count) != count) shp::RaiseCorruptFile(filePath());
  return {s.Buffer.data(), static_cast<std::size_t>(n)};
}

void TGIS_FileSHP::WriteRecord(const TGIS_RecordSHP& _record) {
  WriteIntBE(_record.RecordNumber);
  WriteIntBE(_record.ContentLength);
  WriteIntLE(ShapeTypeToInt(_record.ShapeType, _record.Dimension));
}

std::int64_t TGIS_FileSHP::BufferCapacity(int _cursor) const {
  return static_cast<std::int64_t>(state(_cursor).Buffer.size());
}

TGIS_FileSHP::CursorState& TGIS_FileSHP::state(int _cursor) {
  return const_cast<CursorState&>(std::as_const(*this).state(_cursor));
}

const TGIS_FileSHP::CursorState& TGIS_FileSHP::state(int _cursor) const {
  if (_cursor < 0 || static_cast<std::size_t>(_cursor) >= cursorState.size() ||
      !cursorState[_cursor].InUse)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_BAD_CALL), "TGIS_FileSHP cursor", _cursor);
  return cursorState[_cursor];
}
