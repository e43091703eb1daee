/*
 * Encodes and decodes UTF-8 one code point at a time. The validity check, the repair and the
 * UTF-16 count all run on NextCodePoint, which advances at least one byte per call, so their loops
 * end on any input. Malformed bytes raise nothing but decode to U+FFFD, so the validity check also
 * looks at the source bytes to tell them from a real U+FFFD.
 */
#include "foundation/utf8.h"

namespace foundation {

void AppendUtf8(std::string& out, char32_t cp) {
  // Replaced before the length is chosen, so a bad value is written as the three bytes of U+FFFD.
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementCharacter;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // U+20AC, for example, becomes E2 82 AC: its top 4 bits go into the lead byte, then 6 bits
    // into each following byte.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::size_t Utf8SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because they could only begin overlong forms; F5 and above would lie
  // beyond U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  // Read without a check, so pos must be below text.size().
  const auto lead = static_cast<std::uint8_t>(text[pos]);
  const std::size_t length = Utf8SequenceLength(lead);
  if (length == 1) {
    ++pos;
    return lead;
  }
  if (length == 0) {
    ++pos;
    return kReplacementCharacter;
  }
  // The mask keeps the lead's payload bits: 0x1F for a length of 2, 0x0F for 3, 0x07 for 4.
  char32_t cp = lead & (0x7F >> length);
  // The second byte's range depends on the lead byte (no overlong forms, no surrogates,
  // nothing beyond U+10FFFF).
  std::uint8_t low = 0x80, high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  std::size_t i = 1;
  for (; i < length; ++i) {
    if (pos + i >= text.size()) break;
    const auto b = static_cast<std::uint8_t>(text[pos + i]);
    // The offending byte is not consumed, so E2 followed by "A" gives U+FFFD and then "A" on the
    // next call.
    if (b < low || b > high) break;
    // The narrowed range applies to the second byte alone; later ones may be any continuation
    // byte.
    low = 0x80;
    high = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
  }
  pos += i;
  return i == length ? cp : kReplacementCharacter;
}

namespace {

// Decodes the character at text[pos] and advances pos; true when its bytes were malformed (a
// U+FFFD that stands in the text as such is not).
bool NextIsMalformed(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  return NextCodePoint(text, pos) == kReplacementCharacter &&
         text.substr(start, pos - start) != "\xEF\xBF\xBD";
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size())
    if (NextIsMalformed(text, pos)) return false;
  return true;
}

std::string SanitizeUtf8(std::string_view text) {
  std::size_t pos = 0;
  // Fast path: most texts are valid already.
  while (pos < text.size()) {
    const std::size_t start = pos;
    if (NextIsMalformed(text, pos)) {
      // The valid part is copied as it stands; decoding and re-encoding begin at the first
      // malformed sequence.
      std::string out(text.substr(0, start));
      pos = start;
      ForEachCodePoint(text.substr(start), [&](char32_t cp) { AppendUtf8(out, cp); });
      return out;
    }
  }
  return std::string(text);
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  ForEachCodePoint(text, [&](char32_t cp) { units += cp >= 0x10000 ? 2 : 1; });
  return units;
}

}  // namespace foundation
