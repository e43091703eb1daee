#include "foundation/style_value_text.h"

#include "foundation/text_utils.h"

namespace {

constexpr std::string_view kNilMarker = "nil";

// A control character outside a CR LF pair is stored as a backslash, a caret and the character
// 64 places above it: \^J is a line feed alone, \^M a carriage return alone, \^I a tab, \^` a
// blank (at either end of a text, where the ini reader would trim it).
constexpr char kCaretOffset = 64;
bool IsCaretLetter(char _c) { return _c >= '@' && _c <= '`'; }

struct FontCharsetName {
  std::string_view Name;
  std::string_view Code;
  uint8_t Value;
};

constexpr FontCharsetName kFontCharsets[] = {
    {"ANSI", "0", 0},          {"DEFAULT", "1", 1},       {"SYMBOL", "2", 2},
    {"MAC", "77", 77},         {"SHIFTJIS", "128", 128},  {"HANGEUL", "129", 129},
    {"JOHAB", "130", 130},     {"GB2312", "134", 134},    {"CHINESEBIG5", "136", 136},
    {"GREEK", "161", 161},     {"TURKISH", "162", 162},   {"VIETNAMESE", "163", 163},
    {"HEBREW", "177", 177},    {"ARABIC", "178", 178},    {"BALTIC", "186", 186},
    {"RUSSIAN", "204", 204},   {"THAI", "222", 222},      {"EASTEUROPE", "238", 238},
    {"OEM", "255", 255},
};

}  // namespace

uint8_t GisTextToFontCharset(std::string_view _text, int32_t _default) {
  for (const auto& charset : kFontCharsets) {
    if (foundation::SameTextAscii(_text, charset.Name) || _text == charset.Code)
      return charset.Value;
  }
  return static_cast<uint8_t>(_default);
}

std::string GisTextToString(std::string_view _text, std::string_view _default) {
  // A key written empty holds the empty text: only the marker stands for the default.
  if (_text == kNilMarker) return std::string(_default);

  enum class State { Plain, AfterBackslash, Verbatim };
  State state = State::Plain;
  bool converted = false;
  std::string out;
  out.reserve(_text.size());
  for (size_t i = 0; i < _text.size(); ++i) {
    const char c = _text[i];
    switch (state) {
      case State::Plain:
        if (i == 0 && c == '@') {
          state = State::Verbatim;
        } else if (c == '\\') {
          state = State::AfterBackslash;
        } else {
          out += c;
        }
        break;
      case State::AfterBackslash:
        state = State::Plain;
        if (c == 'n') {
          out += "\r\n";
        } else if (c == '\\') {
          out += '\\';
        } else if (c == '@' && i == 1) {
          out += '@';
        } else if (c == '^' && i + 1 < _text.size() && IsCaretLetter(_text[i + 1])) {
          out += static_cast<char>(_text[++i] - kCaretOffset);
        } else {
          out += '\\';
          out += c;
          break;
        }
        converted = true;
        break;
      case State::Verbatim:
        out += c;
        converted = true;
        break;
    }
  }
  if (state == State::AfterBackslash) out += '\\';
  // Unchanged texts come back as given, so a lone "@" stays an at sign.
  return converted ? out : std::string(_text);
}
