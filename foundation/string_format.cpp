/*
 * Writes a variant as text by a format text. Format answers an empty format with the value's own
 * text and hands the others to FormatValue, which tries the value as a number, then as a date, and
 * last by its kind code as a Boolean or a text. The helpers share no state, and standard
 * exceptions they let out end in Format as "ERR".
 */
#include "foundation/string_format.h"

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "foundation/date_format.h"
#include "foundation/number_format.h"
#include "foundation/text_case.h"
#include "foundation/utf8.h"
#include "foundation/variant_convert.h"

namespace {

// FormatText cuts this end down to the text's length, so a format without a usable range writes at
// most 8192 characters.
constexpr int64_t kWholeTextEnd = 8192;

// Without a semicolon the whole format is the text for true, and false gives an empty text.
std::string FormatBoolean(std::string_view _format, bool _value) {
  const size_t split = _format.find(';');
  if (split == std::string_view::npos) return _value ? std::string(_format) : std::string();
  if (_value) return std::string(_format.substr(0, split));
  // A run of semicolons counts as one separator, while later ones belong to the text: for false,
  // "Yes;;No" gives "No" and "a;b;c" gives "b;c".
  const size_t falseStart = _format.find_first_not_of(';', split);
  return falseStart == std::string_view::npos ? std::string()
                                              : std::string(_format.substr(falseStart));
}

// A signed position of a substring range; nothing when the text is not one.
std::optional<int64_t> ReadPosition(std::string_view _text) {
  bool negative = false;
  if (!_text.empty() && _text.front() == '-') {
    negative = true;
    _text.remove_prefix(1);
  }
  // A missing number, or a lone minus sign, reads as 0, which FormatText takes as a request for
  // the whole text.
  if (_text.empty()) return 0;
  // Nine digits at most keep std::stoll within range; a longer number gives nothing, and
  // FormatText then writes the format itself.
  if (_text.size() > 9 || _text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  const int64_t v = std::stoll(std::string(_text));
  return negative ? -v : v;
}

std::string EscapeAngleBrackets(const std::string& _text) {
  std::string result;
  for (char c : _text) {
    if (c == '<')
      result += "&lt;";
    else if (c == '>')
      result += "&gt;";
    else
      result += c;
  }
  return result;
}

std::string FormatText(std::string_view _format, const std::string& _value) {
  std::string range;
  bool escape = false;
  // The "H" is taken out wherever it stands, so "H2$4" and "2$4H" mean the same.
  for (char c : _format) {
    if (c == 'H')
      escape = true;
    else
      range += c;
  }
  if (range.find_first_not_of("0123456789-$Ss") != std::string::npos) return std::string(_format);
  const size_t separator = range.find_first_of("$Ss");
  if (separator != std::string::npos &&
      range.find_first_of("$Ss", separator + 1) != std::string::npos)
    return std::string(_format);
  const char mode = separator == std::string::npos ? '$' : range[separator];
  const std::optional<int64_t> startRead = ReadPosition(range.substr(0, separator));
  const std::optional<int64_t> endRead = separator == std::string::npos
                                             ? std::optional<int64_t>(0)
                                             : ReadPosition(range.substr(separator + 1));
  if (!startRead || !endRead) return std::string(_format);

  // Positions count characters, not bytes.
  std::vector<std::string> chars;
  // Each entry holds the bytes of one code point, so a cut never splits a multi-byte character.
  foundation::ForEachCodePoint(_value, [&](char32_t cp) {
    chars.emplace_back();
    foundation::AppendUtf8(chars.back(), cp);
  });
  const auto length = static_cast<int64_t>(chars.size());
  int64_t start = *startRead;
  int64_t end = *endRead;
  // A zero on either side drops both positions: "3$", "$3" and a plain "3" all select the whole
  // text.
  if (start == 0 || end == 0) {
    start = 1;
    end = kWholeTextEnd;
  }
  // With "Hello" and "-3$-1", start becomes 5 - 3 + 1 = 3 and end 5 - 1 + 1 = 5, which gives
  // "llo".
  if (start < 0) start = length + start + 1;
  if (end < 0) end = length + end + 1;
  // Clamping keeps the index below inside chars; a start past the end leaves the loop unentered
  // and the result empty.
  start = std::max<int64_t>(start, 1);
  end = std::min(end, length);
  std::string result;
  for (int64_t i = start; i <= end; ++i) result += chars[static_cast<size_t>(i - 1)];

  // Case changes after the cut and escaping comes last, so positions count the value's own
  // characters and "&lt;" keeps its small letters.
  if (mode == 'S') result = foundation::UnicodeUpperCase(result);
  if (mode == 's') result = foundation::UnicodeLowerCase(result);
  return escape ? EscapeAngleBrackets(result) : result;
}

// Integers travel in the second member and floating values in the third, with the type telling the
// formatter which one counts.
std::optional<foundation::FormatNumber> AsFormatNumber(const TGIS_Variant& _value) {
  using Type = foundation::FormatNumber::Type;
  const TGIS_Variant::Storage& v = _value.Value();
  if (const auto* x = std::get_if<int8_t>(&v)) return foundation::FormatNumber{Type::Int8, *x, 0};
  if (const auto* x = std::get_if<int16_t>(&v)) return foundation::FormatNumber{Type::Int16, *x, 0};
  if (const auto* x = std::get_if<int32_t>(&v)) return foundation::FormatNumber{Type::Int32, *x, 0};
  if (const auto* x = std::get_if<int64_t>(&v)) return foundation::FormatNumber{Type::Int64, *x, 0};
  if (const auto* x = std::get_if<uint8_t>(&v)) return foundation::FormatNumber{Type::UInt8, *x, 0};
  if (const auto* x = std::get_if<uint16_t>(&v))
    return foundation::FormatNumber{Type::UInt16, *x, 0};
  if (const auto* x = std::get_if<uint32_t>(&v))
    return foundation::FormatNumber{Type::UInt32, *x, 0};
  if (const auto* x = std::get_if<float>(&v)) return foundation::FormatNumber{Type::Single, 0, *x};
  if (const auto* x = std::get_if<double>(&v)) return foundation::FormatNumber{Type::Double, 0, *x};
  // Scaled counts ten-thousandths: 12345 becomes 1.2345.
  if (const auto* x = std::get_if<TGIS_Currency>(&v))
    return foundation::FormatNumber{Type::Currency, 0, static_cast<double>(x->Scaled) / 10000.0};
  return std::nullopt;
}

std::string FormatValue(std::string_view _format, const TGIS_Variant& _value) {
  if (const std::optional<foundation::FormatNumber> number = AsFormatNumber(_value))
    return foundation::FormatNumberText(_format, *number);
  if (const auto* date = _value.Get<TGIS_VarDate>())
    return foundation::FormatDateText(_format, date->Days);
  switch (GisVarKind(_value)) {
    case 10:
      return FormatBoolean(_format, GisVarToBoolean(_value));
    case 11:
    case 12:
      return FormatText(_format, GisVarToStrOrEmpty(_value));
    default:
      return {};
  }
}

}  // namespace

std::string TGIS_StringFormat::Format(std::string_view _format, const TGIS_Variant& _value) {
  try {
    if (_format.empty()) return GisVarToUnicodeStr(_value);
    return FormatValue(_format, _value);
  } catch (const std::exception&) {
    return "ERR";
  }
}
