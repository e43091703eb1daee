#include "formats/vector/shp/dbf_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "formats/vector/shp/corrupt_file_error.h"
#include "formats/vector/shp/dbf_language_driver.h"
#include "formats/vector/shp/shp_byte_order.h"
#include "foundation/calendar_days.h"
#include "foundation/code_page.h"
#include "foundation/conversion_error.h"
#include "foundation/exception.h"
#include "foundation/number_text.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "foundation/text_utils.h"
#include "foundation/utf8.h"

namespace {

constexpr std::uint8_t kTerminator = 13;
constexpr int kNameBytes = 11;
constexpr double kMillisecondsPerDay = 86'400'000.0;

// The text of an integer column: decimal digits with an optional sign only ("0x10" is no
// number, and reads as 0 as other such texts do). A value beyond the 64-bit range reads as
// floating point rather than as 0.
// The value of an integer column's text; nothing for a number written with an exponent ("1e18")
// beyond what the column's integer type holds.
std::optional<TGIS_Variant> integerColumnValue(std::string_view _text, std::int32_t _width) {
  const auto column = [&](std::int64_t _v) {
    return _width >= 10 ? TGIS_Variant(_v) : TGIS_Variant(static_cast<std::int32_t>(_v));
  };
  const std::string_view digits =
      !_text.empty() && (_text.front() == '-' || _text.front() == '+') ? _text.substr(1) : _text;
  const bool decimal = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char _c) {
    return _c >= '0' && _c <= '9';
  });
  if (!decimal) {
    // Some writers put large integers in exponent form: the number is read, not taken for 0.
    bool beyond = false;
    const bool exponent = _text.find_first_of("eE") != std::string_view::npos;
    const std::optional<double> number =
        exponent ? foundation::TryTextToFloat(_text, '.', &beyond) : std::nullopt;
    if (!number && !beyond) return column(0);
    if (!number) return std::nullopt;
    // As for digits beyond the 64-bit range, a value a wide column's integers cannot hold is
    // kept as floating point; a narrow column's 32-bit integers give nothing for it.
    if (*number != std::trunc(*number) || std::fabs(*number) >= 9223372036854775807.0)
      return _width >= 10 || std::fabs(*number) < 2147483648.0 ? std::optional<TGIS_Variant>(*number)
                                                                : std::nullopt;
    if (_width < 10 && std::fabs(*number) >= 2147483648.0) return std::nullopt;
    return column(static_cast<std::int64_t>(*number));
  }
  const std::optional<std::int64_t> value = foundation::TryTextToInt64(_text);
  if (!value) return GisStrToFloatTolerant(_text);
  return column(*value);
}

// A well-formed number in either decimal convention that lies beyond the range of a double.
bool beyondRange(std::string_view _text) {
  bool beyond = false;
  for (const char separator : {'.', ','}) {
    foundation::TryTextToFloat(_text, separator, &beyond);
    if (beyond) return true;
  }
  return false;
}

std::uint16_t loadUInt16LE(const std::uint8_t* _p) {
  return static_cast<std::uint16_t>(_p[0] | _p[1] << 8);
}

std::int16_t loadInt16LE(const std::uint8_t* _p) {
  return static_cast<std::int16_t>(_p[0] | _p[1] << 8);
}

bool fieldTypeOfLetter(std::uint8_t _letter, TGIS_FieldType& _type) {
  switch (_letter) {
    case 'C': _type = gisFieldTypeString; return true;
    case 'D': _type = gisFieldTypeDate; return true;
    case 'F': _type = gisFieldTypeFloat; return true;
    case 'L': _type = gisFieldTypeBoolean; return true;
    case 'N': _type = gisFieldTypeNumber; return true;
    default: return false;
  }
}

// The first _count characters of a UTF-8 text.
std::string firstCharacters(std::string_view _text, std::size_t _count) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < _count && pos < _text.size(); ++i)
    foundation::NextCodePoint(_text, pos);
  return std::string(_text.substr(0, pos));
}

bool validDate(std::int64_t _y, unsigned _m, unsigned _d) {
  if (_y < 1 || _y > 9999 || _m < 1 || _m > 12 || _d < 1) return false;
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (_y % 4 == 0 && _y % 100 != 0) || _y % 400 == 0;
  return _d <= kDays[_m - 1] + (_m == 2 && leap ? 1u : 0u);
}

TGIS_Variant dateValue(std::int64_t _y, unsigned _m, unsigned _d, double _dayFraction) {
  if (!validDate(_y, _m, _d)) return TGIS_VarNull{};
  return TGIS_VarDate{static_cast<double>(foundation::DaysFromCivil(_y, _m, _d)) + _dayFraction};
}

// "yyyymmdd"; anything else is no date. A year below 1000 may have its leading zeros written as
// blanks (GDAL writes "   10101" for 0001-01-01), which the trimmed cell no longer shows.
TGIS_Variant dateOfText(std::string_view _text) {
  std::string padded;
  if (_text.size() >= 5 && _text.size() < 8) {
    padded.assign(8 - _text.size(), '0');
    padded += _text;
    _text = padded;
  }
  if (_text.size() < 8) return TGIS_VarNull{};
  int parts[3] = {};
  const int lengths[3] = {4, 2, 2};
  std::size_t at = 0;
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < lengths[k]; ++i, ++at) {
      const char c = _text[at];
      if (c < '0' || c > '9') return TGIS_VarNull{};
      parts[k] = parts[k] * 10 + (c - '0');
    }
  }
  return dateValue(parts[0], static_cast<unsigned>(parts[1]), static_cast<unsigned>(parts[2]), 0);
}

// A 4-byte binary date: a packed date (year in the low 16 bits, month, then day) when it forms
// one, else a time of day in milliseconds when it can be one.
TGIS_Variant dateOfPacked(std::uint32_t _value) {
  if (_value == 0) return TGIS_VarNull{};
  const std::int64_t y = _value & 0xFFFF;
  const unsigned m = (_value >> 16) & 0xFF;
  const unsigned d = _value >> 24;
  if (validDate(y, m, d)) return dateValue(y, m, d, 0);
  if (_value <= kMillisecondsPerDay) return TGIS_VarDate{_value / kMillisecondsPerDay};
  return TGIS_VarNull{};
}

bool blankOrStarred(std::string_view _text) { return _text.empty() || _text.front() == '*'; }

}  // namespace

TGIS_FileDBF::TGIS_FileDBF(const std::string& _path, shp::TableBinding& _layer,
                           TGIS_StreamMode _mode, TGIS_ReadWriteEvent _onread,
                           TGIS_ReadWriteEvent _onwrite)
    : TGIS_BufferedFileStream(_path, _mode, std::move(_onread), std::move(_onwrite)),
      FLayer(_layer),
      writemode(_mode == gisStreamCreate),
      appendmode(_mode == gisStreamAppend) {
  if (_mode == gisStreamRead) {
    ReadHeader(true);
    ReadStructure();
  }
  fetchedFields.assign(static_cast<std::size_t>(FLayer.FieldCount()), TGIS_Variant{});
}

TGIS_FileDBF::TGIS_FileDBF(std::unique_ptr<TGIS_FileStream> _file, shp::TableBinding& _layer)
    : TGIS_BufferedFileStream(std::move(_file), nullptr, nullptr),
      FLayer(_layer),
      writemode(true) {
  fetchedFields.assign(static_cast<std::size_t>(FLayer.FieldCount()), TGIS_Variant{});
}

void TGIS_FileDBF::ReadHeader(bool _clearLayerFields) {
  if (_clearLayerFields) FLayer.ClearFields();
  std::uint8_t b[kHeaderBytes] = {};
  if (Position() > Size() - kHeaderBytes || Read(b, kHeaderBytes) != kHeaderBytes)
    shp::RaiseCorruptFile(Path());
  T_FileHeader& h = fileHeader;
  h.FileCode = b[0];
  h.Year = b[1];
  h.Month = b[2];
  h.Day = b[3];
  h.RecordsCount = shp::LoadInt32LE(b + 4);
  h.HeaderSize = loadUInt16LE(b + 8);
  h.RecordSize = loadUInt16LE(b + 10);
  h.Reserved1 = loadInt16LE(b + 12);
  h.StatustTrans = b[14];
  h.Encrypted = b[15];
  std::copy(b + 16, b + 28, h.MultiUser.begin());
  h.IndexByte = b[28];
  h.CodePage = b[29];
  h.Reserved2 = loadInt16LE(b + 30);
  FLayer.SetCodePage(shp::CodePageOfLanguageDriver(h.CodePage));
}

void TGIS_FileDBF::ReadStructure() {
  const T_FileHeader& h = fileHeader;
  if (h.HeaderSize < kHeaderBytes || h.HeaderSize > Size()) shp::RaiseCorruptFile(Path());
  offsetFields.assign(1, 0);
  std::int64_t rowWidth = 1;
  // Descriptors lie inside the header; the terminator (or a blank name) ends them earlier.
  while (Position() + kDescriptorBytes <= h.HeaderSize) {
    std::uint8_t d[kDescriptorBytes] = {};
    if (Read(d, kDescriptorBytes) != kDescriptorBytes) shp::RaiseCorruptFile(Path());
    if (d[0] == kTerminator) break;
    const std::string name(
        foundation::TrimBlanks(GisAnsiBytesToStrMax(std::span(d, kNameBytes), kNameBytes)));
    if (name.empty()) break;
    TGIS_FieldType type;
    if (!fieldTypeOfLetter(d[11], type))
      throw EGIS_Exception(GisResourceText(GIS_RS_ERR_WRONGFIELD), "", 0);
    const int width = d[16];
    const int decimal = d[17];
    rowWidth += width;
    if (FLayer.FindField(name) < 0) {
      FLayer.AddFieldInternal(name, type, width, decimal);
      continue;
    }
    // A repeated name gets a two-digit hexadecimal counter after its first nine characters.
    const std::string stem = firstCharacters(name, 9);
    for (int k = 1; k <= 255; ++k) {
      char suffix[3];
      std::snprintf(suffix, sizeof suffix, "%02X", k);
      const std::string candidate = stem + suffix;
      if (FLayer.FindField(candidate) < 0) {
        FLayer.AddFieldInternal(candidate, type, width, decimal);
        break;
      }
    }
  }
  const int dummy = FLayer.FindFieldInternal("_DUMMY");
  if (dummy >= 0) FLayer.Field(dummy).SetDeleted(true);

  // Every row must hold its fields and lie inside the file.
  if (h.RecordsCount < 0) shp::RaiseCorruptFile(Path());
  if (h.RecordsCount > 0 &&
      (h.RecordSize < rowWidth ||
       std::int64_t{h.RecordsCount} * h.RecordSize > Size() - h.HeaderSize))
    shp::RaiseCorruptFile(Path());
}

std::int32_t TGIS_FileDBF::fieldWidth(int _index) {
  const TGIS_FieldInfo& f = FLayer.Field(_index);
  return f.Binary() != 0 ? f.Binary() : f.Width();
}

TGIS_Variant TGIS_FileDBF::GetField(std::int32_t _uid, const std::string& _field, int _id) {
  if (_uid < 1 || _uid > fileHeader.RecordsCount) return {};
  if (_uid != lastUid) {
    std::fill(fetchedFields.begin(), fetchedFields.end(), TGIS_Variant{});
    lastUid = _uid;
  }
  const int index = _field.empty() ? _id : FLayer.FindFieldInternal(_field);
  if (index < 0 || static_cast<std::size_t>(index) >= fetchedFields.size()) return {};
  TGIS_Variant& cached = fetchedFields[static_cast<std::size_t>(index)];
  if (!cached.IsEmpty()) return cached;
  try {
    const TGIS_FieldInfo& info = FLayer.Field(index);
    if (info.Saved()) {
      while (offsetFields.size() <= static_cast<std::size_t>(index)) {
        const int i = static_cast<int>(offsetFields.size()) - 1;
        offsetFields.push_back(offsetFields.back() + fieldWidth(i));
      }
      const std::int64_t row =
          fileHeader.HeaderSize + std::int64_t{_uid - 1} * fileHeader.RecordSize;
      const std::int64_t at = offsetFields[static_cast<std::size_t>(index)] + 1;
      if (at + fieldWidth(index) > fileHeader.RecordSize) shp::RaiseCorruptFile(Path());
      cached = readValue(index, _uid, row + at);
    }
  } catch (const std::exception& e) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FIELDNOEXIST), _field, 0, e);
  }
  return cached;
}

TGIS_Variant TGIS_FileDBF::readValue(int _index, std::int32_t _row, std::int64_t _position) {
  const TGIS_FieldInfo& info = FLayer.Field(_index);
  SetPosition(_position);
  const std::int32_t binary = info.Binary();
  const std::int32_t width = info.Width();
  const std::int32_t bytes = binary != 0 ? binary : width;
  if (bytes < 0 || _position > Size() - bytes) shp::RaiseCorruptFile(Path());

  if (info.FieldType() == gisFieldTypeString) {
    std::string raw(static_cast<std::size_t>(bytes), '\0');
    if (Read(raw.data(), bytes) != bytes) shp::RaiseCorruptFile(Path());
    const std::string text = GisAnsiToWideCP(raw, FLayer.CodePage());
    return std::string(foundation::TrimRightBlanks(text));
  }

  if (bytes > static_cast<std::int32_t>(bufIn.size()) - 2) shp::RaiseCorruptFile(Path());
  bufIn.fill(0);
  if (Read(bufIn.data(), bytes) != bytes) shp::RaiseCorruptFile(Path());
  const char* chars = reinterpret_cast<const char*>(bufIn.data());
  const std::string_view text = foundation::TrimBlanks(std::string_view(chars));

  switch (info.FieldType()) {
    case gisFieldTypeNumber:
      if (info.Decimal() != 0) {
        if (binary != 0) return shp::LoadDoubleLE(bufIn.data());
        if (blankOrStarred(text)) return TGIS_VarNull{};
        try {
          return GisStrToFloatTolerant(text);
        } catch (const EConvertError&) {
          // Text that is no number reads as 0; a number too large for a double has no value
          // to give, and 0 would pass for one.
          if (!beyondRange(text)) return 0.0;
          FLayer.NumberBeyondRange(_index, _row);
          return TGIS_VarNull{};
        }
      }
      if (binary != 0) return shp::LoadInt32LE(bufIn.data());
      if (blankOrStarred(text)) return TGIS_VarNull{};
      if (std::optional<TGIS_Variant> value = integerColumnValue(text, width)) return *value;
      FLayer.NumberBeyondRange(_index, _row);
      return TGIS_VarNull{};
    case gisFieldTypeFloat:
      if (binary != 0) return shp::LoadDoubleLE(bufIn.data());
      if (blankOrStarred(text)) return TGIS_VarNull{};
      return GisStrToFloatTolerant(text);
    case gisFieldTypeBoolean:
      switch (bufIn[0]) {
        case 0: case '0': case 'F': case 'N': case 'f': case 'n': return false;
        case 1: case '1': case 'T': case 'Y': case 't': case 'y': return true;
        default: return TGIS_VarNull{};
      }
    case gisFieldTypeDate:
      if (binary == 8) {
        const std::int64_t y = bufIn[0] | bufIn[1] << 8;
        const unsigned m = bufIn[2];
        const unsigned d = bufIn[3];
        if (y == 0 && m == 0 && d == 0) return TGIS_VarNull{};
        return dateValue(y, m, d, shp::LoadUInt32LE(bufIn.data() + 4) / kMillisecondsPerDay);
      }
      if (binary == 4) return dateOfPacked(shp::LoadUInt32LE(bufIn.data()));
      if (blankOrStarred(text)) return TGIS_VarNull{};
      return dateOfText(text);
    default:
      throw EGIS_Exception(GisResourceText(GIS_RS_ERR_UNTESTED), "", 0);
  }
}
