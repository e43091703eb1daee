/*
 * Trims, compares and unwraps byte strings. The trimming functions return views into the caller's
 * text, which must outlive them, while the functions that strip or add characters return copies.
 */
#include "foundation/text_utils.h"

#include "foundation/utf8.h"

namespace {

// Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and would
// count as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr std::size_t kMaxStrippedName = 1024;

}  // namespace

namespace foundation {

std::string_view TrimRightBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimLeftBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimBlanks(std::string_view text) { return TrimRightBlanks(TrimLeftBlanks(text)); }

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace foundation

// With indices starting at 1 the last one equals the byte count; an empty text gives 0, so a loop
// from 1 does not run.
int GisStrLastIndex(std::string_view text) { return static_cast<int>(text.size()); }

std::string GisStripBrackets(std::string_view text) {
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    return std::string(text.substr(1, text.size() - 2));
  }
  return std::string(text);
}

std::string GisStripEnclosing(std::string_view text, char quote) {
  text = foundation::TrimBlanks(text);
  if (text.size() >= 2 && text.front() == quote && text.back() == quote) {
    text = text.substr(1, text.size() - 2);
  } else if (text.size() == 1 && text.front() == quote) {
    // A lone quote cannot lose two characters; it becomes the empty text.
    text = {};
  }
  return std::string(text);
}

std::string GisAddDbPrefix(std::string_view name) { return "db." + std::string(name); }

std::string GisStripDbPrefix(std::string_view name) {
  // A name shorter than three bytes fails the size comparison here, so substr(3) below is never
  // asked to start beyond the end.
  if (!foundation::SameTextAscii(name.substr(0, 3), "db.")) return std::string(name);
  const std::string_view rest = name.substr(3);
  // Keep whole characters, at most kMaxStrippedName UTF-16 units.
  std::size_t pos = 0, units = 0;
  while (pos < rest.size()) {
    std::size_t next = pos;
    const char32_t cp = foundation::NextCodePoint(rest, next);
    const std::size_t width = cp >= 0x10000 ? 2 : 1;
    // A character that needs a surrogate pair is kept or dropped whole: with 1,023 units used it
    // would reach 1,025, so the cut falls before it.
    if (units + width > kMaxStrippedName) break;
    units += width;
    pos = next;
  }
  return std::string(rest.substr(0, pos));
}
