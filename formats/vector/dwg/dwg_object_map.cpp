#include "formats/vector/dwg/dwg_object_map.h"

#include "formats/vector/dwg/dwg_crc.h"

std::vector<std::uint32_t> DwgWalkObjectMap(TDWG_Bits& _map, std::uint64_t _mapEnd,
                                            std::uint32_t _objectBytes,
                                            std::vector<std::uint32_t>* _handles,
                                            std::uint32_t* _damagedSections) {
  std::vector<std::uint32_t> locations;
  std::uint32_t size = 0;
  do {
    const std::uint64_t start = _map.offset;
    // Big-endian, counting its own two bytes.
    size = std::uint32_t{_map.ReadRC()} << 8;
    size |= _map.ReadRC();
    if (_map.PastEnd()) break;
    // The section's check follows its bytes, most significant byte first.
    if (_damagedSections != nullptr &&
        (start + size + 2 > _map.count ||
         DwgCrc16(_map.chain.data() + start, size) !=
             (_map.chain[start + size] << 8 | _map.chain[start + size + 1])))
      ++*_damagedSections;
    std::int64_t location = 0;
    std::int64_t handle = 0;
    while (_map.offset - start < size) {
      const std::uint64_t mark = _map.offset;
      // Handles only grow: their steps are unsigned, where locations may step back.
      handle += _map.ReadUMC();
      location += _map.ReadMC();
      if (_map.offset == mark || _map.PastEnd()) return locations;
      if (location >= 0 && location < _objectBytes) {
        locations.push_back(static_cast<std::uint32_t>(location));
        if (_handles != nullptr) _handles->push_back(static_cast<std::uint32_t>(handle));
      }
    }
    _map.SkipBits(16);  // the section's check
  } while (_map.offset < _mapEnd && size > 2 && !_map.PastEnd());
  return locations;
}
