#pragma once

#include <array>
#include <cstdint>

#include "formats/vector/dwg/dwg_bits.h"

using TDWG_Sentinel = std::array<std::uint8_t, 16>;

// The format's marks before the header variables and before the classes.
inline constexpr TDWG_Sentinel kDwgHeaderSentinel = {
    0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9, 0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
inline constexpr TDWG_Sentinel kDwgClassesSentinel = {
    0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5, 0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};

// Looks for the first occurrence; when found, places the cursor right after it.
bool DwgFindSentinel(TDWG_Bits& _bits, const TDWG_Sentinel& _sentinel);
