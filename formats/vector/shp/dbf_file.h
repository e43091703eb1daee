#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/vector/shp/dbf_table_binding.h"
#include "foundation/buffered_file_stream.h"
#include "foundation/variant.h"

// The 32-byte header of a dBASE table. Numbers are little-endian; HeaderSize and RecordSize are
// unsigned 16-bit numbers, so tables keep their header and their rows below 65,536 bytes.
class T_FileHeader {
 public:
  std::uint8_t FileCode = 0;
  std::uint8_t Year = 0;
  std::uint8_t Month = 0;
  std::uint8_t Day = 0;
  std::int32_t RecordsCount = 0;
  std::uint16_t HeaderSize = 0;
  std::uint16_t RecordSize = 0;
  std::int16_t Reserved1 = 0;
  std::uint8_t StatustTrans = 0;
  std::uint8_t Encrypted = 0;
  std::array<std::uint8_t, 12> MultiUser{};
  std::uint8_t IndexByte = 0;
  std::uint8_t CodePage = 0;
  std::int16_t Reserved2 = 0;
};

// A dBASE table (".dbf") opened for reading, bound to the fields and code page of a layer: one
// row per shape, row i for the shape with uid i. Opening reads the header and the field
// descriptors into the layer's fields and sets the layer's code page from the language-driver
// byte; values are read on demand, one field at a time, and the values of the last row asked for
// are kept.
//
// Opened to create (gisStreamCreate) the caller writes WriteHeader, WriteStructure, WriteHeader
// again, the rows with AddRecord and the header once more; opened to append (gisStreamAppend)
// it reads the header with ReadHeader(false), adds rows and rewrites the header. Either way the
// end marker 26 follows the last row when the table is closed, unless SkipEndMarker is set.
//
// The table is outside input: a header, a descriptor or a row that does not lie inside the file,
// or fields wider than the row, raise "0084 Layer "%s" has wrong format or was corrupted" when
// the table is opened.
class TGIS_FileDBF : public TGIS_BufferedFileStream {
 public:
  static constexpr int kHeaderBytes = 32;
  static constexpr int kDescriptorBytes = 32;

  // Opens the table at _path bound to _layer (not owned, outliving the table). For reading the
  // layer's fields are replaced by the table's at once; a column type other than C, D, F, L or N
  // raises "0011 Wrong or incompatible field type".
  TGIS_FileDBF(const std::string& _path, shp::TableBinding& _layer,
               TGIS_StreamMode _mode = gisStreamRead, TGIS_ReadWriteEvent _onread = nullptr,
               TGIS_ReadWriteEvent _onwrite = nullptr);
  // A new table over a file created for writing (a save's temporary file).
  TGIS_FileDBF(std::unique_ptr<TGIS_FileStream> _file, shp::TableBinding& _layer);
  // Writes the end marker after the rows of a created or appended table (a failure to write it
  // is lost here, as the stream's final flush is).
  ~TGIS_FileDBF() override;

  // Reads the header at the current position; clears the layer's fields first when asked.
  void ReadHeader(bool _clearLayerFields = true);
  // Reads the field descriptors that follow the header into the layer's fields.
  void ReadStructure();

  // The header at position 0: the language-driver byte from the layer's code page, FileCode 3 and
  // today's date, the other fields as held.
  void WriteHeader();
  // Copies every header field into _target's header (nothing is written).
  void CopyHeader(TGIS_FileDBF& _target) const;
  // The descriptors of the layer's stored fields after the header, adjusting each field's new
  // width and decimals to what the column holds. A layer without such fields gets no column
  // (its rows hold the deletion flag alone, as other writers leave them): a placeholder column
  // would show as a field in every other reader. A field exported as "_DUMMY" (the placeholder
  // of older tables) is not written. A structure whose header or rows would not fit the
  // header's 16-bit sizes raises "0011 Wrong or incompatible field type".
  void WriteStructure();
  // One value into _target at its position, exactly _size bytes (or _binary bytes when the
  // field is stored in binary form), texts in _target's code page. A number too wide for its
  // column gives up decimals, and when rounded so is counted (NumbersRounded); one too wide
  // even without decimals is written as a missing value and counted (NumbersTooWide).
  void WriteRecord(TGIS_Stream& _target, const TGIS_Variant& _value, TGIS_FieldType _fieldType,
                   int _size, int _decimal, int _binary);
  // Adds a row after the last one holding the values that _valueOf gives for each stored field's
  // current name.
  void AddRecord(const std::function<TGIS_Variant(const std::string&)>& _valueOf);
  // Adds to the end of _target every row of this table, re-encoded for the stored fields of
  // _layer (a field this table lacks is written from an Empty value); _target's row count is
  // left to the caller, who copies the header first.
  void CopyRecords(TGIS_FileDBF* _target, shp::TableBinding* _layer);

  // Writes the end marker after the last row now and flushes, raising on a failed write; the
  // table writes no other marker afterwards.
  void WriteEndMarker();

  bool SkipEndMarker() const { return skipEndMarkerFlag; }
  void SetSkipEndMarker(bool _value) { skipEndMarkerFlag = _value; }

  // The value of one field of row _uid (1-based): by stored name, or by index _id when _field is
  // empty. Empty for a row or field out of range and for a field the file does not store; Null
  // for a blank or starred value, and for a number too large for a double, which the bound layer
  // is told of (NumberBeyondRange). A failure while reading raises "0051 Field "%s" does not
  // exist or is marked as deleted" naming _field.
  TGIS_Variant GetField(std::int32_t _uid, const std::string& _field, int _id);

  std::int32_t RecordsCount() const { return fileHeader.RecordsCount; }
  // The numbers this table has written as missing values because their columns were too
  // narrow for them.
  std::int64_t NumbersTooWide() const { return numbersTooWide; }
  // The numbers this table has written rounded to fewer decimals than their columns have.
  std::int64_t NumbersRounded() const { return numbersRounded; }
  const T_FileHeader& Header() const { return fileHeader; }

 private:
  // The value of field _index in row _row, stored at _position.
  TGIS_Variant readValue(int _index, std::int32_t _row, std::int64_t _position);
  std::int32_t fieldWidth(int _index);

  // Where the row after the last one starts.
  std::int64_t rowsEnd() const;

  shp::TableBinding& FLayer;
  bool writemode = false;
  bool appendmode = false;
  bool skipEndMarkerFlag = false;
  std::int64_t numbersTooWide = 0;
  std::int64_t numbersRounded = 0;
  T_FileHeader fileHeader;
  std::array<std::uint8_t, 257> bufIn{};
  std::int32_t lastUid = -1;
  std::vector<TGIS_Variant> fetchedFields;
  std::vector<std::int32_t> offsetFields;
};
