#include "formats/vector/cad_text_label.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "foundation/utf8.h"

namespace cad {

namespace {

constexpr char32_t kDiameterSign = 0x2300;
constexpr char32_t kDegreeSign = 0x00B0;
constexpr char32_t kPlusMinusSign = 0x00B1;
// A "\U" code: the plus sign and four hexadecimal digits follow.
constexpr std::size_t kUnicodeCodeLength = 5;
// A "\M" code: the plus sign, one digit and four hexadecimal digits follow.
constexpr std::size_t kMultiByteCodeLength = 6;
// "%%" and its letter.
constexpr std::size_t kSpecialCharacterLength = 3;

char Upper(char _c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(_c))); }

// The code point of "+XXXX" at _at; false when the text holds no such code there.
bool UnicodeCode(std::string_view _text, std::size_t _at, char32_t& _code) {
  if (_at + kUnicodeCodeLength > _text.size() || _text[_at] != '+') return false;
  char32_t code = 0;
  for (std::size_t k = 1; k < kUnicodeCodeLength; ++k) {
    const char c = _text[_at + k];
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (Upper(c) - 'A' + 10);
    code = code * 16 + static_cast<char32_t>(digit);
  }
  _code = code;
  return true;
}

// The code point of the "\U+XXXX" at _at (its backslash); false when no such code stands there.
bool UnicodeCodeAt(std::string_view _text, std::size_t _at, char32_t& _code) {
  return _at + 1 < _text.size() && _text[_at] == '\\' && _text[_at + 1] == 'U' &&
         UnicodeCode(_text, _at + 2, _code);
}

// Appends the character of the "\U+XXXX" at _at (its backslash) and moves past it; false, leaving
// both as they are, when no such code stands there. A character beyond the 16-bit range is
// written as the two codes of its UTF-16 pair.
bool TakeUnicodeCode(std::string_view _text, std::size_t& _at, std::string& _out) {
  char32_t value = 0;
  if (!UnicodeCodeAt(_text, _at, value)) return false;
  _at += 2 + kUnicodeCodeLength;
  char32_t low = 0;
  if (value >= 0xD800 && value < 0xDC00 && UnicodeCodeAt(_text, _at, low) && low >= 0xDC00 &&
      low < 0xE000) {
    value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
    _at += 2 + kUnicodeCodeLength;
  }
  foundation::AppendUtf8(_out, value);
  return true;
}

// Appends the sign of the "%%C", "%%D" or "%%P" at _at and moves past it; false otherwise.
bool TakeSign(std::string_view _text, std::size_t& _at, std::string& _out) {
  if (_at + 2 >= _text.size() || _text[_at] != '%' || _text[_at + 1] != '%') return false;
  const char letter = Upper(_text[_at + 2]);
  const char32_t sign = letter == 'C' ? kDiameterSign : letter == 'D' ? kDegreeSign
                        : letter == 'P' ? kPlusMinusSign : 0;
  if (sign == 0) return false;
  foundation::AppendUtf8(_out, sign);
  _at += kSpecialCharacterLength;
  return true;
}

// A caret is written "^ ": a caret before another character stands for a control character,
// "^J" a line break and "^I" a tab among them.
bool TakeCaret(std::string_view _text, std::size_t& _at, std::string& _out) {
  if (_text[_at] != '^' || _at + 1 >= _text.size()) return false;
  switch (_text[_at + 1]) {
    case ' ': _out += '^'; break;
    case 'J': _out += "<BR>"; break;
    case 'I': _out += '\t'; break;
    default: return false;
  }
  _at += 2;
  return true;
}

// The position after the next ";" from _at, or the end of the text.
std::size_t AfterSemicolon(std::string_view _text, std::size_t _at) {
  const std::size_t semicolon = _text.find(';', _at);
  return semicolon == std::string_view::npos ? _text.size() : semicolon + 1;
}

bool DropsItsSettings(char _c) {
  if (_c == 'p') return true;
  switch (Upper(_c)) {
    case 'A': case 'C': case 'F': case 'H': case 'Q': case 'T': case 'W':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string MTextLabel(std::string_view _text) {
  std::string out;
  out.reserve(_text.size());
  std::size_t i = 0;
  while (i < _text.size()) {
    const char c = _text[i];
    if (c == '{' || c == '}') {
      ++i;
      continue;
    }
    if (TakeSign(_text, i, out) || TakeCaret(_text, i, out)) continue;
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    if (TakeUnicodeCode(_text, i, out)) continue;
    if (i + 1 >= _text.size()) break;  // a backslash at the very end is dropped
    const char code = _text[i + 1];
    i += 2;
    switch (code) {
      case 'L': out += "<U>"; break;
      case 'l': out += "</U>"; break;
      case 'P': case 'N': out += "<BR>"; break;
      case '~': out += ' '; break;
      case '\\': case '{': case '}': out += code; break;
      case 'U': out += "\\U"; break;  // a malformed code stays as it stands
      case 'S': {
        const std::size_t end = std::min(_text.find(';', i), _text.size());
        while (i < end)
          if (!TakeCaret(_text, i, out)) out += _text[i++];
        i = end == _text.size() ? end : end + 1;
        break;
      }
      case 'M':
        out += '?';
        for (std::size_t k = 0; k < kMultiByteCodeLength && i < _text.size(); ++k)
          foundation::NextCodePoint(_text, i);
        break;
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

std::string UnicodeCodesDecoded(std::string_view _text) {
  std::string out;
  out.reserve(_text.size());
  std::size_t i = 0;
  while (i < _text.size())
    if (_text[i] != '\\' || !TakeUnicodeCode(_text, i, out)) out += _text[i++];
  return out;
}

std::string TextLabel(std::string_view _text) {
  std::string out;
  out.reserve(_text.size());
  bool underlined = false;
  std::size_t i = 0;
  while (i < _text.size()) {
    if (TakeSign(_text, i, out) || TakeCaret(_text, i, out) ||
        (_text[i] == '\\' && TakeUnicodeCode(_text, i, out)))
      continue;
    if (_text[i] == '%' && i + 2 < _text.size() && _text[i + 1] == '%') {
      const char letter = Upper(_text[i + 2]);
      if (letter == 'U') {
        out += underlined ? "</U>" : "<U>";
        underlined = !underlined;
      }
      if (letter == 'U' || letter == 'O' || letter == 'K') {
        i += kSpecialCharacterLength;
        continue;
      }
    }
    out += _text[i];
    ++i;
  }
  return out;
}

}  // namespace cad
