/*
 * Translates header code page names to numbers and back, and fits UTF-8 texts to one code page.
 * Best weighs what Count has gathered, so every text has to pass through Count before the choice
 * is made. CodePageEscaping then works on a page fixed at its construction, and its result is
 * still UTF-8, not bytes of that page.
 */
#include "formats/vector/dxf/dxf_code_pages.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "foundation/code_page.h"
#include "foundation/text_utils.h"
#include "foundation/utf8.h"

namespace dxf {

namespace {

constexpr std::string_view kPrefix = "ANSI_";

// The order breaks ties: Western first.
constexpr std::array<int, 14> kDeclarable = {1252, 1250, 1251, 1253, 1254, 1255, 1256,
                                             1257, 1258, 874,  932,  936,  949,  950};

void AppendCode(std::string& _out, unsigned _unit) {
  // Seven characters and the closing zero fill the buffer exactly, so a unit may not exceed
  // 0xFFFF.
  char code[8];
  std::snprintf(code, sizeof code, "\\U+%04X", _unit);
  _out += code;
}

}  // namespace

std::optional<int> CodePageOfName(std::string_view _name) {
  if (_name.size() <= kPrefix.size() ||
      !foundation::SameTextAscii(_name.substr(0, kPrefix.size()), kPrefix))
    return std::nullopt;
  int codePage = 0;
  const char* begin = _name.data() + kPrefix.size();
  const char* end = _name.data() + _name.size();
  const auto [ptr, ec] = std::from_chars(begin, end, codePage);
  // The number must run to the end of the name: "ANSI_1252x" parses as 1252 but stops early and
  // gives none, as does a number too large for an int.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return codePage;
}

bool IsDeclarable(int _codePage) {
  for (const int codePage : kDeclarable)
    if (codePage == _codePage) return true;
  return false;
}

std::string NameOfCodePage(int _codePage) {
  return std::string(kPrefix) + std::to_string(_codePage);
}

void CodePageChoice::Count(std::string_view _text) {
  foundation::ForEachCodePoint(_text, [&](char32_t _c) {
    // ASCII is left out because it would not tell these pages apart.
    if (_c >= 0x80) ++counts[_c];
  });
}

int CodePageChoice::Best() const {
  int best = kDeclarable.front();
  // Starting below zero lets the first supported page win even with nothing counted; the strict
  // comparison further down then keeps the earlier page on a tie.
  std::int64_t bestHeld = -1;
  for (const int codePage : kDeclarable) {
    if (!GisCodePageSupported(codePage)) continue;
    std::int64_t held = 0;
    for (const auto& [c, count] : counts)
      if (GisCodePageHolds(codePage, c)) held += count;
    if (held > bestHeld) {
      best = codePage;
      bestHeld = held;
    }
  }
  return best;
}

std::string CodePageEscaping::Escaped(std::string_view _text) {
  std::string out;
  out.reserve(_text.size());
  foundation::ForEachCodePoint(_text, [&](char32_t _c) {
    if (_c < 0x80) {
      out += static_cast<char>(_c);
      return;
    }
    // Each distinct character is looked up once per object; the answer stays valid because the
    // page does not change.
    auto [at, added] = fits.try_emplace(_c, false);
    if (added) at->second = GisCodePageHolds(codePage, _c);
    if (at->second) {
      foundation::AppendUtf8(out, _c);
    } else if (_c > 0xFFFF) {
      // For U+1F600, v is 0xF600, which gives the pair D83D and DE00.
      const char32_t v = _c - 0x10000;
      AppendCode(out, static_cast<unsigned>(0xD800 + (v >> 10)));
      AppendCode(out, static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
    } else {
      AppendCode(out, static_cast<unsigned>(_c));
    }
  });
  return out;
}

}  // namespace dxf
