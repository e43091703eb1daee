/*
 * Turns a number into text as directed by a format string. The entry point splits a standard
 * format into letter and precision and dispatches on the letter; anything else goes to the custom
 * pattern writer. The letter formats are layered: a raw conversion with "." is rounded, cleared of
 * a negative zero, then grouped where needed. Only the C, N and P forms take separators from the
 * shared format settings; the others keep ".". Failures leave as std::runtime_error.
 */
#include "foundation/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "foundation/format_settings.h"
#include "foundation/number_pattern.h"
#include "foundation/number_text.h"

namespace foundation {

namespace {

// The letter's case shows only in the output of E, G and X.
constexpr std::string_view kStandardLetters = "CcDdEeFfGgNnPpRrXx";
// Precisions above this are refused rather than producing texts of unbounded length.
constexpr int kMaxPrecision = 99;

[[noreturn]] void Fail(const char* _why) { throw std::runtime_error(_why); }

std::string ToChars(double _value, std::chars_format _format, int _precision) {
  if (!std::isfinite(_value)) Fail("not a finite number");
  // The largest double has 309 integer digits; with sign, point and 99 decimals that makes 410
  // characters, which fit.
  char buffer[512];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, _value, _format, _precision);
  if (r.ec != std::errc()) Fail("number too long");
  return std::string(buffer, r.ptr);
}

// A "-" in front of a text whose digits are all zero is dropped: a value that rounds to zero is
// written as zero.
std::string WithoutNegativeZero(std::string _text) {
  if (!_text.empty() && _text.front() == '-' &&
      _text.find_first_of("123456789") == std::string::npos)
    _text.erase(0, 1);
  return _text;
}

std::string Fixed(double _value, int _decimals) {
  return WithoutNegativeZero(ToChars(_value, std::chars_format::fixed, _decimals));
}

// "d.dddE+ddd": the exponent with its sign and at least three digits.
std::string Scientific(double _value, int _decimals, bool _trimZeros) {
  std::string text = ToChars(_value, std::chars_format::scientific, _decimals);
  const size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  if (_trimZeros && mantissa.find('.') != std::string::npos) {
    while (mantissa.back() == '0') mantissa.pop_back();
    // The point ends the zero trimming: "1.500" becomes "1.5", and "2.000" becomes "2." and then
    // "2".
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  const char sign = text[e + 1];
  std::string exponent = text.substr(e + 2);
  // The conversion writes at least two exponent digits, so "05" is widened to "005".
  if (exponent.size() < 3) exponent.insert(0, 3 - exponent.size(), '0');
  return WithoutNegativeZero(mantissa) + "E" + sign + exponent;
}

// The digits of a fixed text grouped by thousands, with the model's separators.
std::string Grouped(const std::string& _fixed) {
  const TGIS_FormatSettings& fs = GisFormatSettings();
  // The sign is set aside because it would count as a digit: "-123" would come out as "-,123".
  const bool negative = !_fixed.empty() && _fixed.front() == '-';
  const std::string body = negative ? _fixed.substr(1) : _fixed;
  const size_t point = body.find('.');
  const std::string integer = body.substr(0, point);
  std::string result;
  for (size_t i = 0; i < integer.size(); ++i) {
    // A separator goes in where a multiple of three digits remains: "1234567" gets one before the
    // 2 and one before the 5.
    if (i > 0 && (integer.size() - i) % 3 == 0) result += fs.ThousandSeparator;
    result += integer[i];
  }
  if (point != std::string::npos) result += fs.DecimalSeparator + body.substr(point + 1);
  return negative ? "-" + result : result;
}

// `_precision` counts significant digits and must be at least 1, which FormatStandard ensures.
std::string General(double _value, int _precision) {
  if (!std::isfinite(_value)) Fail("not a finite number");
  if (_value == 0) return "0";
  // The exponent after rounding to the precision: 9.99 with two digits is 1.0E+001.
  const std::string rounded = ToChars(_value, std::chars_format::scientific, _precision - 1);
  int exponent = 0;
  const char* e = rounded.c_str() + rounded.find('e') + 1;
  if (*e == '+') ++e;
  std::from_chars(e, rounded.c_str() + rounded.size(), exponent);
  if (exponent >= _precision || exponent < -5) return Scientific(_value, _precision - 1, true);
  // Significant digits become decimals: 1234.5 with six digits has exponent 3, so two decimals
  // give "1234.50", trimmed to "1234.5".
  std::string text = Fixed(_value, std::max(0, _precision - 1 - exponent));
  // Without a point the zeros belong to the integer, and trimming would turn "100" into "1".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

int DefaultGeneralPrecision(FormatNumber::Type _type) {
  switch (_type) {
    case FormatNumber::Type::Int8:
    case FormatNumber::Type::UInt8:
      return 3;
    case FormatNumber::Type::Int16:
    case FormatNumber::Type::UInt16:
      return 5;
    case FormatNumber::Type::Single:
      return 7;
    case FormatNumber::Type::Double:
    case FormatNumber::Type::Currency:
      return 15;
    case FormatNumber::Type::Int64:
      return 19;
    default:
      return 10;
  }
}

int64_t AsInt64(const FormatNumber& _value) {
  if (_value.IsInteger()) return _value.Integer;
  const double r = std::nearbyint(_value.Float);
  // The upper bound is exclusive because 2^63 is a double but no int64_t. The negated test also
  // refuses NaN.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) Fail("out of range");
  return static_cast<int64_t>(r);
}

// The width is a minimum; longer digits are never cut.
std::string PadDigits(std::string _digits, int _width) {
  if (static_cast<int>(_digits.size()) < _width)
    _digits.insert(0, static_cast<size_t>(_width) - _digits.size(), '0');
  return _digits;
}

std::string Hexadecimal(const FormatNumber& _value, int _width, bool _upper) {
  // Negative values show as 64-bit two's complement whatever their Kind, so -1 gives sixteen f
  // digits.
  const auto bits = static_cast<uint64_t>(AsInt64(_value));
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
  std::string digits(buffer, r.ptr);
  if (_upper)
    for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return PadDigits(digits, _width);
}

std::string Decimal(const FormatNumber& _value, int _width) {
  const int64_t v = AsInt64(_value);
  // Negated as unsigned, since the lowest int64_t has no positive counterpart.
  const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  // Padded before the sign is added, so -5 with width 3 is "-005".
  const std::string digits = PadDigits(std::to_string(magnitude), _width);
  return v < 0 ? "-" + digits : digits;
}

std::string Currency(double _value, int _decimals) {
  const std::string amount = Grouped(Fixed(std::fabs(_value), _decimals));
  const std::string& symbol = GisFormatSettings().CurrencySymbol;
  // The sign is taken from the rounded text: -0.001 with two decimals is zero and gets no
  // parentheses.
  const bool negative = _value < 0 && Fixed(_value, _decimals).front() == '-';
  return negative ? "(" + symbol + amount + ")" : symbol + amount;
}

std::string Lowered(std::string _text) {
  for (char& c : _text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return _text;
}

std::string FormatStandard(char _letter, int _precision, const FormatNumber& _value) {
  const double v = _value.AsDouble();
  const bool upper = _letter >= 'A' && _letter <= 'Z';
  // A negative precision means none was given, so an explicit 0 still counts.
  auto orDefault = [&](int _default) { return _precision >= 0 ? _precision : _default; };
  switch (std::toupper(static_cast<unsigned char>(_letter))) {
    case 'C':
      return Currency(v, orDefault(2));
    case 'D':
      return Decimal(_value, orDefault(0));
    case 'E': {
      const std::string text = Scientific(v, orDefault(6), false);
      return upper ? text : Lowered(text);
    }
    case 'F':
      return Fixed(v, orDefault(2));
    case 'G': {
      // G0 behaves like a bare G.
      const int precision = _precision > 0 ? _precision : DefaultGeneralPrecision(_value.Kind);
      std::string text;
      // Integers that fit are written exactly, without passing through double. 1234 as G3 has four
      // characters, so General writes 1.23E+003.
      if (_value.IsInteger() &&
          static_cast<int>(std::to_string(_value.Integer).size()) <= precision)
        text = std::to_string(_value.Integer);
      else
        text = General(v, precision);
      return upper ? text : Lowered(text);
    }
    case 'N':
      return Grouped(Fixed(v, orDefault(2)));
    case 'P':
      // Scaling can overflow to infinity near the top of the double range; Fixed then fails.
      return Grouped(Fixed(v * 100, orDefault(2))) + " %";
    case 'R':
      // Unlike the fixed and scientific forms, this writes infinities and NaN as text instead of
      // failing.
      return GisFloatToDotStr(v);
    case 'X':
      return Hexadecimal(_value, orDefault(0), upper);
  }
  Fail("not a standard format");
}

}  // namespace

std::string FormatNumberText(std::string_view _format, const FormatNumber& _value) {
  // "F2" and a lone "F" are standard; "F2x", "0.00" and an empty format go to the pattern writer.
  const bool standard = !_format.empty() &&
                        kStandardLetters.find(_format.front()) != std::string_view::npos &&
                        _format.find_first_not_of("0123456789", 1) == std::string_view::npos;
  if (!standard) return FormatNumberPattern(_format, _value);

  int precision = -1;
  const std::string_view digits = _format.substr(1);
  if (!digits.empty()) {
    // Digits after R are ignored.
    if (digits.size() > 2 && _format.front() != 'R' && _format.front() != 'r')
      Fail("precision too large");
    // Only two digits are read. The length test above counts leading zeros too, so "F002" is
    // refused.
    precision = std::atoi(std::string(digits.substr(0, 2)).c_str());
    if (precision > kMaxPrecision) Fail("precision too large");
  }
  return FormatStandard(_format.front(), precision, _value);
}

}  // namespace foundation
