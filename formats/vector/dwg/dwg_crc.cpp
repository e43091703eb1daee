/*
 * Computes a CRC-16 a byte at a time from a table built at compile time.
 */
#include "formats/vector/dwg/dwg_crc.h"

#include <array>

namespace {

constexpr std::array<std::uint16_t, 256> MakeTable() {
  std::array<std::uint16_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    // 0xA001 is 0x8005 with its bits reversed, to suit the right shift; entry 1 comes out as
    // 0xC0C1.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xA001 : c >> 1;
    table[i] = static_cast<std::uint16_t>(c);
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> kTable = MakeTable();

}  // namespace

std::uint16_t DwgCrc16(const std::uint8_t* _data, std::size_t _count, std::uint16_t _seed) {
  std::uint16_t crc = _seed;
  for (std::size_t i = 0; i < _count; ++i)
    crc = static_cast<std::uint16_t>((crc >> 8) ^ kTable[(crc ^ _data[i]) & 0xFF]);
  return crc;
}
