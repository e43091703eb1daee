#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace geometry {

// Whether bytes of unknown encoding are UTF-16LE text: an even length, and either the byte-order
// mark first or at least half of the characters with a high byte of 0 (Latin) or below 0x20 (the
// alphabetic blocks that follow), which an 8-bit text would have only as control characters; no
// control character but tab, line feed and carriage return, and zeros only at the end.
bool LooksLikeUtf16Text(std::span<const std::uint8_t> _bytes);

// The text of a GeoMedia text point as UTF-8: UTF-16LE when the bytes look like it, else the
// process's ANSI code page; blanks and control characters at either end removed.
std::string GdoPointText(std::span<const std::uint8_t> _bytes);

}  // namespace geometry
