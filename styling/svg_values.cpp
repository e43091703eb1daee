/*
 * Turns the text of SVG attribute values into colours, lengths, number lists and affine matrices.
 * Lengths and number lists both rest on svgReadNumber, which finds where a number ends and hands
 * back the position, so that the caller can go on with a unit or the next number. Colours branch
 * on their first characters to a hex, functional or named reader, each giving 0 when it cannot
 * read its text. Transform lists are split at parentheses and folded one by one into a matrix
 * through svgMatrixMultiply. No state is kept between calls.
 */
#include "styling/svg_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>

#include "foundation/color_non_zero.h"
#include "foundation/conversion_error.h"
#include "foundation/number_text.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"
#include "foundation/tokenizer.h"
#include "styling/svg_color_names.h"

namespace {

constexpr double kUnitsPerInch = 1440;

// The whole field must be hex digits: a stop before its end counts as unreadable. The test for
// negatives is needed because std::from_chars accepts a leading minus sign.
std::optional<int> HexValue(std::string_view _digits) {
  int value = 0;
  const auto [end, error] =
      std::from_chars(_digits.data(), _digits.data() + _digits.size(), value, 16);
  if (error != std::errc() || end != _digits.data() + _digits.size() || value < 0)
    return std::nullopt;
  return value;
}

// Red sits in the lowest byte: (255, 128, 0) gives 255 + 128 * 256 = 33023, or 0x0080FF. Each
// component must already lie in 0..255, or it would spill into its neighbour.
std::uint32_t Rgb(int _r, int _g, int _b) {
  return static_cast<std::uint32_t>(_r) + static_cast<std::uint32_t>(_g) * 256u +
         static_cast<std::uint32_t>(_b) * 65536u;
}

// "#rgb" (each digit doubled) or "#rrggbb"; a group that does not read is 0.
std::uint32_t HexColor(std::string_view _value) {
  // Digits per component, judged by the length with the '#' included; any length but 4 or 7 gives
  // 0.
  const size_t width = _value.size() == 4 ? 1 : _value.size() == 7 ? 2 : 0;
  if (width == 0) return 0;
  int parts[3];
  for (size_t i = 0; i < 3; ++i) {
    const int v = HexValue(_value.substr(1 + i * width, width)).value_or(0);
    // Multiplying by 17 doubles a hex digit: "a" is 10, and 10 * 17 = 170 = 0xAA.
    parts[i] = width == 1 ? v * 17 : v;
  }
  return Rgb(parts[0], parts[1], parts[2]);
}

// "rgb(r, g, b)": each component a number, clamped to 0..255, or a percentage of 255, as CSS
// reads them; a component that is neither (a missing field, a word) gives black.
std::uint32_t FunctionalColor(std::string_view _value) {
  TGIS_Tokenizer tokens;
  tokens.Execute(_value, ",()");
  const auto& fields = tokens.Result();
  // The first field is the function name, so three components need at least four fields; fields
  // after the fourth are not looked at.
  if (fields.size() < 4) return 0;
  int parts[3];
  for (size_t i = 0; i < 3; ++i) {
    std::string_view field = fields[i + 1];
    const bool percent = !field.empty() && field.back() == '%';
    if (percent) field.remove_suffix(1);
    // std::from_chars does not accept a leading plus sign.
    if (!field.empty() && field[0] == '+') field.remove_prefix(1);
    double v = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), v);
    // The number must fill its field. std::from_chars also reads "inf" and "nan", which the
    // finiteness test turns away before they reach the rounding.
    if (error != std::errc() || end != field.data() + field.size() || field.empty() ||
        !std::isfinite(v))
      return 0;
    if (percent) v = v * 255 / 100;
    // Clamped before rounding, so the result fits a colour byte: "50%" becomes 127.5 and rounds to
    // 128, while 300 is held at 255.
    parts[i] = static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
  }
  return Rgb(parts[0], parts[1], parts[2]);
}

std::uint32_t NamedColor(std::string_view _value) {
  const std::string name = foundation::UnicodeLowerCase(_value);
  // The binary search relies on the table being sorted by name, in lower case like the key. It
  // yields the first row not less than the key, so equality still has to be tested.
  const auto it = std::lower_bound(
      styling::kSvgColorNames.begin(), styling::kSvgColorNames.end(), name,
      [](const styling::SvgColorName& _row, const std::string& _key) { return _row.Name < _key; });
  if (it == styling::kSvgColorNames.end() || name != it->Name) return 0;
  return it->Color;
}

bool IsSvgDigit(char _c) { return _c >= '0' && _c <= '9'; }

double Radians(double _degrees) { return _degrees * std::numbers::pi / 180; }

TSvgMatrix Translate(double _tx, double _ty) { return {1, 0, 0, 1, _tx, _ty}; }

TSvgMatrix Rotate(double _degrees) {
  const double r = Radians(_degrees);
  return {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
}

// One transform with its argument text, applied to `_matrix`.
TSvgMatrix ApplyTransform(const std::string& _keyword, const std::string& _argument,
                          const TSvgMatrix& _matrix) {
  // The new transform becomes the inner one: it acts on a point before those already gathered in
  // `_matrix`.
  const auto apply = [&](const TSvgMatrix& _t) { return svgMatrixMultiply(_t, _matrix); };
  // The tangent goes to the third element, so x grows with y: at 45 degrees (0, 10) moves to (10,
  // 10).
  if (_keyword == "skewX")
    return apply({1, 0, std::tan(Radians(GisStrToFloatTolerant(_argument))), 1, 0, 0});
  if (_keyword == "skewY")
    return apply({1, std::tan(Radians(GisStrToFloatTolerant(_argument))), 0, 1, 0, 0});
  const std::vector<double> n = svgParseNumbers(_argument);
  // An argument without numbers leaves the matrix as it was; the branches below may then read
  // n[0].
  if (n.empty()) return _matrix;
  if (_keyword == "matrix")
    return n.size() == 6 ? apply({n[0], n[1], n[2], n[3], n[4], n[5]}) : _matrix;
  // Unless exactly two numbers are given, the vertical shift is 0; scale below uses its first
  // number for both axes instead.
  if (_keyword == "translate") return apply(Translate(n[0], n.size() == 2 ? n[1] : 0));
  if (_keyword == "scale") {
    const double sy = n.size() == 2 ? n[1] : n[0];
    return apply({n[0], 0, 0, sy, 0, 0});
  }
  // rotate, about a centre when one is given
  if (n.size() != 3) return apply(Rotate(n[0]));
  // Built from the outside in, so a point is first moved by minus the centre, then turned, then
  // moved back. With "90 10 0", (11, 0) goes to (1, 0), (0, 1) and at last (10, 1).
  TSvgMatrix m = svgMatrixMultiply(Translate(n[1], n[2]), _matrix);
  m = svgMatrixMultiply(Rotate(n[0]), m);
  return svgMatrixMultiply(Translate(-n[1], -n[2]), m);
}

bool IsTransformKeyword(const std::string& _field) {
  return _field == "matrix" || _field == "translate" || _field == "scale" || _field == "rotate" ||
         _field == "skewX" || _field == "skewY";
}

}  // namespace

std::int32_t svgRoundToInt(double _value) {
  constexpr double kLimit = 1 << 29;
  // Tested first because std::clamp passes NaN through, and converting NaN to an integer is
  // undefined.
  if (std::isnan(_value)) return 0;
  return static_cast<std::int32_t>(std::nearbyint(std::clamp(_value, -kLimit, kLimit)));
}

bool svgIsNotNone(std::string_view _value) { return _value != "none"; }

std::uint32_t svgParseColor(std::string_view _value) {
  std::uint32_t color = 0;
  if (_value.empty())
    color = 0;
  else if (_value[0] == '#')
    color = HexColor(_value);
  else if (_value.substr(0, 3) == "rgb")
    color = FunctionalColor(_value);
  else
    color = NamedColor(_value);
  // The readers use 0 both for black and for text they cannot read, so this one step settles both.
  return GisColorNonZero(color);
}

double svgParseLength(std::string_view _value) {
  const std::string_view text = foundation::TrimBlanks(_value);
  size_t split = 0;
  double number = 0;
  try {
    number = svgReadNumber(text, split);
  } catch (const EConvertError&) {
    return 0;
  }
  // What follows the number is the unit. In "1em" the "e" has no digit after it, so the number
  // ends at 1 and the unit is "em", which converts nothing.
  const std::string unit = foundation::UnicodeLowerCase(text.substr(split));
  if (unit == "cm") return number * kUnitsPerInch / 2.54;
  if (unit == "mm") return number * kUnitsPerInch / 25.4;
  if (unit == "in") return number * kUnitsPerInch;
  if (unit == "pt") return number * kUnitsPerInch / 72;
  return number;
}

double svgReadNumber(std::string_view _text, size_t& _pos) {
  const auto digit = [&](size_t _i) { return _i < _text.size() && IsSvgDigit(_text[_i]); };
  const auto sign = [&](size_t _i) {
    return _i < _text.size() && (_text[_i] == '+' || _text[_i] == '-');
  };
  const size_t start = _pos;
  size_t i = _pos;
  if (sign(i)) ++i;
  // Counts digits on both sides of the point, so ".5" and "5." pass while "." and "+" are refused.
  size_t digits = 0;
  for (; digit(i); ++i) ++digits;
  if (i < _text.size() && _text[i] == '.')
    for (++i; digit(i); ++i) ++digits;
  if (digits == 0)
    throw EConvertError("'" + std::string(_text.substr(start, i + 1 - start)) +
                        "' is not a valid floating point value");
  if (i < _text.size() && (_text[i] == 'e' || _text[i] == 'E')) {
    size_t j = i + 1;
    if (sign(j)) ++j;
    if (digit(j)) {
      while (digit(j)) ++j;
      i = j;
    }
  }
  // Moved only once a number has been found; when the reader throws, the caller's position is
  // unchanged.
  _pos = i;
  std::string_view number = _text.substr(start, i - start);
  if (number.front() == '+') number.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // Beyond the range of a double: the nearest infinity, as the reader of numbers gives.
  if (result.ec == std::errc::result_out_of_range)
    value = number.front() == '-' ? -HUGE_VAL : HUGE_VAL;
  return value;
}

std::vector<double> svgParseNumbers(std::string_view _text) {
  // The cast keeps bytes above 127 from turning negative where char is signed, which would make
  // them count as blanks.
  const auto separator = [](char _c) { return static_cast<unsigned char>(_c) <= 32 || _c == ','; };
  const auto numberStart = [](char _c) {
    return IsSvgDigit(_c) || _c == '+' || _c == '-' || _c == '.';
  };
  std::vector<double> numbers;
  size_t pos = 0;
  while (true) {
    while (pos < _text.size() && separator(_text[pos])) ++pos;
    if (pos >= _text.size()) break;
    const size_t field = pos;
    // Quotes the field from its start to the next separator, so "10px" is reported whole although
    // 10 was read.
    const auto refuse = [&] {
      size_t end = field;
      while (end < _text.size() && !separator(_text[end])) ++end;
      throw EConvertError("'" + std::string(_text.substr(field, end - field)) +
                          "' is not a valid floating point value");
    };
    if (!numberStart(_text[pos])) refuse();
    // Consumes at least one digit or throws, so each pass moves on and the loop ends.
    numbers.push_back(svgReadNumber(_text, pos));
    // Numbers may follow one another in a field; anything else ends the list in error.
    if (pos < _text.size() && !separator(_text[pos]) && !numberStart(_text[pos])) refuse();
  }
  return numbers;
}

// Only the outer map's shift is added as it stands; the inner shift goes through the outer map.
// Translate (1, 2) inside a scale of 2 ends with a shift of (2, 4).
TSvgMatrix svgMatrixMultiply(const TSvgMatrix& _inner, const TSvgMatrix& _outer) {
  const TSvgMatrix& t = _inner;
  const TSvgMatrix& m = _outer;
  return {t[0] * m[0] + t[1] * m[2],        t[0] * m[1] + t[1] * m[3],
          t[2] * m[0] + t[3] * m[2],        t[2] * m[1] + t[3] * m[3],
          t[4] * m[0] + t[5] * m[2] + m[4], t[4] * m[1] + t[5] * m[3] + m[5]};
}

TSvgMatrix svgParseTrans(std::string_view _value, const TSvgMatrix& _matrix) {
  TGIS_Tokenizer tokens;
  tokens.Execute(_value, "()");
  const auto& fields = tokens.Result();
  // For "translate(10,0) scale(2)" on the identity, the matrix becomes [2, 0, 0, 2, 10, 0], so (1,
  // 0) is doubled and then shifted to (12, 0).
  TSvgMatrix matrix = _matrix;
  for (size_t i = 0; i < fields.size(); ++i) {
    // Transforms may be parted by a comma as well as by blanks ("translate(1,2), scale(2)").
    std::string_view keyword = fields[i];
    while (!keyword.empty() &&
           (keyword.front() == ',' || std::isspace(static_cast<unsigned char>(keyword.front()))))
      keyword.remove_prefix(1);
    const std::string name(keyword);
    // The argument of an unknown word comes round as the next field and is passed over the same
    // way, unless it is itself a keyword.
    if (!IsTransformKeyword(name)) continue;
    if (i + 1 >= fields.size())
      throw std::out_of_range("Transform \"" + name + "\" has no argument");
    matrix = ApplyTransform(name, fields[i + 1], matrix);
    ++i;
  }
  return matrix;
}
