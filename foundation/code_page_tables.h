#pragma once

#include <array>
#include <span>

namespace foundation {

// The characters of the bytes 0x80 to 0xFF of a single-byte code page, in byte order.
using UpperHalf = std::array<char32_t, 128>;

// A single-byte code page whose table is held as data, for a page the C library's iconv lacks
// or holds in another form.
struct GeneratedCodePage {
  int CodePage;
  const UpperHalf* Bytes;
};

std::span<const GeneratedCodePage> GeneratedCodePages();

// The upper half of a code page held as data; null for any other.
const UpperHalf* GeneratedUpperHalf(int _codePage);

}  // namespace foundation
