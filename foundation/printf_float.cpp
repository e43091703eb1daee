/*
 * Builds the text of a double from a sign, the digits of its magnitude and padding, which are
 * worked out separately and joined at the end. The digits come from std::to_chars, which ignores
 * the locale; the alternate form of %g first needs the exponent after rounding to choose between
 * fixed and scientific notation. No state is kept between calls.
 */
#include "foundation/printf_float.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace foundation {

namespace {

// Room for the 309 integer digits of the largest double, the point and the exponent.
constexpr std::size_t kDigitsBeyondPrecision = 330;

// The precision must not be negative, since it is cast to an unsigned size. A failed conversion
// yields an empty string.
std::string ToChars(double _magnitude, std::chars_format _format, int _precision) {
  std::string buffer(kDigitsBeyondPrecision + static_cast<std::size_t>(_precision), '\0');
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), _magnitude, _format, _precision);
  buffer.resize(result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - buffer.data()) : 0);
  return buffer;
}

// The decimal exponent of the value once rounded to `_digits` significant digits.
int RoundedExponent(double _magnitude, int _digits) {
  if (_magnitude == 0) return 0;
  const std::string text = ToChars(_magnitude, std::chars_format::scientific, _digits - 1);
  // Parsing starts just after the "e", so "1.00000e+06" gives 6.
  return std::atoi(text.c_str() + text.find('e') + 1);
}

// %#g: %g that keeps its trailing zeros and its point. (Plain %g is to_chars' general format.)
std::string GeneralKeepingZeros(double _magnitude, int _precision) {
  const int digits = _precision == 0 ? 1 : _precision;
  // The exponent is taken after rounding because rounding can carry into a new digit: 999999.5 at
  // 6 digits becomes 1.00000e+06, so exponent 6 selects scientific form.
  const int exponent = RoundedExponent(_magnitude, digits);
  std::string text = exponent < -4 || exponent >= digits
                         ? ToChars(_magnitude, std::chars_format::scientific, digits - 1)
                         : ToChars(_magnitude, std::chars_format::fixed, digits - 1 - exponent);
  // With one significant digit, "1e+06" becomes "1.e+06"; in fixed form the point goes at the end,
  // as in "100000.".
  if (text.find('.') == std::string::npos) {
    const std::size_t e = text.find('e');
    text.insert(e == std::string::npos ? text.size() : e, ".");
  }
  return text;
}

}  // namespace

std::string FormatPrintfFloat(double _value, char _letter, std::string_view _flags, int _width,
                              int _precision) {
  const auto flag = [&](char _f) { return _flags.find(_f) != std::string_view::npos; };
  const bool upper = std::isupper(static_cast<unsigned char>(_letter)) != 0;
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(_letter)));
  const int precision = _precision < 0 ? 6 : _precision;
  const double magnitude = std::fabs(_value);
  const bool finite = std::isfinite(_value);

  std::string digits;
  if (!finite) {
    digits = std::isnan(_value) ? "nan" : "inf";
  } else if (lower == 'f') {
    digits = ToChars(magnitude, std::chars_format::fixed, precision);
    if (flag('#') && precision == 0) digits += '.';
  } else if (lower == 'e') {
    digits = ToChars(magnitude, std::chars_format::scientific, precision);
    if (flag('#') && precision == 0) digits.insert(digits.find('e'), ".");
  } else {
    digits = flag('#') ? GeneralKeepingZeros(magnitude, precision)
                       : ToChars(magnitude, std::chars_format::general, precision == 0 ? 1 : precision);
  }
  if (upper)
    std::transform(digits.begin(), digits.end(), digits.begin(),
                   [](char _c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(_c))); });

  std::string sign;
  // The sign bit is tested rather than "< 0", so negative zero keeps its minus.
  if (std::signbit(_value)) sign = "-";
  else if (flag('+')) sign = "+";
  else if (flag(' ')) sign = " ";

  const std::size_t length = sign.size() + digits.size();
  // A negative width becomes 0 here; cast directly it would turn into a huge size.
  const std::size_t width = _width > 0 ? static_cast<std::size_t>(_width) : 0;
  if (length >= width) return sign + digits;
  const std::size_t pad = width - length;
  // Tested before "0", so left alignment wins when both flags are given.
  if (flag('-')) return sign + digits + std::string(pad, ' ');
  // Zeros go between sign and digits: -3.5 with width 8 and precision 1 gives "-00003.5".
  if (flag('0') && finite) return sign + std::string(pad, '0') + digits;
  return std::string(pad, ' ') + sign + digits;
}

}  // namespace foundation
