#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "formats/vector/dwg/dwg_crc.h"
#include "formats/vector/dwg/dwg_reader.h"
#include "tests/formats/dwg_2004_section_writer.h"

// The drawing with one handle reference of one object changed, as a hostile writer would leave
// it: the `_refIndex`-th reference of the handle stream of the object at `_location` (from 2000
// on, where the object gives the size of its data in bits) names `_handle` instead, its code and
// byte count kept, and the object's check recomputed; from 2004 the objects section is written
// anew. Empty when the reference is relative to the object, or `_handle` needs more bytes.
inline std::optional<std::vector<std::uint8_t>> DwgWithHandleRef(const std::vector<std::uint8_t>& _bytes,
                                                                 std::uint32_t _location,
                                                                 std::size_t _refIndex,
                                                                 std::uint32_t _handle) {
  TDWG_Reader reader("");
  reader.ReadBytes(_bytes);
  const bool in2004 = reader.dwgVersion == kDwg2004;
  TDWG_Bits data(in2004 ? reader.ObjectData()->chain : _bytes, reader.dwgVersion);
  data.SetPosition(_location);
  const std::uint32_t size = data.ReadMS();
  const std::uint32_t start = data.offset;
  data.ReadBS();  // type
  const std::uint64_t handles = std::uint64_t{start} * 8 + data.ReadRL();
  data.SetPosition(handles / 8, static_cast<std::uint8_t>(handles % 8));
  for (std::size_t i = 0; i < _refIndex; ++i) data.ReadH();
  const std::uint64_t at = data.BitPosition();
  const TDWG_Handle old = data.ReadH();
  if (old.code > 5 || old.count > 4 || (old.count < 4 && (_handle >> (8 * old.count)) != 0)) return std::nullopt;
  // The value's bytes follow the code and count, most significant first and bit by bit.
  for (std::uint32_t bit = 0; bit < 8u * old.count; ++bit) {
    const std::uint64_t pos = at + 8 + bit;
    const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (pos % 8));
    if ((_handle >> (8 * old.count - 1 - bit)) & 1)
      data.chain[pos / 8] |= mask;
    else
      data.chain[pos / 8] &= static_cast<std::uint8_t>(~mask);
  }
  const std::uint16_t check = DwgCrc16(&data.chain[_location], start + size - _location);
  data.chain[start + size] = static_cast<std::uint8_t>(check & 0xFF);
  data.chain[start + size + 1] = static_cast<std::uint8_t>(check >> 8);
  if (in2004) return DwgWith2004Section(_bytes, kDwgSectionObjects, data.chain);
  return data.chain;
}
