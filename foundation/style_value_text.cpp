#include "foundation/style_value_text.h"

#include "foundation/text_utils.h"

namespace {

constexpr std::string_view kNilMarker = "nil";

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
  if (_text.empty() || _text == kNilMarker) return std::string(_default);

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
        if (c == 'n') {
          out += "\r\n";
          converted = true;
        } else if (c == '\\') {
          out += '\\';
          converted = true;
        } else {
          out += '\\';
          out += c;
        }
        state = State::Plain;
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
