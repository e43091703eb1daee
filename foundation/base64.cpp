/*
 * Encodes bytes as Base64 text and decodes it again, both by way of a 24-bit group that holds
 * three bytes or four 6-bit digits. The decoder skips blanks and line breaks and gives nothing for
 * malformed input.
 */
#include "foundation/base64.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DigitOf(char _c) {
  if (_c >= 'A' && _c <= 'Z') return _c - 'A';
  if (_c >= 'a' && _c <= 'z') return _c - 'a' + 26;
  if (_c >= '0' && _c <= '9') return _c - '0' + 52;
  if (_c == '+') return 62;
  if (_c == '/') return 63;
  return -1;
}

}  // namespace

std::string GisBase64Encode(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k)
      group = group << 8 | (k < count ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
    // One byte fills two digits and two bytes fill three, so digits up to index count are written
    // and the rest is padding: "A" becomes "QQ==".
    for (std::size_t k = 0; k < 4; ++k)
      text += k <= count ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return text;
}

std::optional<std::string> GisBase64Decode(std::string_view text) {
  std::string bytes;
  std::uint32_t group = 0;
  int digits = 0;
  int padding = 0;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      // Padding may only complete a group that already has two or three digits.
      if (digits < 2 || ++padding + digits > 4) return std::nullopt;
      continue;
    }
    const int digit = DigitOf(c);
    if (digit < 0 || padding > 0) return std::nullopt;
    group = group << 6 | static_cast<std::uint32_t>(digit);
    if (++digits == 4) {
      for (int k = 2; k >= 0; --k) bytes += static_cast<char>((group >> (8 * k)) & 0xFF);
      group = 0;
      digits = 0;
    }
  }
  if (padding > 0) {
    if (digits + padding != 4) return std::nullopt;
    // Moves the digits to where a full group would have them: "QQ==" shifts by 12 bits and yields
    // only the top byte.
    group <<= 6 * padding;
    for (int k = 2; k >= padding; --k) bytes += static_cast<char>((group >> (8 * k)) & 0xFF);
  } else if (digits != 0) {
    return std::nullopt;
  }
  return bytes;
}
