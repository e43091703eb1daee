/*
 * Turns a label template and a shape's fields into the label's text. LabelText picks the template
 * and its syntax; ExpandMarkup and ExpandBraces then copy it from left to right, putting values in
 * place of references. Mark-up references go through FormatLabelValue, which has ParseConversion
 * take the format apart, while brace references go to TGIS_StringFormat. StripLabelMarkup is a
 * separate step for text that already holds tags.
 */
#include "shapes/label_text.h"

#include <cctype>
#include <cstdio>
#include <optional>

#include "foundation/date_format.h"
#include "foundation/printf_float.h"
#include "foundation/string_format.h"
#include "foundation/variant_convert.h"

namespace shapes {

namespace {

constexpr int kMaxWidth = 64;
constexpr int kMaxPrecision = 32;

// A parsed conversion: flags, width, precision and letter, rebuilt into a format of our own.
struct Conversion {
  std::string flags;
  // -1 stands for a part that was not given, which Printf leaves out of the specification.
  int width = -1;
  int precision = -1;
  char letter = 0;
};

// Takes a conversion without a percent sign: "-08.3f" gives the flags "-0", width 8, precision 3
// and the letter f. Whether the letter suits the value is left to FormatLabelValue, which knows
// the kind.
std::optional<Conversion> ParseConversion(std::string_view _format) {
  Conversion c;
  std::size_t i = 0;
  while (i < _format.size() && std::string_view("-+ 0#").find(_format[i]) != std::string_view::npos) {
    if (c.flags.find(_format[i]) == std::string::npos) c.flags += _format[i];
    ++i;
  }
  auto number = [&](int limit) -> std::optional<int> {
    int value = 0;
    const std::size_t start = i;
    while (i < _format.size() && std::isdigit(static_cast<unsigned char>(_format[i]))) {
      value = value * 10 + (_format[i] - '0');
      // Checked after each digit, so value never gets past 649 and cannot overflow however long
      // the digits run.
      if (value > limit) return std::nullopt;
      ++i;
    }
    return i > start ? value : -1;
  };
  const auto width = number(kMaxWidth);
  if (!width) return std::nullopt;
  c.width = *width;
  if (i < _format.size() && _format[i] == '.') {
    ++i;
    const auto precision = number(kMaxPrecision);
    if (!precision) return std::nullopt;
    c.precision = *precision < 0 ? 0 : *precision;
  }
  // Exactly one character must be left, so both a missing letter and trailing text are refused.
  if (i + 1 != _format.size()) return std::nullopt;
  c.letter = _format[i];
  return c;
}

// The caller must match _length and _letter to the type of _value, as "ll" goes with long long;
// snprintf cannot check this for a format built at run time. The flag 0, width 5 and the letter d
// turn 42 into "00042".
std::string Printf(const Conversion& _c, const char* _length, char _letter, auto _value) {
  std::string spec = "%" + _c.flags;
  if (_c.width >= 0) spec += std::to_string(_c.width);
  if (_c.precision >= 0) spec += "." + std::to_string(_c.precision);
  spec += _length;
  spec += _letter;
  // The specification is built above from checked parts only.
  const int length = std::snprintf(nullptr, 0, spec.c_str(), _value);
  if (length < 0) return {};
  // One byte more than the text, for the terminating null that snprintf writes and pop_back
  // removes.
  std::string result(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(result.data(), result.size(), spec.c_str(), _value);
  result.pop_back();
  return result;
}

// Groups the integer digits of a formatted number by thousands.
std::string GroupThousands(const std::string& _number) {
  // A sign, padding blanks and the fraction stay as they are, so "-1234567.50" becomes
  // "-1,234,567.50". The width was applied before this step, so the commas can make the result
  // longer than the width asked for.
  std::size_t digitsStart = _number.find_first_of("0123456789");
  if (digitsStart == std::string::npos) return _number;
  std::size_t digitsEnd = _number.find_first_not_of("0123456789", digitsStart);
  if (digitsEnd == std::string::npos) digitsEnd = _number.size();
  std::string result = _number.substr(0, digitsStart);
  for (std::size_t k = digitsStart; k < digitsEnd; ++k) {
    result += _number[k];
    const std::size_t left = digitsEnd - k - 1;
    if (left > 0 && left % 3 == 0) result += ',';
  }
  return result + _number.substr(digitsEnd);
}

}  // namespace

std::string FormatLabelValue(const TGIS_Variant& _value, std::string_view _format) {
  const std::uint8_t kind = GisVarKind(_value);
  try {
    if (_format.empty()) return GisVarToStrOrEmpty(_value);
    if (kind == 9) {
      const TGIS_VarDate* date = _value.Get<TGIS_VarDate>();
      return date ? foundation::FormatDateText(_format, date->Days) : std::string();
    }
    if (kind == 10) return GisVarToStrOrEmpty(_value);
    const std::optional<Conversion> c = ParseConversion(_format);
    if (!c) return {};
    switch (kind) {
      case 3:
      case 4:
        if (c->letter == 'd') return Printf(*c, "", 'd', GisVarToInteger(_value));
        // The cast shows a negative value as its two's complement, so -1 with x gives ffffffff for
        // a 32-bit int.
        if (c->letter == 'u' || c->letter == 'x' || c->letter == 'X')
          return Printf(*c, "", c->letter, static_cast<unsigned>(GisVarToInteger(_value)));
        return {};
      case 5:
        if (c->letter == 'd') return Printf(*c, "ll", 'd', static_cast<long long>(GisVarToInt64(_value)));
        if (c->letter == 'u' || c->letter == 'x' || c->letter == 'X')
          return Printf(*c, "ll", c->letter,
                        static_cast<unsigned long long>(GisVarToInt64(_value)));
        return {};
      case 7:
      case 8: {
        const double value = foundation::VarToDouble(_value);
        switch (c->letter) {
          case 'e':
          case 'E':
          case 'f':
          case 'g':
          case 'G':
            return foundation::FormatPrintfFloat(value, c->letter, c->flags, c->width, c->precision);
          case 'n':
          case 'm': {
            Conversion fixed = *c;
            // Two decimals unless the format says otherwise, so 1234.5 with n gives "1,234.50".
            if (fixed.precision < 0) fixed.precision = 2;
            return GroupThousands(foundation::FormatPrintfFloat(value, 'f', fixed.flags, fixed.width,
                                                                fixed.precision));
          }
          default:
            return {};
        }
      }
      case 11:
      case 12:
        if (c->letter != 's') return {};
        return Printf(*c, "", 's', GisVarToStrOrEmpty(_value).c_str());
      default:
        return {};
    }
  } catch (const std::exception&) {
    return {};
  }
}

namespace {

std::string ExpandMarkup(std::string_view _template, const LabelFields& _fields) {
  std::string out;
  for (std::size_t i = 0; i < _template.size(); ++i) {
    const char ch = _template[i];
    if (ch == '\\' && i + 1 < _template.size()) {
      const char next = _template[++i];
      // An escaped opening bracket is copied here and so never starts a reference.
      out += next == 'n' || next == '\r' ? std::string("<BR>") : std::string(1, next);
      continue;
    }
    if (ch == '<') {
      const std::size_t close = _template.find('>', i);
      const std::size_t colon = _template.find(':', i);
      // Only a colon before the closing bracket makes a reference; a plain tag such as BR has none
      // and is copied through.
      if (close != std::string_view::npos && colon != std::string_view::npos && colon < close) {
        const std::string name(_template.substr(i + 1, colon - i - 1));
        std::string format;
        // Blanks are dropped from the whole format, date patterns included, so "8.2 f" works as
        // "8.2f".
        for (char f : _template.substr(colon + 1, close - colon - 1))
          if (f != ' ') format += f;
        try {
          out += FormatLabelValue(_fields.field(name), format);
        } catch (const std::exception&) {
          // A reference that cannot be read adds nothing.
        }
        i = close;
        continue;
      }
    }
    out += ch;
  }
  return out;
}

std::string ExpandBraces(std::string_view _template, const LabelFields& _fields) {
  std::string out;
  std::size_t i = 0;
  while (i < _template.size()) {
    if (_template[i] != '{') {
      out += _template[i++];
      continue;
    }
    const std::size_t close = _template.find('}', i);
    // An unclosed brace ends the expansion and the rest is dropped: "ab{cd" gives "ab".
    if (close == std::string_view::npos) break;
    const std::string_view inside = _template.substr(i + 1, close - i - 1);
    const std::size_t colon = inside.find(':');
    const std::string name(inside.substr(0, colon));
    const std::string_view format =
        colon == std::string_view::npos ? std::string_view() : inside.substr(colon + 1);
    try {
      const TGIS_Variant value = _fields.fieldEx(name);
      if (!value.IsMissing()) out += TGIS_StringFormat::Format(format, value);
    } catch (const std::exception&) {
      // A reference that cannot be read adds nothing.
    }
    i = close + 1;
  }
  return out;
}

}  // namespace

std::string LabelText(const std::string& _field, const std::string& _value,
                      const LabelFields& _fields) {
  if (_value.empty()) {
    if (!_field.empty() && _field[0] == ':') return ExpandMarkup(std::string_view(_field).substr(1), _fields);
    if (_field.empty()) return {};
    // Not caught here, so a failure to read the field reaches the caller, unlike one inside a
    // template.
    const TGIS_Variant value = _fields.fieldEx(_field);
    return value.IsMissing() ? std::string() : GisVarToStrOrEmpty(value);
  }
  if (_value[0] == ':') return ExpandMarkup(std::string_view(_value).substr(1), _fields);
  return ExpandBraces(_value, _fields);
}

std::string StripLabelMarkup(const std::string& _text, bool _allLines) {
  std::string out;
  std::string tag;
  int depth = 0;
  bool inTag = false;
  for (const char ch : _text) {
    if (ch == '<') ++depth;
    else if (ch == '>') --depth;
    if (!inTag) {
      if (ch == '<') {
        tag.clear();
        inTag = true;
      } else {
        out += ch;
      }
      continue;
    }
    if (ch != '>') {
      tag += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      continue;
    }
    // A depth other than 0 at a closing bracket means broken pairing, and 999 keeps the brackets
    // that follow from counting it back to 0. In "a<<b>>c" the depth is 1 at the first ">";
    // without the mark the second would make it 0 and the text would pass as paired.
    if (depth != 0) depth = 999;
    if (!_allLines && (tag == "BR" || tag == "HR" || tag == "P")) return out;
    out += ' ';
    inTag = false;
  }
  // inTag is tested too, because "a>b<c" ends at depth 0 with a tag still open.
  return depth != 0 || inTag ? _text : out;
}

}  // namespace shapes
