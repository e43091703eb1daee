// The formatting codes of drawing texts turned into label mark-up.

#include <cctype>
#include <cstddef>

#include "formats/vector/dwg/dwg_texts.h"
#include "foundation/utf8.h"

namespace {

constexpr char32_t kDiameterSign = 0x2300;
constexpr char32_t kDegreeSign = 0x00B0;
constexpr char32_t kPlusMinusSign = 0x00B1;
// A "\U" code: the plus sign and four hexadecimal digits follow.
constexpr std::size_t kUnicodeCodeLength = 5;
// A "\M" code: the plus sign, one digit and four hexadecimal digits follow.
constexpr std::size_t kMultiByteCodeLength = 6;

bool IsHex(char _c) { return std::isxdigit(static_cast<unsigned char>(_c)) != 0; }

// The code point of "+XXXX" at _at; false when the text holds no such code there.
bool UnicodeCode(std::string_view _text, std::size_t _at, char32_t& _code) {
  if (_at + kUnicodeCodeLength > _text.size() || _text[_at] != '+') return false;
  char32_t code = 0;
  for (std::size_t k = 1; k < kUnicodeCodeLength; ++k) {
    const char c = _text[_at + k];
    if (!IsHex(c)) return false;
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::toupper(c) - 'A' + 10);
    code = code * 16 + static_cast<char32_t>(digit);
  }
  _code = code;
  return true;
}

// The position after the next ";" from _at, or the end of the text.
std::size_t AfterSemicolon(std::string_view _text, std::size_t _at) {
  const std::size_t semicolon = _text.find(';', _at);
  return semicolon == std::string_view::npos ? _text.size() : semicolon + 1;
}

bool DropsItsSettings(char _c) {
  switch (std::toupper(static_cast<unsigned char>(_c))) {
    case 'A': case 'C': case 'F': case 'H': case 'Q': case 'T': case 'W':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string MTextToLabel(std::string_view _text) {
  std::string out;
  out.reserve(_text.size());
  std::size_t i = 0;
  while (i < _text.size()) {
    const char c = _text[i];
    if (c == '{' || c == '}') {
      ++i;
      continue;
    }
    if (c == '%' && i + 2 < _text.size() && _text[i + 1] == '%') {
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(_text[i + 2])));
      const char32_t sign = letter == 'C' ? kDiameterSign : letter == 'D' ? kDegreeSign
                            : letter == 'P' ? kPlusMinusSign : 0;
      if (sign != 0) {
        foundation::AppendUtf8(out, sign);
        i += 3;
        continue;
      }
    }
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 >= _text.size()) break;  // a backslash at the very end is dropped
    const char code = _text[i + 1];
    i += 2;
    switch (code) {
      case 'L': out += "<U>"; break;
      case 'l': out += "</U>"; break;
      case 'P': out += "<BR>"; break;
      case '~': out += ' '; break;
      case '\\': case '{': case '}': out += code; break;
      case 'S': {
        const std::size_t end = _text.find(';', i);
        out.append(_text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
        i = end == std::string_view::npos ? _text.size() : end + 1;
        break;
      }
      case 'M':
        out += '?';
        for (std::size_t k = 0; k < kMultiByteCodeLength && i < _text.size(); ++k)
          foundation::NextCodePoint(_text, i);
        break;
      case 'U': {
        char32_t value = 0;
        if (UnicodeCode(_text, i, value)) {
          foundation::AppendUtf8(out, value);
          i += kUnicodeCodeLength;
        } else {
          out += "\\U";  // a malformed code stays as it stands
        }
        break;
      }
      default:
        if (DropsItsSettings(code)) {
          i = AfterSemicolon(_text, i);
        } else if (static_cast<unsigned char>(code) >= 0x80) {
          --i;  // the whole character goes, not its first byte only
          foundation::NextCodePoint(_text, i);
        }
        break;
    }
  }
  return out;
}
