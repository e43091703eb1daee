#include "foundation/sql_names.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "foundation/text_utils.h"
#include "foundation/utf8.h"

namespace {

bool IsAsciiUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool IsAsciiLetter(unsigned char c) { return IsAsciiUpper(c) || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Milliseconds since the system started, wrapped to 32 bits; each call of the process gets a
// number of its own, one past the last one given when the clock has not moved on, so that two
// names made within one millisecond differ.
uint32_t UniqueTick() {
  static std::atomic<uint32_t> last{0};
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  const auto now = static_cast<uint32_t>(ms.count());
  uint32_t previous = last.load(std::memory_order_relaxed);
  uint32_t next = 0;
  do {
    // Compared as a distance, so that the 32-bit wrap counts as moving on.
    next = static_cast<int32_t>(now - previous) > 0 ? now : previous + 1;
  } while (!last.compare_exchange_weak(previous, next, std::memory_order_relaxed));
  return next;
}

bool IsQuotedBy(std::string_view s, char open, char close) {
  if (s.size() < 2 || s.front() != open) return false;
  return s.find(close, 1) == s.size() - 1;
}

bool IsPlainName(std::string_view s) {
  if (!IsAsciiLetter(static_cast<unsigned char>(s.front()))) return false;
  for (unsigned char c : s) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_' && c != '.' && c != '#' && c != '$' &&
        c != '@')
      return false;
  }
  return true;
}

}  // namespace

std::string GisSafeSqlName(std::string_view _text) { return GisSafeSqlNameEx(_text, "NAME"); }

std::string GisSafeSqlNameEx(std::string_view _text, std::string_view _prefix) {
  std::string result;
  int length = 0;
  int replaced = 0;
  // Characters are counted in UTF-16 units, as the names' source files count them.
  foundation::ForEachCodePoint(_text, [&](char32_t cp) {
    const int units = cp >= 0x10000 ? 2 : 1;
    const bool first = length == 0;
    length += units;
    if (cp >= 'a' && cp <= 'z') cp -= 32;
    const bool keep =
        cp < 0x80 && (IsAsciiUpper(static_cast<unsigned char>(cp)) ||
                      (!first && (IsAsciiDigit(static_cast<unsigned char>(cp)) || cp == '_')));
    if (keep) {
      result += static_cast<char>(cp);
    } else {
      result.append(static_cast<size_t>(units), '_');
      replaced += units;
    }
  });
  if (replaced > length / 4) {
    char tick[16];
    std::snprintf(tick, sizeof tick, "%x", UniqueTick());
    return std::string(_prefix) + "_" + tick;
  }
  return result;
}

std::string GisQuoteSqlName(std::string_view _name) {
  const std::string_view name = foundation::TrimBlanks(_name);
  if (name.empty()) return {};
  if (IsQuotedBy(name, '"', '"') || IsQuotedBy(name, '[', ']') || IsPlainName(name))
    return std::string(name);
  std::string result = "[";
  for (char c : name) {
    result += c;
    if (c == ']') result += ']';
  }
  result += ']';
  return result;
}
