#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/vector/shp/shp_file_internal.h"
#include "foundation/file_identity.h"

class TGIS_Shape;

// The 8-byte header of one main-file record with the shape type code that opens its content.
struct TGIS_RecordSHP {
  std::int32_t RecordNumber = 0;
  // In 16-bit words, the 4-byte shape type code included.
  std::int32_t ContentLength = 0;
  TGIS_ShapeType ShapeType = gisShapeTypeUnknown;
  // The code as read.
  std::int32_t ShapeTypeEx = 0;
  TGIS_DimensionType Dimension = gisDimensionUnknown;
};

// The main file (".shp"): its header, then one record per shape. Each cursor keeps the last record
// header it read and a content buffer that is reused from record to record, so that shapes can be
// mapped onto it; the stream position is shared by all cursors.
class TGIS_FileSHP : public TGIS_FileSHPInternal {
 public:
  // The largest record content accepted, in bytes after the shape type code.
  static constexpr std::int64_t kMaxContentSize = 134'217'728;
  // Content buffers grow in steps of this many bytes and never shrink while the cursor lives.
  static constexpr std::int64_t kBufferStep = 65'536;

  using TGIS_FileSHPInternal::TGIS_FileSHPInternal;
  using TGIS_FileSHPInternal::ReadHeader;

  void CursorOpen(int _cursor) override;
  void CursorClose(int _cursor) override;

  // The common header; the position is then at the first record.
  void ReadHeader(int _cursor);

  // Moves to the record header at byte _offset (from an index entry). An offset that does not
  // leave room for a record header after the file's header raises the corrupt-layer error.
  void PositionAtRecord(std::int64_t _offset);

  // Reads the record header at the current position (the corrupt-layer error when the file ends
  // before its 12 bytes); the position is then at the first byte of geometry.
  const TGIS_RecordSHP& ReadRecord(int _cursor);

  // The record header the cursor read last.
  const TGIS_RecordSHP& LastRecord(int _cursor) const { return state(_cursor).Record; }

  // The geometry of the cursor's last record, read into its buffer: empty for a record without
  // geometry (content of the shape type alone, or a negative length). A content length of 0 or 1
  // word or of kMaxContentSize bytes or more empties the buffer and raises "0034 File "%s" has
  // wrong format or was corrupted"; content that runs past the end of the file raises the
  // corrupt-layer error before anything is allocated.
  std::span<const std::uint8_t> ReadOffset(int _cursor);

  // The record at byte _offset (from an index entry) read whole, header and geometry, into the
  // cursor's record and buffer, as PositionAtRecord, ReadRecord and ReadOffset read it, when it
  // follows the record read last and lies in a sound read-ahead block: a pass over the records
  // in file order reads the file in large blocks. False, with nothing read, otherwise; those
  // three then read it (and raise what is wrong with it). The stream's position is left as is.
  // A file that another program changed (its size, time or inode) since the pass began raises
  // "0031 Error during reading file" naming it, when the next block is read or when a block
  // read before a jump serves again: its bytes and the file's no longer agree.
  bool ReadAheadRecord(std::int64_t _offset, int _cursor, std::span<const std::uint8_t>& _content);

  // Drops the read-ahead block first: the bytes written may lie in it, and the file's identity
  // changes by them.
  std::int32_t Write(const void* _buffer, std::int32_t _count) override;

  // Writes a record header at the current position: number and content length (big-endian),
  // then the code of the record's shape type and dimension.
  void WriteRecord(const TGIS_RecordSHP& _record);

  // Writes a shape's geometry after its record header, block by block as the shape stores it:
  // parts block, multipatch part types, points, then Z and M by the shape's dimension. An XYZ
  // shape has no M block (the format's Z records may end after their Z values), so that no
  // reader takes measures from it that the shape never had; a multipatch always has both. A
  // shape without points writes nothing: its record is a null one. shp::RecordContentLength
  // gives the length these bytes take.
  void WriteGeometry(const TGIS_Shape& _shape);

  // The bytes the cursor's buffer holds (its capacity).
  std::int64_t BufferCapacity(int _cursor) const;

 private:
  struct CursorState {
    bool InUse = false;
    TGIS_RecordSHP Record;
    std::vector<std::uint8_t> Buffer;
  };

  // Whether the read-ahead block holds the _count bytes from byte _offset.
  bool aheadHolds(std::int64_t _offset, std::int64_t _count) const {
    return _offset >= aheadStart && _offset + _count <= aheadStart + aheadSize;
  }
  void fillAhead(std::int64_t _offset);
  void dropAhead();
  // Raises the read error when the file is no longer the one the pass read from.
  void checkUnchanged();

  CursorState& state(int _cursor);
  const CursorState& state(int _cursor) const;

  std::vector<CursorState> cursorState;
  // File bytes from aheadStart, read in one block for a pass in file order.
  std::vector<std::uint8_t> ahead;
  std::int64_t aheadStart = 0;
  std::int64_t aheadSize = 0;
  // Where the record after the one read last starts; -1 when unknown.
  std::int64_t nextRecord = -1;
  // The file as the pass found it when it read its first block; nothing before.
  std::optional<TGIS_FileIdentity> passIdentity;
  // Whether the block was read, or the file looked at, since the last record read past it.
  bool aheadCurrent = false;
};
