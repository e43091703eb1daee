/*
 * Turns the raw bytes of a text point into trimmed UTF-8: GdoPointText lets LooksLikeUtf16Text
 * choose the encoding, converts once, then cuts both ends.
 */
#include "geometry/gdo_text.h"

#include <string_view>

#include "foundation/code_page.h"

namespace geometry {

namespace {

constexpr int kUtf16Le = 1200;

bool AllowedControl(std::uint16_t _unit) { return _unit == 9 || _unit == 10 || _unit == 13; }

}  // namespace

bool LooksLikeUtf16Text(std::span<const std::uint8_t> _bytes) {
  if (_bytes.size() < 2 || _bytes.size() % 2 != 0) return false;
  if (_bytes[0] == 0xFF && _bytes[1] == 0xFE) return true;
  const std::size_t units = _bytes.size() / 2;
  // Trailing zero units are dropped first, or padding would count as narrow and tip the majority
  // below.
  std::size_t end = units;
  while (end > 0 && _bytes[2 * end - 2] == 0 && _bytes[2 * end - 1] == 0) --end;
  if (end == 0) return false;
  std::size_t narrowHigh = 0;
  for (std::size_t i = 0; i < end; ++i) {
    const std::uint16_t unit = static_cast<std::uint16_t>(_bytes[2 * i] | (_bytes[2 * i + 1] << 8));
    // A zero unit inside the text fails here, as does 0xFFFE, a byte-order mark with its bytes
    // swapped.
    if ((unit < 0x20 && !AllowedControl(unit)) || unit == 0xFFFE) return false;
    if (_bytes[2 * i + 1] < 0x20) ++narrowHigh;
  }
  // Bytes 41 00 42 00 give 2 narrow units of 2 and pass; 8-bit "ABCD" gives 0x4241 and 0x4443,
  // none narrow, and fails.
  return 2 * narrowHigh >= end;
}

std::string GdoPointText(std::span<const std::uint8_t> _bytes) {
  const std::string_view raw(reinterpret_cast<const char*>(_bytes.data()), _bytes.size());
  const std::string text = LooksLikeUtf16Text(_bytes) ? GisAnsiToWideCP(raw, kUtf16Le)
                                                      : GisAnsiToWideCP(raw, GisSystemCodePage());
  // Blanks and control characters are all single bytes in UTF-8; a byte-order mark goes too.
  std::size_t first = 0;
  std::size_t last = text.size();
  auto trimmed = [](unsigned char c) { return c <= 0x20 || c == 0x7F; };
  // The mark's bytes are all above 0x20, so the trim would stop at them.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) first = 3;
  while (first < last && trimmed(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && trimmed(static_cast<unsigned char>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

}  // namespace geometry
