#include "foundation/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "foundation/conversion_error.h"
#include "foundation/text_utils.h"

namespace {

// The decimal separator the calling thread tried last; 0 until its first tolerant read.
thread_local char tl_decimal_separator = 0;

// The process-wide number format of the engine: numbers are read and written with ".".
constexpr char kProcessDecimalSeparator = '.';

// Trims the text of blanks and removes a leading sign; true when that sign was "-".
bool TrimAndTakeSign(std::string_view& text) {
  text = foundation::TrimBlanks(text);
  if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
  const bool negative = text.front() == '-';
  text.remove_prefix(1);
  return negative;
}

}  // namespace

namespace foundation {

std::optional<double> TryTextToFloat(std::string_view text, char decimalSeparator,
                                     bool* beyondRange) {
  if (beyondRange) *beyondRange = false;
  const bool negative = TrimAndTakeSign(text);
  if (foundation::SameTextAscii(text, "INF")) {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  if (foundation::SameTextAscii(text, "NAN")) return std::numeric_limits<double>::quiet_NaN();

  // Copy into canonical form ("." separator) while checking the shape of the number.
  std::string canonical;
  canonical.reserve(text.size());
  size_t i = 0;
  int mantissaDigits = 0;
  bool seenNonZero = false, seenPoint = false;
  long long integerDigits = 0, leadingFractionZeros = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      ++mantissaDigits;
      if (!seenPoint) {
        if (seenNonZero || c != '0') ++integerDigits;
      } else if (!seenNonZero && c == '0') {
        ++leadingFractionZeros;
      }
      if (c != '0') seenNonZero = true;
      canonical.push_back(c);
    } else if (c == decimalSeparator && !seenPoint) {
      seenPoint = true;
      canonical.push_back('.');
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) return std::nullopt;
  long long exponent = 0;
  if (i < text.size()) {
    if (text[i] != 'e' && text[i] != 'E') return std::nullopt;
    canonical.push_back('e');
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) canonical.push_back(text[i++]);
    const size_t digitsStart = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) canonical.push_back(text[i]);
    if (i == digitsStart || i != text.size()) return std::nullopt;
    const auto expText = std::string_view(canonical).substr(canonical.find('e') + 1);
    const std::errc expError =
        std::from_chars(expText.data() + (expText.front() == '+' ? 1 : 0),
                        expText.data() + expText.size(), exponent)
            .ec;
    // An exponent too long to hold, or merely beyond this bound, is far beyond either end of
    // the range; bounding it keeps the magnitude sum below from overflowing.
    constexpr long long kFarExponent = 100000;
    if (expError != std::errc()) exponent = expText.front() == '-' ? -kFarExponent : kFarExponent;
    exponent = std::clamp(exponent, -kFarExponent, kFarExponent);
  }
  // Position of the first non-zero digit relative to the decimal point, for telling underflow
  // from overflow.
  const long long magnitude = (integerDigits > 0 ? integerDigits : -leadingFractionZeros) + exponent;

  double value = 0;
  const auto [ptr, ec] =
      std::from_chars(canonical.data(), canonical.data() + canonical.size(), value,
                      std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // The exponent field may have saturated; the digits tell which end the value fell off.
    if (!seenNonZero || magnitude < 0) {
      value = 0;
    } else {
      if (beyondRange) *beyondRange = true;
      return std::nullopt;
    }
  } else if (ec != std::errc() || ptr != canonical.data() + canonical.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<std::int64_t> TryTextToInt64(std::string_view text) {
  const bool negative = TrimAndTakeSign(text);
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  constexpr std::uint64_t kMaxPositive = std::numeric_limits<std::int64_t>::max();
  if (base == 16 && !negative) return static_cast<std::int64_t>(magnitude);  // two's complement
  if (negative) {
    if (magnitude > kMaxPositive + 1) return std::nullopt;
    return static_cast<std::int64_t>(0 - magnitude);
  }
  if (magnitude > kMaxPositive) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

}  // namespace foundation

double GisStrToFloatTolerant(std::string_view text) {
  if (static_cast<unsigned char>(tl_decimal_separator) < ' ') {
    tl_decimal_separator = kProcessDecimalSeparator;
  }
  if (const auto value = foundation::TryTextToFloat(text, tl_decimal_separator)) return *value;
  tl_decimal_separator = tl_decimal_separator == '.' ? ',' : '.';
  if (const auto value = foundation::TryTextToFloat(text, tl_decimal_separator)) return *value;
  throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

namespace {

// The significant digits of GisFloatToDotStr.
constexpr int kDotStrDigits = 15;

}  // namespace

std::string GisFloatToDotStr(double value) {
  return foundation::FloatToGeneralText(value, kDotStrDigits);
}

namespace foundation {

std::string FloatToGeneralText(double value, int significantDigits) {
  std::string out;
  AppendGeneralText(out, value, significantDigits);
  return out;
}

void AppendFloatDotStr(std::string& out, double value) {
  AppendGeneralText(out, value, kDotStrDigits);
}

void AppendGeneralText(std::string& out, double value, int significantDigits) {
  if (std::isnan(value)) {
    out += "NAN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-INF" : "INF";
    return;
  }
  if (value == 0) {
    out += '0';
    return;
  }

  char buffer[64];
  // The plain notation is printf's %g of the asked digits: it writes plain text exactly where
  // the exponent of the rounded value lies from -4 to below the digits, trailing zeros dropped.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general,
                              significantDigits);
  if (std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)).find('e') ==
      std::string_view::npos) {
    out.append(buffer, result.ptr);
    return;
  }
  // Correctly rounded to the asked digits: "d.ddd...e[+-]x". Next to the largest double that
  // rounding can go beyond it, to a text no reader takes: there the shortest text that reads
  // back to the value serves instead.
  result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                         significantDigits - 1);
  double readBack = 0;
  if (std::fabs(value) >= 1e308 &&
      std::from_chars(buffer, result.ptr, readBack).ec == std::errc::result_out_of_range) {
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    significantDigits = std::numeric_limits<double>::max_digits10;
  }
  const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  const size_t ePos = text.find('e');
  const bool negative = text.front() == '-';
  // The digits without sign and point, trailing zeros dropped (one kept); written into the
  // caller's text without a string of their own, as coordinates are written by the million.
  char digitBuffer[64];
  size_t digitCount = 0;
  for (char c : text.substr(0, ePos)) {
    if (c >= '0' && c <= '9') digitBuffer[digitCount++] = c;
  }
  int exponent = 0;
  std::string_view expText = text.substr(ePos + 1);
  if (expText.front() == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
  while (digitCount > 1 && digitBuffer[digitCount - 1] == '0') --digitCount;
  const std::string_view digits(digitBuffer, digitCount);

  if (negative) out += '-';
  if (exponent >= -4 && exponent < significantDigits) {
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<size_t>(-exponent - 1), '0');
      out += digits;
    } else {
      const size_t intDigits = static_cast<size_t>(exponent) + 1;
      if (digits.size() <= intDigits) {
        out += digits;
        out.append(intDigits - digits.size(), '0');
      } else {
        out += digits.substr(0, intDigits);
        out += '.';
        out += digits.substr(intDigits);
      }
    }
    return;
  }
  out += digits.front();
  if (digits.size() > 1) {
    out += '.';
    out += digits.substr(1);
  }
  out += 'E';
  char exponentBuffer[8];
  const auto written = std::to_chars(exponentBuffer, exponentBuffer + sizeof exponentBuffer, exponent);
  out.append(exponentBuffer, written.ptr);
}

}  // namespace foundation
