#include "vector/sql_like_pattern.h"

#include "foundation/text_case.h"
#include "foundation/utf8.h"

namespace {

// Outside the Unicode range, so no text character can be mistaken for a wildcard.
constexpr char32_t kAnyRun = 0x110000;
constexpr char32_t kAnyOne = 0x110001;

std::vector<char32_t> UpperCodePoints(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  foundation::ForEachCodePoint(foundation::UnicodeUpperCase(text),
                               [&](char32_t c) { out.push_back(c); });
  return out;
}

}  // namespace

void T_LikeParser::Prepare(std::string_view _pattern) {
  pattern.clear();
  for (const char32_t c : UpperCodePoints(_pattern)) {
    if (c == U'%') {
      // A run of "%" means the same as one.
      if (pattern.empty() || pattern.back() != kAnyRun) pattern.push_back(kAnyRun);
    } else {
      pattern.push_back(c == U'_' ? kAnyOne : c);
    }
  }
}

bool T_LikeParser::Parse(std::string_view _text) const {
  const std::vector<char32_t> text = UpperCodePoints(_text);
  // Greedy matching that returns to the last "%" on a mismatch: each "%" only ever moves forward,
  // so the work is bounded by text length times pattern length, and no table is needed.
  size_t t = 0, p = 0;
  size_t starP = SIZE_MAX, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == kAnyRun) {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() && (pattern[p] == kAnyOne || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (starP != SIZE_MAX) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == kAnyRun) ++p;
  return p == pattern.size();
}
