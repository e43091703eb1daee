#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 building blocks shared by the text routines of the foundation.
namespace foundation {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends the UTF-8 form of a code point (surrogates and values beyond U+10FFFF become U+FFFD).
void AppendUtf8(std::string& out, char32_t codePoint);

// The length of the sequence that a lead byte announces (1..4), 0 for a byte that cannot start
// one.
std::size_t Utf8SequenceLength(std::uint8_t leadByte);

// Decodes the code point at text[pos] and advances pos. A malformed sequence (stray
// continuation byte, overlong form, surrogate, truncated sequence) gives U+FFFD and advances
// past its longest valid-looking prefix, at least one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

template <typename Fn>
void ForEachCodePoint(std::string_view text, Fn&& fn) {
  std::size_t pos = 0;
  while (pos < text.size()) fn(NextCodePoint(text, pos));
}

// Calls fn with each UTF-16 code unit of the text, a surrogate pair for a character beyond U+FFFF.
template <typename Fn>
void ForEachUtf16Unit(std::string_view text, Fn&& fn) {
  ForEachCodePoint(text, [&](char32_t cp) {
    if (cp >= 0x10000) {
      fn(static_cast<char32_t>(0xD800 + ((cp - 0x10000) >> 10)));
      fn(static_cast<char32_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      fn(cp);
    }
  });
}

// True when the text holds no malformed sequence.
bool IsValidUtf8(std::string_view text);

// The text with every malformed sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view text);

// The number of UTF-16 units the text takes (malformed sequences count as one unit each).
std::size_t Utf16Length(std::string_view text);

}  // namespace foundation
