#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "formats/vector/dwg/dwg_crc.h"
#include "formats/vector/dwg/dwg_sections.h"
#include "formats/vector/dwg/dwg_types.h"
#include "tests/formats/dwg_2004_section_writer.h"
#include "tests/formats/dwg_test_drawings.h"

// One entry of a drawing's object map: an object's handle and its byte location.
struct DwgMapEntry {
  std::uint32_t Handle;
  std::uint32_t Location;
};
using DwgObjectMap = std::vector<DwgMapEntry>;

inline void DwgPutModularUnsigned(std::vector<std::uint8_t>& _out, std::uint32_t _value) {
  for (; _value >= 0x80; _value >>= 7) _out.push_back(static_cast<std::uint8_t>(0x80 | (_value & 0x7F)));
  _out.push_back(static_cast<std::uint8_t>(_value));
}

// Signed: the last byte keeps 6 bits of the magnitude and the sign in bit 6.
inline void DwgPutModularSigned(std::vector<std::uint8_t>& _out, std::int64_t _value) {
  std::uint64_t magnitude = static_cast<std::uint64_t>(_value < 0 ? -_value : _value);
  for (; magnitude >= 0x40; magnitude >>= 7)
    _out.push_back(static_cast<std::uint8_t>(0x80 | (magnitude & 0x7F)));
  _out.push_back(static_cast<std::uint8_t>(magnitude | (_value < 0 ? 0x40 : 0)));
}

// The map as a writer lays it out: sections of at most 2032 bytes, each with its big-endian
// size and check; handles and locations step from 0 in each section. A handle that steps back
// starts a new section, since handle steps are unsigned. A section holding only its size ends it.
inline std::vector<std::uint8_t> DwgEncodeObjectMap(const DwgObjectMap& _map) {
  std::vector<std::uint8_t> out;
  std::size_t i = 0;
  while (true) {
    const std::size_t start = out.size();
    out.resize(start + 2);
    std::uint32_t handle = 0;
    std::int64_t location = 0;
    while (i < _map.size() && out.size() - start < 2020 && _map[i].Handle >= handle) {
      DwgPutModularUnsigned(out, _map[i].Handle - handle);
      DwgPutModularSigned(out, std::int64_t{_map[i].Location} - location);
      handle = _map[i].Handle;
      location = _map[i].Location;
      ++i;
    }
    const std::size_t size = out.size() - start;
    out[start] = static_cast<std::uint8_t>(size >> 8);
    out[start + 1] = static_cast<std::uint8_t>(size & 0xFF);
    const std::uint16_t check = DwgCrc16(&out[start], size);
    out.push_back(static_cast<std::uint8_t>(check >> 8));
    out.push_back(static_cast<std::uint8_t>(check & 0xFF));
    if (size == 2) return out;
  }
}

// The drawing with its object map replaced. Before 2004 the new map goes after the last byte and
// the map's locator (the third, at byte 25 + 2 * 9) is pointed at it; from 2004 it becomes the
// data of the object map's section. Empty when the drawing has no room for it.
inline std::optional<std::vector<std::uint8_t>> DwgWithObjectMap(std::vector<std::uint8_t> _bytes,
                                                                 std::uint32_t _version,
                                                                 const DwgObjectMap& _map) {
  const std::vector<std::uint8_t> encoded = DwgEncodeObjectMap(_map);
  if (_version == kDwg2004) return DwgWith2004Section(std::move(_bytes), kDwgSectionObjectMap, encoded);
  const auto address = static_cast<std::uint32_t>(_bytes.size());
  _bytes.insert(_bytes.end(), encoded.begin(), encoded.end());
  DwgPutLe32(_bytes, 25 + 2 * 9 + 1, address);
  DwgPutLe32(_bytes, 25 + 2 * 9 + 5, static_cast<std::uint32_t>(encoded.size()));
  return _bytes;
}
