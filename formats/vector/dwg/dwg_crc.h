#pragma once

#include <cstddef>
#include <cstdint>

// The 16-bit check of drawing records (object map sections, objects): CRC-16 with the
// polynomial 0x8005 taken least significant bit first, started from the drawing's seed.
inline constexpr std::uint16_t kDwgCrcSeed = 0xC0C1;
std::uint16_t DwgCrc16(const std::uint8_t* _data, std::size_t _count,
                       std::uint16_t _seed = kDwgCrcSeed);
