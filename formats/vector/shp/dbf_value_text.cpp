#include "formats/vector/shp/dbf_value_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/conversion_error.h"
#include "foundation/printf_float.h"
#include "foundation/variant_convert.h"

namespace shp {

namespace {

bool isInteger(TGIS_VarType _type) {
  switch (_type) {
    case TGIS_VarType::Int8:
    case TGIS_VarType::Int16:
    case TGIS_VarType::Int32:
    case TGIS_VarType::UInt8:
    case TGIS_VarType::UInt16:
    case TGIS_VarType::UInt32:
    case TGIS_VarType::Int64:
    case TGIS_VarType::UInt64:
      return true;
    default:
      return false;
  }
}

std::string fixed(double _value, int _decimal) {
  // Room for the 309 integer digits of the largest double, a sign, a point and the 255
  // decimals a column can have.
  char buffer[600];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, _value,
                                    std::chars_format::fixed, std::clamp(_decimal, 0, 255));
  if (result.ec != std::errc{}) return {};
  return std::string(buffer, result.ptr);
}

}  // namespace

std::optional<DbfNumber> DbfNumberText(const TGIS_Variant& _value, int _size, int _decimal) {
  std::string text;
  bool rounded = false;
  try {
    if (_value.IsNull()) {
      text.clear();
    } else if (_value.Type() == TGIS_VarType::UInt64) {
      text = std::to_string(std::get<std::uint64_t>(_value.Value()));
    } else if (isInteger(_value.Type())) {
      const std::int64_t v = GisVarToInt64(_value);
      text = std::to_string(v);
    } else {
      double v = 0;
      try {
        v = GisVarToDoubleOrZero(_value);
      } catch (const EConvertError&) {
        v = 0;
      }
      const std::string full = fixed(v, _decimal);
      text = full;
      for (int decimal = _decimal - 1; static_cast<int>(text.size()) > _size && decimal >= 0;
           --decimal) {
        text = fixed(v, decimal);
        // Only zeros given up leave the value the column would hold.
        const std::size_t givenUp = full.find('.') + 1 + static_cast<std::size_t>(decimal);
        rounded = full.find_first_not_of('0', givenUp) != std::string::npos;
      }
    }
  } catch (const std::exception&) {
    text = "0";
  }
  // Any other text would stand for another value.
  if (static_cast<int>(text.size()) > _size) return std::nullopt;
  return DbfNumber{
      std::string(static_cast<std::size_t>(std::max(0, _size - static_cast<int>(text.size()))),
                  ' ') +
          text,
      rounded};
}

std::string DbfFloatText(double _value) {
  if (!std::isfinite(_value)) return std::string(20, ' ');
  // The table's text never follows the process locale (a decimal comma would corrupt it).
  const std::string full = foundation::FormatPrintfFloat(_value, 'e', "", -1, 15);
  const std::size_t e = full.find('e');
  const std::string mantissa = full.substr(0, e);
  const char sign = full[e + 1];
  const int exponent = std::atoi(full.c_str() + e + 2);
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", exponent);
  // "d.dddddddddddddd" holds 16 characters, one decimal fewer with a minus sign.
  if (exponent <= 99) return mantissa.substr(0, 16) + 'E' + sign + (digits + 1);
  return mantissa.substr(0, 15) + 'E' + sign + digits;
}

}  // namespace shp
