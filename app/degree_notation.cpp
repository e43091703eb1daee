/*
 * Reads typed angles and plain numbers into doubles and writes doubles back as text, keeping no
 * state between calls. Reading rests on one scanner that reports both the value and where it
 * stopped, so a caller can refuse leftover text or ignore it. An angle is trimmed, freed of its
 * hemisphere letters and sign, split into up to three numbers, then checked or wrapped. Writing
 * goes the other way: the angle is split, carries are settled, and each part is formatted through
 * FixedText. Conversions use from_chars and to_chars, which ignore the locale.
 */
#include "app/degree_notation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

constexpr std::string_view kDegreeSign = "\xC2\xB0";
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A decimal number that starts at `at`: optional sign, digits, "." or "," and digits, and an
// exponent when digits follow its "e". `End` is where it stops (`at` itself when no digit was
// found); `Value` is nothing when the number lies beyond the range of a double.
struct ScannedNumber {
  std::size_t End = 0;
  std::optional<double> Value;
};

// Copies the accepted characters into `number` while scanning, turning "," into ".", because
// from_chars takes only the point. ReadAnglePieces passes `signAllowed` false, since ReadAngle has
// already taken the sign.
ScannedNumber ScanNumber(std::string_view text, std::size_t at, bool signAllowed = true) {
  std::size_t i = at;
  std::string number;
  if (signAllowed && i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) number += text[i++], ++digits;
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    number += '.';
    ++i;
    while (i < text.size() && IsDigit(text[i])) number += text[i++], ++digits;
  }
  // A lone "-" or "." has no digits, so the scan reports that it never moved from `at`.
  if (digits == 0) return {at, std::nullopt};
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    const std::size_t before = exponent.size();
    while (j < text.size() && IsDigit(text[j])) exponent += text[j++];
    // An "e" without digits after it is not part of the number: "12e+" gives 12 and stops at the
    // "e".
    if (exponent.size() > before) {
      number += exponent;
      i = j;
    }
  }
  // from_chars accepts a leading "-" but not a leading "+".
  const char* first = number.data() + (number.front() == '+' ? 1 : 0);
  double value = 0;
  const auto [end, error] = std::from_chars(first, number.data() + number.size(), value);
  // A number out of range still reports its real end, which tells it apart from a text with no
  // number.
  if (error != std::errc() || end != number.data() + number.size()) return {i, std::nullopt};
  return {i, value};
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at;
}

// -1 for S or W, +1 for N or E, 0 for any other character.
int HemisphereSign(char c) {
  switch (c) {
    case 's':
    case 'S':
    case 'w':
    case 'W':
      return -1;
    case 'n':
    case 'N':
    case 'e':
    case 'E':
      return 1;
    default:
      return 0;
  }
}

// The pieces of an angle after its sign: degrees, minutes, seconds, each optionally followed by
// its mark (degree sign, apostrophe, double quote), parted by blanks or marks. Nothing when the
// text holds anything else, so that "56abc" or "52.5.1" is refused rather than read as far as it
// goes.
std::optional<std::array<double, 3>> ReadAnglePieces(std::string_view text) {
  // Marks are matched by position, so an apostrophe directly after the first number is refused,
  // not read as minutes.
  constexpr std::string_view kMarks[3] = {kDegreeSign, "'", "\""};
  std::array<double, 3> pieces{};
  std::size_t at = 0;
  for (int piece = 0; piece < 3 && at < text.size(); ++piece) {
    const ScannedNumber number = ScanNumber(text, at, false);
    if (number.End == at || !number.Value) return std::nullopt;
    pieces[piece] = *number.Value;
    at = SkipBlanks(text, number.End);
    if (text.substr(at).starts_with(kMarks[piece])) at = SkipBlanks(text, at + kMarks[piece].size());
    else if (at == number.End && at < text.size()) return std::nullopt;  // nothing parts them
  }
  // Text left after the third piece refuses the whole angle, as in "1 2 3 4".
  if (at != text.size()) return std::nullopt;
  return pieces;
}

// Peels the angle from the outside in: a letter at either end, then the sign, then the pieces.
// `text` must arrive trimmed, or a blank would hide the letters.
std::optional<double> ReadAngle(std::string_view text, int modulus) {
  if (text.find_first_of("0123456789") == std::string_view::npos) return 0.0;
  int leading = 0;
  int trailing = 0;
  if (text.size() > 1 && HemisphereSign(text.front()) != 0) {
    leading = HemisphereSign(text.front());
    text = TrimBlanks(text.substr(1));
  }
  if (text.size() > 1 && HemisphereSign(text.back()) != 0) {
    trailing = HemisphereSign(text.back());
    text = TrimBlanks(text.substr(0, text.size() - 1));
  }
  if (leading * trailing < 0) return std::nullopt;  // "N 52 S": the marks contradict each other
  int sign = (leading < 0 || trailing < 0) ? -1 : 1;
  // An explicit sign replaces the letter's sign instead of multiplying it, so "-52 S" is -52.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    sign = text.front() == '-' ? -1 : 1;
    text.remove_prefix(1);
  }
  const std::optional<std::array<double, 3>> pieces = ReadAnglePieces(text);
  if (!pieces) return std::nullopt;
  const auto [degrees, minutes, seconds] = *pieces;
  if (minutes >= 60 || seconds >= 60) return std::nullopt;
  double value = sign * (degrees + minutes / 60 + seconds / 3600);
  if (!std::isfinite(value)) return std::nullopt;
  if (modulus == 90) {
    if (std::fabs(value) > 90) return std::nullopt;
  } else if (modulus > 0 && std::fabs(value) > modulus) {
    // Shifts the range to start at zero, takes the remainder of a full turn and shifts back. With
    // modulus 180, 181 becomes 361, then 1, then -179. For -181 the remainder is -1, which needs
    // the added turn: 359, then 179. Exactly 180 or -180 does not come here and stays as it is.
    const double turn = 2.0 * modulus;
    value = std::fmod(value + modulus, turn);
    if (value < 0) value += turn;
    value -= modulus;
  }
  return value;
}

// One zero is enough for minutes and seconds below 60: "5.112" at width 6 becomes "05.112".
std::string PadOnce(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, 1, '0');
  return text;
}

}  // namespace

std::string FixedText(double value, int precision, int digits) {
  precision = std::clamp(precision, 1, 17);
  digits = std::clamp(digits, 0, 20);
  char buffer[400];
  // Must come before the conversion below, whose result is searched for an "e" that "inf" and
  // "nan" do not have.
  if (!std::isfinite(value)) return value != value ? "NAN" : (value < 0 ? "-INF" : "INF");
  // Rounded to `precision` significant digits first, then cut to `digits` decimals.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                              precision - 1);
  const std::string scientific(buffer, result.ptr);
  const std::size_t e = scientific.find('e');
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  // The exponent is taken after rounding, so a carry into a new digit counts: 99.96 at precision 2
  // is "1.0e+02", needs three integer digits and is written "1.0E+2".
  if (exponent + 1 > precision) {
    std::string mantissa = scientific.substr(0, e);
    return mantissa + "E" + (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
  }
  // Reading the rounded text back fixes the significant digits before the decimals are laid out:
  // 123.456 at precision 4 with 3 decimals gives "123.500".
  double rounded = 0;
  std::from_chars(scientific.data(), scientific.data() + scientific.size(), rounded);
  result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, digits);
  std::string text(buffer, result.ptr);
  // A value that rounds to zero carries no sign: "-0.00" would read as south or west of nothing.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::uint16_t StrtoDeg(std::string_view LatStr, int Modulus, double& Tval) {
  const std::string_view text = TrimBlanks(LatStr);
  if (text.empty()) return 1;
  const std::optional<double> value = ReadAngle(text, Modulus);
  if (!value) return 1;
  Tval = *value;
  return 0;
}

std::string DispDegs(int DMode, double TVar, std::string_view Note) {
  const bool negative = TVar < 0;
  const double a = std::fabs(TVar);
  double d = std::floor(a);
  const double m = (a - d) * 60;
  double minutes = std::floor(m);
  double seconds = (m - minutes) * 60;
  // The fraction of a degree is rarely exact in binary. Minutes of 5.99999999 split into 5 and
  // 59.9999994 seconds, which would print as 60.000; here they become 6 and 0.
  if (std::fabs(seconds - 60) < 0.001) {
    seconds = 0;
    minutes += 1;
  }
  // Has to follow the seconds' carry, which may itself have raised the minutes to 60:
  // 51.9999999999 ends as 52 degrees, 0 minutes, 0 seconds.
  if (std::fabs(minutes - 60) < 0.001) {
    minutes = 0;
    d += 1;
  }
  std::string body;
  switch (DMode) {
    case kDegreesMinutesSeconds:
      body = FixedText(d, 3, 0) + std::string(kDegreeSign) + PadOnce(FixedText(minutes, 2, 0), 2) +
             "'" + PadOnce(FixedText(seconds, 6, 3), 6) + "\"";
      break;
    case kDegreesMinutes:
      body = FixedText(d, 3, 0) + std::string(kDegreeSign) +
             PadOnce(FixedText(minutes + seconds / 60, 8, 5), 8) + "'";
      break;
    case kDecimalDegrees:
      // Joined again from the settled pieces, not taken from `a`, so the carries above show in
      // this notation too.
      body = FixedText(d + minutes / 60 + seconds / 3600, 10, 7) + std::string(kDegreeSign);
      break;
    default:
      break;
  }
  if (Note == "NS" || Note == "ns") return body + (negative ? "S" : "N");
  if (Note == "EW" || Note == "ew") return body + (negative ? "W" : "E");
  if (Note == "+-") return (negative ? "-" : "+") + body;
  return body;
}

double GetEditVal(std::string_view EStr) {
  // Whatever follows the number is ignored, so "12abc" gives 12; a number too large for a double
  // gives 0.
  return ScanNumber(EStr, SkipBlanks(EStr, 0)).Value.value_or(0);
}

std::optional<double> ReadNumber(std::string_view EStr) {
  const std::string_view text = TrimBlanks(EStr);
  const ScannedNumber number = ScanNumber(text, 0);
  // An empty text passes this test, as the scan ends at 0, but its `Value` is already nothing.
  if (number.End != text.size()) return std::nullopt;
  return number.Value;
}
