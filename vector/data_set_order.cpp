#include "vector/data_set_order.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/code_page.h"
#include "foundation/number_text.h"
#include "foundation/variant_convert.h"

namespace vector {

namespace {

using platform::DataAnsiText;
using platform::DataDate;
using platform::DataFieldType;
using platform::DataValue;

// Null, numbers, texts, undecoded bytes.
int ClassOf(const DataValue& _value) {
  return std::visit(
      [](const auto& _held) {
        using T = std::decay_t<decltype(_held)>;
        if constexpr (std::is_same_v<T, std::monostate>) return 0;
        else if constexpr (std::is_same_v<T, std::string>) return 2;
        else if constexpr (std::is_same_v<T, DataAnsiText> ||
                           std::is_same_v<T, std::vector<std::uint8_t>>)
          return 3;
        else return 1;
      },
      _value);
}

// A number's value, exactly for every 64-bit integer.
long double NumberOf(const DataValue& _value) {
  if (const auto* i = std::get_if<std::int64_t>(&_value)) return static_cast<long double>(*i);
  if (const auto* d = std::get_if<double>(&_value)) return *d;
  if (const auto* b = std::get_if<bool>(&_value)) return *b ? 1 : 0;
  return std::get<DataDate>(_value).Days;
}

// The bytes of a value of the last class; an 8-bit text without the blanks a fixed width pads it
// with, on either side of a comparison, as SQL compares fixed-width texts (a legacy table's
// CHAR(10) holds "Hel" as "Hel" and seven blanks).
std::string_view BytesOf(const DataValue& _value) {
  if (const auto* text = std::get_if<DataAnsiText>(&_value)) {
    const std::string_view bytes = text->Bytes;
    const std::size_t end = bytes.find_last_not_of(' ');
    return bytes.substr(0, end == std::string_view::npos ? 0 : end + 1);
  }
  const auto& bytes = std::get<std::vector<std::uint8_t>>(_value);
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

int Sign(int _order) { return (_order > 0) - (_order < 0); }

bool IsNumberColumn(DataFieldType _type) {
  switch (_type) {
    case DataFieldType::SmallInt:
    case DataFieldType::Integer:
    case DataFieldType::LargeInt:
    case DataFieldType::AutoInc:
    case DataFieldType::Word:
    case DataFieldType::Boolean:
    case DataFieldType::Float:
    case DataFieldType::Currency:
    case DataFieldType::Bcd:
    case DataFieldType::FmtBcd:
    case DataFieldType::Date:
    case DataFieldType::Time:
    case DataFieldType::DateTime:
    case DataFieldType::TimeStamp:
      return true;
    default:
      return false;
  }
}

bool IsTextColumn(DataFieldType _type) {
  return _type == DataFieldType::String || _type == DataFieldType::FixedChar ||
         _type == DataFieldType::WideString;
}

// The key's own value: a number, a UTF-8 text, or nothing.
DataValue NaturalValue(const TGIS_Variant& _key) {
  if (_key.IsMissing()) return {};
  switch (GisVarKind(_key)) {
    case 3:
    case 4:
    case 5:
      return GisVarToInt64(_key);
    case 10:
      return std::int64_t{GisVarToBoolean(_key) ? 1 : 0};
    case 11:
    case 12:
      return foundation::VarToText(_key);
    default:
      return GisVarToDoubleOrZero(_key);
  }
}

// A text as a number where the database reads it as one (blanks around it allowed, no
// hexadecimal): a whole number within 64 bits as an integer.
DataValue NumberOfText(const std::string& _text) {
  const std::size_t first = _text.find_first_not_of(" \t\n\r");
  const std::size_t last = _text.find_last_not_of(" \t\n\r");
  if (first == std::string::npos) return _text;
  const std::string_view trimmed = std::string_view(_text).substr(first, last - first + 1);
  const auto number = foundation::TryTextToFloat(trimmed, '.');
  if (!number || !std::isfinite(*number)) return _text;
  if (trimmed.find_first_of(".eE") == std::string_view::npos)
    if (const auto integer = foundation::TryTextToInt64(trimmed)) return *integer;
  return *number;
}

// A number as a column of texts holds it (the database finds a text equal to a number when the
// text reads as it, but sorts the column by text): a whole number's digits ("12" for 12.0),
// another in 15 significant digits.
std::string TextOfNumber(const DataValue& _number) {
  if (const auto* integer = std::get_if<std::int64_t>(&_number)) return std::to_string(*integer);
  const long double value = NumberOf(_number);
  if (std::trunc(value) == value && std::fabs(value) < 9.2e18L)
    return std::to_string(static_cast<std::int64_t>(value));
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", static_cast<double>(value));
  return text;
}

}  // namespace

int DataSetOrder(const DataValue& _a, const DataValue& _b) {
  const int classA = ClassOf(_a);
  const int classB = ClassOf(_b);
  if (classA != classB) return classA < classB ? -1 : 1;
  switch (classA) {
    case 0:
      return 0;
    case 1: {
      const long double a = NumberOf(_a);
      const long double b = NumberOf(_b);
      return a < b ? -1 : a > b ? 1 : 0;
    }
    case 2:
      return Sign(std::get<std::string>(_a).compare(std::get<std::string>(_b)));
    default:
      return Sign(BytesOf(_a).compare(BytesOf(_b)));
  }
}

JoinKey::JoinKey(const TGIS_Variant& _key, DataFieldType _column, int _codePage)
    : FValue(NaturalValue(_key)) {
  const auto* text = std::get_if<std::string>(&FValue);
  if (text && IsNumberColumn(_column)) FValue = NumberOfText(*text);
  else if (!text && ClassOf(FValue) == 1 && IsTextColumn(_column)) FValue = TextOfNumber(FValue);
  if (const auto* converted = std::get_if<std::string>(&FValue)) {
    FBytes = GisWideToAnsiCP(*converted, _codePage);
    FEncodable = GisAnsiToWideCP(FBytes, _codePage) == *converted;
  }
}

DataValue JoinKey::AsValue(bool _eightBit) const {
  if (_eightBit && std::holds_alternative<std::string>(FValue)) return DataAnsiText{FBytes};
  return FValue;
}

int JoinKey::Compare(const DataValue& _value) const {
  const bool eightBit = std::holds_alternative<DataAnsiText>(_value);
  const int order = DataSetOrder(_value, AsValue(eightBit));
  // A key the code page cannot hold sorts where its substitutes do, but is never found there.
  if (order == 0 && eightBit && !FEncodable) return -1;
  return order;
}

}  // namespace vector
