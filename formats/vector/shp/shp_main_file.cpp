#include "formats/vector/shp/shp_main_file.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "formats/vector/shp/corrupt_file_error.h"
#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "formats/vector/shp/shp_byte_order.h"

namespace {

constexpr std::int64_t kRecordHeaderSize = 12;
// The read-ahead block: large enough that a pass reads the file in a few hundred calls, small
// enough to stay in the cache.
constexpr std::int32_t kReadAheadSize = 262'144;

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
  // A new pass reads the file afresh, as it is now.
  dropAhead();
  passIdentity.reset();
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
  if (n == 0) {
    nextRecord = Position();
    return {};
  }
  const auto count = static_cast<std::int32_t>(n);
  // The file may have been cut since its size was taken.
  if (Read(s.Buffer.data(), count) != count) shp::RaiseCorruptFile(filePath());
  nextRecord = Position();
  return {s.Buffer.data(), static_cast<std::size_t>(n)};
}

bool TGIS_FileSHP::ReadAheadRecord(std::int64_t _offset, int _cursor,
                                   std::span<const std::uint8_t>& _content) {
  CursorState& s = state(_cursor);
  const bool inOrder = _offset == nextRecord;
  nextRecord = -1;
  // A jump is read from the stream, which reads no more than it needs: what it read may be newer
  // than the block.
  if (!inOrder) aheadCurrent = false;
  if (!inOrder || _offset < kHeaderSize || _offset > Size() - kRecordHeaderSize) return false;
  if (!aheadHolds(_offset, kRecordHeaderSize)) fillAhead(_offset);
  if (!aheadHolds(_offset, kRecordHeaderSize)) return false;
  if (!aheadCurrent) checkUnchanged();
  const std::uint8_t* header = ahead.data() + (_offset - aheadStart);
  const std::int32_t length = shp::LoadInt32BE(header + 4);
  const std::int64_t n = length < 0 ? 0 : 2 * std::int64_t{length} - 4;
  if (n < 0 || n >= kMaxContentSize || n > kReadAheadSize - kRecordHeaderSize) return false;
  if (!aheadHolds(_offset, kRecordHeaderSize + n)) {
    fillAhead(_offset);
    if (!aheadHolds(_offset, kRecordHeaderSize + n)) return false;
    header = ahead.data() + (_offset - aheadStart);
  }
  TGIS_RecordSHP& r = s.Record;
  r.RecordNumber = shp::LoadInt32BE(header);
  r.ContentLength = length;
  r.ShapeTypeEx = shp::LoadInt32LE(header + 8);
  const shp::ShapeKind kind = shp::ShapeKindOfCode(r.ShapeTypeEx);
  r.ShapeType = kind.ShapeType;
  r.Dimension = kind.Dimension;
  if (n > static_cast<std::int64_t>(s.Buffer.size()))
    s.Buffer.resize(static_cast<std::size_t>((n / kBufferStep + 1) * kBufferStep));
  // A record of no content (a null shape) may come before the buffer holds anything.
  if (n > 0) std::memcpy(s.Buffer.data(), header + kRecordHeaderSize, static_cast<std::size_t>(n));
  _content = {s.Buffer.data(), static_cast<std::size_t>(n)};
  nextRecord = _offset + kRecordHeaderSize + n;
  return true;
}

std::int32_t TGIS_FileSHP::Write(const void* _buffer, std::int32_t _count) {
  dropAhead();
  passIdentity.reset();
  return TGIS_FileSHPInternal::Write(_buffer, _count);
}

void TGIS_FileSHP::fillAhead(std::int64_t _offset) {
  checkUnchanged();
  aheadStart = _offset;
  aheadSize = 0;
  if (ahead.empty()) ahead.resize(kReadAheadSize);
  SetPosition(_offset);
  aheadSize = std::max(Read(ahead.data(), kReadAheadSize), 0);
}

void TGIS_FileSHP::checkUnchanged() {
  // One look at the file per block (or per return to a block after a jump), not per record: a
  // pass then reads the bytes of one state of the file, or learns that there were two.
  const std::optional<TGIS_FileIdentity> now = GisFileIdentity(filePath());
  if (passIdentity && now != passIdentity)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), filePath(), 0,
                         std::runtime_error("changed by another program while it was read"));
  passIdentity = now;
  aheadCurrent = true;
}

void TGIS_FileSHP::dropAhead() {
  aheadStart = 0;
  aheadSize = 0;
  nextRecord = -1;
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
