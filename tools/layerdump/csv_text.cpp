/*
 * Turns attribute values into text and texts into CSV rows. ValueText picks a form by the
 * variant's type, dates going through dateText, and CsvRow passes each field through CsvField, so
 * callers hand over raw, unquoted text.
 */
#include "tools/layerdump/csv_text.h"

#include <cmath>
#include <cstdio>

#include "foundation/calendar_days.h"
#include "foundation/variant_convert.h"
#include "tools/layerdump/wkt_text.h"

namespace layerdump {

namespace {

std::string dateText(double _days) {
  // Rounds down, not towards zero, so the time of day stays positive before day zero: -0.25 gives
  // day -1 and a rest of 0.75, which is 64800 seconds or 18:00:00.
  const double whole = std::floor(_days);
  std::int64_t y = 0;
  unsigned m = 0;
  unsigned d = 0;
  foundation::CivilFromDays(static_cast<std::int64_t>(whole), y, m, d);
  const long seconds = std::lround((_days - whole) * 86'400.0);
  char buffer[96];  // room for any values the compiler can imagine, not only real dates
  if (seconds == 0)
    std::snprintf(buffer, sizeof buffer, "%04lld/%02u/%02u", static_cast<long long>(y), m, d);
  else
    std::snprintf(buffer, sizeof buffer, "%04lld/%02u/%02u %02ld:%02ld:%02ld",
                  static_cast<long long>(y), m, d, seconds / 3600, seconds / 60 % 60, seconds % 60);
  return buffer;
}

}  // namespace

std::string CsvField(std::string_view _text) {
  // An empty text needs no quotes and leaves nothing between its commas. A text holding a"b comes
  // out as "a""b".
  const bool quote = _text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!_text.empty() && (_text.front() == ' ' || _text.back() == ' '));
  if (!quote) return std::string(_text);
  std::string out = "\"";
  for (const char c : _text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CsvRow(const std::vector<std::string>& _fields) {
  std::string row;
  for (std::size_t i = 0; i < _fields.size(); ++i) {
    if (i > 0) row += ',';
    row += CsvField(_fields[i]);
  }
  row += '\n';
  return row;
}

std::string ValueText(const TGIS_Variant& _value) {
  switch (_value.Type()) {
    case TGIS_VarType::Empty:
    case TGIS_VarType::Null: return {};
    case TGIS_VarType::Single: return ShortestNumber(*_value.Get<float>());
    case TGIS_VarType::Double: return ShortestNumber(*_value.Get<double>());
    case TGIS_VarType::Date: return dateText(_value.Get<TGIS_VarDate>()->Days);
    case TGIS_VarType::Boolean: return *_value.Get<bool>() ? "1" : "0";
    // Types without a case above, texts among them, take the library's own conversion.
    default: return GisVarToStrOrEmpty(_value);
  }
}

}  // namespace layerdump
