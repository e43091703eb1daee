/*
 * Writes a dBASE table: header, column descriptors, rows and the closing end marker.
 * WriteStructure turns the layer's stored fields into descriptors and leaves the header and record
 * sizes in fileHeader, from which rowsEnd works out where rows go, so it has to run before
 * AddRecord. AddRecord and CopyRecords pass values to WriteRecord, which formats one column at the
 * width that describe settled on the field. Row counts and sizes change in memory first;
 * WriteHeader has to run afterwards for them to reach the file.
 */
#include <algorithm>
#include <optional>
#include <chrono>
#include <cmath>
#include <cstring>

#include "formats/vector/shp/dbf_file.h"
#include "formats/vector/shp/dbf_language_driver.h"
#include "formats/vector/shp/dbf_value_text.h"
#include "foundation/calendar_days.h"
#include "foundation/code_page.h"
#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "foundation/text_case.h"
#include "foundation/variant_convert.h"

namespace {

constexpr std::uint8_t kTerminator = 13;
constexpr std::uint8_t kEndMarker = 26;
constexpr int kNameBytes = 11;
// The header and record sizes are stored in 16 bits each.
constexpr std::int64_t kLargestHeaderNumber = 65535;
// The widest text column the format's readers take, and the widest column a descriptor's width
// byte holds.
constexpr int kWidestText = 254;
constexpr int kWidestColumn = 255;

// Keeps the low 16 bits, low byte first: 2024 (0x07E8) becomes E8 07.
void putInt16LE(std::uint8_t* _p, std::int32_t _v) {
  _p[0] = static_cast<std::uint8_t>(_v);
  _p[1] = static_cast<std::uint8_t>(_v >> 8);
}

void putInt32LE(std::uint8_t* _p, std::uint32_t _v) {
  for (int i = 0; i < 4; ++i) _p[i] = static_cast<std::uint8_t>(_v >> (8 * i));
}

void raiseWrongField() { throw EGIS_Exception(GisResourceText(GIS_RS_ERR_WRONGFIELD), "", 0); }

// Width stays an int so that WriteStructure can refuse a value beyond one byte before it is
// narrowed.
struct Descriptor {
  char Letter;
  int Width;
  int Decimal;
};

// The column a field is written as, with the field's new width and decimals brought to it.
Descriptor describe(TGIS_FieldInfo& _field) {
  Descriptor d{};
  switch (_field.FieldType()) {
    case gisFieldTypeString:
      d = {'C', std::min(_field.NewWidth(), kWidestText), 0};
      _field.SetNewWidth(d.Width);
      break;
    case gisFieldTypeNumber: {
      // A column keeps the width it was read with: other writers' columns are often wider than
      // dBASE's 20 (OGR's real numbers take 24 with 15 decimals), and a narrower one would lose
      // the digits its values have.
      d.Letter = 'N';
      d.Width = std::min(_field.NewWidth(), kWidestColumn);
      // A column cut to the widest the format allows gives up decimals, not whole digits.
      d.Decimal = _field.NewDecimal() - (_field.NewWidth() - d.Width);
      // Set only after the decimals are worked out, because the cut is the old width less d.Width:
      // 300 wide with 60 decimals becomes 255 with 15.
      _field.SetNewWidth(d.Width);
      // Keeps room for one digit and the point: width 5 with 5 decimals gets 3. A width of 1 would
      // give -1, which the next line raises to 0.
      if (d.Width - d.Decimal < 2) d.Decimal = d.Width - 2;
      d.Decimal = std::max(d.Decimal, 0);
      _field.SetNewDecimal(d.Decimal);
      break;
    }
    case gisFieldTypeFloat:
      // The width equals the 20 characters DbfFloatText returns.
      d = {'F', 20, 5};
      _field.SetNewWidth(20);
      break;
    case gisFieldTypeBoolean:
      d = {'L', 1, 0};
      _field.SetNewWidth(1);
      break;
    case gisFieldTypeDate:
      d = {'D', 8, 0};
      _field.SetNewWidth(8);
      break;
    default:
      raiseWrongField();
  }
  // A binary width replaces the text column chosen above. For number and float fields WriteRecord
  // then puts out exactly that many raw bytes, so the descriptor has to carry this width and not
  // the text width.
  if (_field.Binary() > 0) d = {'C', _field.Binary(), 0};
  return d;
}

// WriteStructure, AddRecord and CopyRecords use this same test, which keeps the values of a row in
// the order of the descriptors.
bool stored(const TGIS_FieldInfo& _field) { return !_field.Deleted() && !_field.Temporary(); }

}  // namespace

TGIS_FileDBF::~TGIS_FileDBF() {
  if ((!writemode && !appendmode) || skipEndMarkerFlag) return;
  try {
    SetPosition(rowsEnd());
    WriteBuffer(&kEndMarker, 1);
  } catch (const std::exception&) {
    // A destructor cannot report it; the caller flushes first to learn of failed writes.
  }
}

// Unlike the destructor, lets a failed write reach the caller. Call it after the last row: a row
// added later overwrites the marker, and the flag keeps the destructor from writing another.
void TGIS_FileDBF::WriteEndMarker() {
  SetPosition(rowsEnd());
  WriteBuffer(&kEndMarker, 1);
  Flush();
  skipEndMarkerFlag = true;
}

std::int64_t TGIS_FileDBF::rowsEnd() const {
  // A table whose structure was never written has no rows: its end is where the file ends.
  if (fileHeader.HeaderSize == 0) return const_cast<TGIS_FileDBF*>(this)->Size();
  // The product is taken in 64 bits, as a 32-bit one could overflow on a large table. A header of
  // 97 bytes and 10 rows of 25 end at 347.
  return fileHeader.HeaderSize + std::int64_t{fileHeader.RecordsCount} * fileHeader.RecordSize;
}

// Writes fileHeader as it stands and leaves the position just behind it, where the descriptors
// start. For a new table it runs once before WriteStructure and again when the sizes and the row
// count are known.
void TGIS_FileDBF::WriteHeader() {
  T_FileHeader& h = fileHeader;
  h.CodePage = shp::LanguageDriverOfCodePage(FLayer.CodePage());
  h.FileCode = 3;
  // The date is the UTC day, which can differ from the local one around midnight.
  const std::chrono::year_month_day today{
      std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  // Years count from 1900 in one byte: 2025 is stored as 125.
  h.Year = static_cast<std::uint8_t>((static_cast<int>(today.year()) - 1900) & 0xFF);
  h.Month = static_cast<std::uint8_t>(static_cast<unsigned>(today.month()));
  h.Day = static_cast<std::uint8_t>(static_cast<unsigned>(today.day()));
  // Fields are placed by byte offset, so neither struct padding nor the machine's byte order
  // affects the file.
  std::uint8_t b[kHeaderBytes] = {};
  b[0] = h.FileCode;
  b[1] = h.Year;
  b[2] = h.Month;
  b[3] = h.Day;
  putInt32LE(b + 4, static_cast<std::uint32_t>(h.RecordsCount));
  putInt16LE(b + 8, h.HeaderSize);
  putInt16LE(b + 10, h.RecordSize);
  putInt16LE(b + 12, h.Reserved1);
  b[14] = h.StatustTrans;
  b[15] = h.Encrypted;
  std::copy(h.MultiUser.begin(), h.MultiUser.end(), b + 16);
  b[28] = h.IndexByte;
  b[29] = h.CodePage;
  putInt16LE(b + 30, h.Reserved2);
  SetPosition(0);
  WriteBuffer(b, kHeaderBytes);
}

// Changes only the target's memory. CopyRecords does not count the rows it appends, so the
// target's count has to come from here or from the caller.
void TGIS_FileDBF::CopyHeader(TGIS_FileDBF& _target) const { _target.fileHeader = fileHeader; }

void TGIS_FileDBF::WriteStructure() {
  // Starts at 1 for the flag byte that precedes the columns of each row; columns of 20 and 10 give
  // 31.
  std::int64_t recordSize = 1;
  // Marking the field deleted, instead of skipping it here, makes the row writers leave it out
  // too.
  for (int i = 0; i < FLayer.FieldCount(); ++i)
    if (FLayer.Field(i).ExportName() == "_DUMMY") FLayer.Field(i).SetDeleted(true);
  const auto writeDescriptor = [&](const std::string& _name, const Descriptor& _d) {
    // Zero-filled, so a short name is padded with zero bytes; a name of 11 bytes or more fills its
    // place with no terminator.
    std::uint8_t b[kDescriptorBytes] = {};
    const std::vector<std::uint8_t> name = GisStrToAsciiBytes(_name);
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), kNameBytes), b);
    b[11] = static_cast<std::uint8_t>(_d.Letter);
    b[16] = static_cast<std::uint8_t>(_d.Width);
    b[17] = static_cast<std::uint8_t>(_d.Decimal);
    WriteBuffer(b, kDescriptorBytes);
    recordSize += _d.Width;
  };
  for (int i = 0; i < FLayer.FieldCount(); ++i) {
    TGIS_FieldInfo& field = FLayer.Field(i);
    if (!stored(field)) continue;
    const Descriptor d = describe(field);
    // A binary width beyond one byte cannot be described.
    if (d.Width < 0 || d.Width > 255) raiseWrongField();
    writeDescriptor(foundation::UnicodeUpperCase(field.ExportName()), d);
  }
  WriteBuffer(&kTerminator, 1);
  // The position serves as the header size, so the descriptors must have been written directly
  // behind the header. The first row starts here.
  const std::int64_t headerSize = Position();
  if (headerSize > kLargestHeaderNumber || recordSize > kLargestHeaderNumber) raiseWrongField();
  fileHeader.HeaderSize = static_cast<std::uint16_t>(headerSize);
  fileHeader.RecordSize = static_cast<std::uint16_t>(recordSize);
}

// Writes one column of a row to _target. Each branch has to fill the column's width, or all later
// columns and rows would shift. The counts of rounded and too wide numbers are kept on this
// object, even when _target is another table.
void TGIS_FileDBF::WriteRecord(TGIS_Stream& _target, const TGIS_Variant& _value,
                               TGIS_FieldType _fieldType, int _size, int _decimal, int _binary) {
  SetCodePage(FLayer.CodePage());
  const auto blanks = [&] { _target.WriteStringCnt("", _size); };
  const auto text = [&](const std::string& _text) { _target.WriteStringCnt(_text, _size); };
  const auto bytes = [&](const std::vector<std::uint8_t>& _bytes) {
    _target.WriteBuffer(_bytes.data(), static_cast<std::int32_t>(_bytes.size()));
  };
  const std::size_t binary = static_cast<std::size_t>(std::max(_binary, 0));
  switch (_fieldType) {
    case gisFieldTypeString:
      if (_value.IsMissing()) blanks();
      else _target.WriteVarAsString(_value, _size);
      return;
    case gisFieldTypeNumber:
      if (_binary > 0) {
        std::vector<std::uint8_t> out(binary, 0);
        const TGIS_VarType t = _value.Type();
        if (t >= TGIS_VarType::Int8 && t <= TGIS_VarType::UInt64) {
          std::uint64_t v = 0;
          try {
            // An unsigned 64-bit value is taken directly, since its upper half does not fit the
            // signed conversion.
            v = t == TGIS_VarType::UInt64 ? std::get<std::uint64_t>(_value.Value())
                                          : static_cast<std::uint64_t>(GisVarToInt64(_value));
          } catch (const std::exception&) {
            v = 0;
          }
          // Low byte first: 300 in four bytes is 2C 01 00 00. A narrower column keeps the low
          // bytes.
          for (std::size_t i = 0; i < std::min<std::size_t>(binary, 8); ++i)
            out[i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
        bytes(out);
      } else if (const std::optional<shp::DbfNumber> number =
                     shp::DbfNumberText(_value, _size, _decimal)) {
        // 12345.678 in a column of width 7 with 3 decimals arrives as "12345.7" and counts as
        // rounded. Null arrives here too, as blanks, and is not counted.
        text(number->Text);
        if (number->Rounded) ++numbersRounded;
      } else {
        // Even the whole number is too long, such as 123456 in five characters; cut digits would
        // read as another number.
        blanks();
        ++numbersTooWide;
      }
      return;
    case gisFieldTypeFloat: {
      double v = 0;
      try {
        v = GisVarToDoubleOrZero(_value);
      } catch (const std::exception&) {
        v = 0;
      }
      if (_binary > 0) {
        std::vector<std::uint8_t> out(binary, 0);
        std::uint8_t raw[8];
        // The double's bytes go out in the order the machine holds them.
        std::memcpy(raw, &v, 8);
        std::copy_n(raw, std::min<std::size_t>(binary, 8), out.begin());
        bytes(out);
      } else if (_value.IsNull()) {
        blanks();
      } else {
        text(shp::DbfFloatText(v));
      }
      return;
    }
    case gisFieldTypeBoolean:
      if (_value.IsNull()) {
        blanks();
        return;
      }
      try {
        text(GisVarToBoolean(_value) ? "Y" : "N");
      } catch (const std::exception&) {
        blanks();
      }
      return;
    case gisFieldTypeDate: {
      std::int64_t y = 1900;
      unsigned m = 1, d = 1;
      double dayFraction = 0;
      bool converted = false;
      if (!_value.IsNull()) {
        try {
          const double days = GisVarToDateTimeOrBase(_value);
          // Rounding down keeps the time of day positive before the base date: -1.25 splits into
          // day -2 and fraction 0.75.
          const double whole = std::floor(days);
          foundation::CivilFromDays(static_cast<std::int64_t>(whole), y, m, d);
          dayFraction = days - whole;
          converted = true;
        } catch (const std::exception&) {
          converted = false;
        }
      }
      // The binary forms hold a two-byte year, a month byte and a day byte; the 8-byte one adds
      // the milliseconds since midnight, 43,200,000 for noon. A value that is null or fails to
      // convert leaves all bytes zero.
      if (_binary == 4 || _binary == 8) {
        std::vector<std::uint8_t> out(binary, 0);
        if (converted) {
          putInt16LE(out.data(), static_cast<std::int32_t>(y));
          out[2] = static_cast<std::uint8_t>(m);
          out[3] = static_cast<std::uint8_t>(d);
          if (_binary == 8)
            putInt32LE(out.data() + 4, static_cast<std::uint32_t>(std::llround(dayFraction * 86'400'000.0)));
        }
        bytes(out);
        return;
      }
      if (_value.IsNull()) {
        blanks();
        return;
      }
      char stamp[32];
      std::snprintf(stamp, sizeof stamp, "%04lld%02u%02u", static_cast<long long>(y), m, d);
      // A value that is present but cannot be converted becomes 1 January 1900, while null was
      // left blank above.
      text(converted ? stamp : "19000101");
      return;
    }
    default:
      blanks();
  }
}

void TGIS_FileDBF::AddRecord(const std::function<TGIS_Variant(const std::string&)>& _valueOf) {
  // Rows added one after another need no seek, which would flush the write buffer each time.
  if (Position() != rowsEnd()) SetPosition(rowsEnd());
  WriteStringCnt(" ", 1);
  for (int i = 0; i < FLayer.FieldCount(); ++i) {
    const TGIS_FieldInfo& field = FLayer.Field(i);
    if (!stored(field)) continue;
    WriteRecord(*this, _valueOf(field.NewName()), field.FieldType(), field.NewWidth(),
                field.NewDecimal(), field.Binary());
  }
  // Counted only once the row is complete: if a value throws midway, rowsEnd still points at the
  // row's start and the next row overwrites the partial one.
  ++fileHeader.RecordsCount;
}

// Appends this table's rows to _target in the column layout of _layer, looking values up by each
// field's new name. Rows start at the physical end of the target, so its end marker must not be
// there yet.
void TGIS_FileDBF::CopyRecords(TGIS_FileDBF* _target, shp::TableBinding* _layer) {
  if (!_target || !_layer) return;
  _target->Seek(0, TGIS_SeekOrigin::End);
  for (std::int32_t uid = 1; uid <= RecordsCount(); ++uid) {
    std::vector<TGIS_Variant> values;
    for (int i = 0; i < _layer->FieldCount(); ++i)
      if (stored(_layer->Field(i))) values.push_back(GetField(uid, _layer->Field(i).NewName(), -1));
    _target->WriteStringCnt(" ", 1);
    // Steps through values in parallel with the stored fields; both loops must skip the same ones.
    std::size_t k = 0;
    for (int i = 0; i < _layer->FieldCount(); ++i) {
      const TGIS_FieldInfo& field = _layer->Field(i);
      if (!stored(field)) continue;
      WriteRecord(*_target, values[k++], field.FieldType(), field.NewWidth(), field.NewDecimal(),
                  field.Binary());
    }
  }
}
