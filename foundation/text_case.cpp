#include "foundation/text_case.h"

#include <locale.h>

#include <algorithm>
#include <cwctype>

#include "foundation/utf8.h"

namespace {

// A locale object of its own: the Unicode tables of C.UTF-8 without touching the process locale.
// When the system lacks it, only ASCII letters are mapped.
locale_t UnicodeLocale() {
  static const locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!l) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
    return l;
  }();
  return loc;
}

template <bool Upper>
char32_t MapCharacter(char32_t cp) {
  const locale_t loc = cp < 0x80 ? nullptr : UnicodeLocale();
  if (!loc) {
    if (Upper && cp >= 'a' && cp <= 'z') return cp - 32;
    if (!Upper && cp >= 'A' && cp <= 'Z') return cp + 32;
    return cp;
  }
  return static_cast<char32_t>(Upper ? towupper_l(static_cast<wint_t>(cp), loc)
                                     : towlower_l(static_cast<wint_t>(cp), loc));
}

template <bool Upper>
std::string MapCase(std::string_view text) {
  // Most names compared are plain ASCII: they map byte by byte, to the same result.
  if (std::none_of(text.begin(), text.end(), [](char _c) { return (_c & 0x80) != 0; })) {
    std::string out(text);
    for (char& c : out) {
      if (Upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (!Upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return out;
  }
  std::string out;
  out.reserve(text.size());
  foundation::ForEachCodePoint(
      text, [&](char32_t cp) { foundation::AppendUtf8(out, MapCharacter<Upper>(cp)); });
  return out;
}

}  // namespace

namespace foundation {

std::string UnicodeLowerCase(std::string_view text) { return MapCase<false>(text); }
char32_t UnicodeLowerCase(char32_t character) { return MapCharacter<false>(character); }
std::string UnicodeUpperCase(std::string_view text) { return MapCase<true>(text); }

}  // namespace foundation
