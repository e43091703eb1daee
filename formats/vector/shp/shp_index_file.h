#pragma once

#include <cstdint>
#include <vector>

#include "formats/vector/shp/shp_file_internal.h"

// One index entry: where a record lies in the main file and how long its content is.
struct TGIS_RecordSHX {
  // Byte position of the record header in the main file (stored in words).
  std::int64_t Offset = 0;
  // In 16-bit words.
  std::int32_t ContentLength = 0;
};

// The index file (".shx"): the common header, then one 8-byte entry per main-file record, in
// record order. A trailing partial entry is ignored.
class TGIS_FileSHX : public TGIS_FileSHPInternal {
 public:
  static constexpr std::int64_t kEntrySize = 8;

  using TGIS_FileSHPInternal::TGIS_FileSHPInternal;
  using TGIS_FileSHPInternal::ReadHeader;

  void CursorOpen(int _cursor) override;
  void CursorClose(int _cursor) override;

  // The common header; also counts the entries.
  void ReadHeader(int _cursor);

  // The entry of the record with the 1-based number _uid, which must lie in 1 .. RecordsCount().
  const TGIS_RecordSHX& ReadRecord(std::int32_t _uid, int _cursor);

  // Writes the entry of a record whose header lies at byte _offset of the main file.
  void WriteRecord(std::int64_t _offset, const TGIS_RecordSHX& _record);

  std::int32_t RecordsCount() const { return FRecordsCount; }

 private:
  struct CursorState {
    bool InUse = false;
    TGIS_RecordSHX Record;
    std::int64_t HeaderEnd = 0;
  };

  CursorState& state(int _cursor);

  std::vector<CursorState> cursorState;
  std::int32_t FRecordsCount = 0;
};
