#include "foundation/number_pattern.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace foundation {

namespace {

// Characters beyond this are not looked at, in a section or in a result.
constexpr size_t kMaxText = 1024;
// A ";" from this position on does not split the pattern.
constexpr size_t kLastSplitPosition = 1022;
constexpr int kMaxDecimals = 20;

struct PatternChar {
  char C;
  bool Literal;  // escaped by "\"
  bool IsPlaceholder() const { return !Literal && (C == '#' || C == '0'); }
};

// Where a section's decimal point is, and whether its integer digits are grouped. The point is
// the first "."; without one, a "," that does not follow a "#" ("0,00" writes 1.5 as 1,50). A
// "," before the point (or anywhere in a section without one) that follows a "#" or comes
// before a "." groups the integer digits by thousands, as "#,##0.00" writes 1234.5 as
// 1,234.50.
struct SectionLayout {
  size_t Point;
  bool Grouped = false;
  std::vector<bool> GroupMark;  // the "," characters that ask for grouping and are not written
};

SectionLayout LayOut(const std::vector<PatternChar>& _section) {
  SectionLayout layout{_section.size(), false, std::vector<bool>(_section.size(), false)};
  auto plain = [&](size_t _i, char _c) { return !_section[_i].Literal && _section[_i].C == _c; };
  for (size_t i = 0; i < _section.size() && layout.Point == _section.size(); ++i)
    if (plain(i, '.')) layout.Point = i;
  const bool hasDot = layout.Point < _section.size();
  for (size_t i = 0; i < _section.size() && i < layout.Point; ++i) {
    if (!plain(i, ',')) continue;
    if (hasDot || (i > 0 && plain(i - 1, '#'))) {
      layout.GroupMark[i] = true;
      layout.Grouped = true;
    } else {
      layout.Point = i;
    }
  }
  return layout;
}

std::vector<PatternChar> ReadSection(std::string_view _section) {
  std::vector<PatternChar> chars;
  for (size_t i = 0; i < _section.size(); ++i) {
    if (_section[i] == '\\') {
      if (++i < _section.size()) chars.push_back({_section[i], true});
    } else {
      chars.push_back({_section[i], false});
    }
  }
  return chars;
}

// The section that serves the value, and the value that it writes.
std::string_view ChooseSection(std::string_view _pattern, FormatNumber& _value) {
  std::vector<size_t> splits;
  for (size_t i = 0; i < _pattern.size() && i < kLastSplitPosition; ++i)
    if (_pattern[i] == ';') splits.push_back(i);
  const double v = _value.AsDouble();
  auto part = [&](size_t from, size_t to) {
    return _pattern.substr(from, std::min(to - from, kMaxText));
  };
  auto asMagnitude = [&]() {
    _value.Kind = FormatNumber::Type::Double;
    _value.Float = std::fabs(v);
  };
  if (splits.empty()) return _pattern;
  if (splits.size() == 1) {
    if (v >= 0) return _pattern.substr(0, splits[0]);
    asMagnitude();
    return part(splits[0] + 1, _pattern.size());
  }
  if (v > 0) return _pattern.substr(0, splits[0]);
  if (v < 0) {
    asMagnitude();
    return _pattern.substr(splits[0] + 1, splits.back() - splits[0] - 1);
  }
  _value = FormatNumber{FormatNumber::Type::Int32, 0, 0};
  return part(splits.back() + 1, _pattern.size());
}

// The value's text with the decimals the pattern asks for: the sign, the integer digits and
// exactly `_decimals` decimals.
struct PreparedNumber {
  bool Negative = false;
  std::string Integer;
  std::string Decimals;
};

PreparedNumber Prepare(const FormatNumber& _value, int _decimals) {
  if (_decimals > kMaxDecimals) throw std::runtime_error("too many decimals");
  std::string text;
  if (_value.IsInteger()) {
    text = std::to_string(_value.Integer) + ".00000000000000000";
  } else {
    if (!std::isfinite(_value.Float)) throw std::runtime_error("not a finite number");
    // Rounded on the exact binary value, halves to even: scaling by a power of ten first would
    // round 2.345 (stored just below it) up to 2.35.
    // A negative zero has no sign to show.
    const double value = _value.Float == 0 ? 0.0 : _value.Float;
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value,
                                 std::chars_format::fixed, _decimals);
    if (r.ec != std::errc()) throw std::runtime_error("number too long");
    text.assign(buffer, r.ptr);
    if (text.find('.') == std::string::npos) text += '.';
    if (_decimals < 15) text.append(static_cast<size_t>(15 - _decimals), '0');
  }
  PreparedNumber number;
  const size_t point = text.find('.');
  std::string_view integer = std::string_view(text).substr(0, point);
  if (!integer.empty() && integer.front() == '-') {
    number.Negative = true;
    integer.remove_prefix(1);
  }
  number.Integer = std::string(integer);
  number.Decimals = text.substr(point + 1, static_cast<size_t>(_decimals));
  number.Decimals.resize(static_cast<size_t>(_decimals), '0');
  return number;
}

}  // namespace

std::string FormatNumberPattern(std::string_view _pattern, const FormatNumber& _value) {
  FormatNumber value = _value;
  const std::vector<PatternChar> section = ReadSection(ChooseSection(_pattern, value));
  const SectionLayout layout = LayOut(section);

  int decimalPlaceholders = 0;
  size_t leftmostPlaceholder = section.size();
  std::vector<bool> zeroLeftOf(section.size() + 1, false);
  for (size_t i = 0; i < section.size(); ++i) {
    zeroLeftOf[i + 1] = zeroLeftOf[i] || (section[i].IsPlaceholder() && section[i].C == '0');
    if (section[i].IsPlaceholder()) {
      if (leftmostPlaceholder == section.size()) leftmostPlaceholder = i;
      if (i > layout.Point && layout.Point < section.size()) ++decimalPlaceholders;
    }
  }
  if (leftmostPlaceholder == section.size()) {
    std::string literal;
    for (const PatternChar& c : section) literal += c.C;
    return literal.substr(0, kMaxText);
  }

  const PreparedNumber number = Prepare(value, decimalPlaceholders);
  const bool integerNonZero = number.Integer != "0";
  size_t decimalsLeft = number.Decimals.size();
  size_t integerLeft = number.Integer.size();
  bool decimalsSignificant = false;
  bool integerWritten = false;

  // Built from the right; reversed at the end.
  std::string reversed;
  size_t integerDigitsWritten = 0;
  auto writeIntegerDigit = [&](char _digit) {
    if (layout.Grouped && integerDigitsWritten > 0 && integerDigitsWritten % 3 == 0) reversed += ',';
    reversed += _digit;
    ++integerDigitsWritten;
  };
  for (size_t i = section.size(); i-- > 0;) {
    const PatternChar& c = section[i];
    if (layout.GroupMark[i]) {
      // Grouping marks are not written themselves.
    } else if (!c.IsPlaceholder()) {
      if (i != layout.Point || c.C != '.' || decimalsSignificant) reversed += c.C;
    } else if (decimalsLeft > 0) {
      const char digit = number.Decimals[--decimalsLeft];
      if (c.C == '0' || digit != '0' || decimalsSignificant) {
        reversed += digit;
        decimalsSignificant = true;
      }
    } else {
      char digit = 0;
      if (integerLeft > 0) {
        digit = number.Integer[--integerLeft];
      } else if (c.C == '0' || zeroLeftOf[i]) {
        digit = '0';
      }
      if (digit != 0 && (c.C == '0' || integerWritten || integerNonZero)) {
        writeIntegerDigit(digit);
        integerWritten = true;
      }
    }
    if (i == leftmostPlaceholder) {
      while (integerLeft > 0) writeIntegerDigit(number.Integer[--integerLeft]);
      if (number.Negative) reversed += '-';
    }
  }
  if (reversed.size() > kMaxText) reversed.resize(kMaxText);
  return std::string(reversed.rbegin(), reversed.rend());
}

}  // namespace foundation
