#include "formats/vector/dwg/dwg_object_map.h"

std::vector<std::uint32_t> DwgWalkObjectMap(TDWG_Bits& _map, std::uint64_t _mapEnd,
                                            std::uint32_t _objectBytes) {
  std::vector<std::uint32_t> locations;
  std::uint32_t size = 0;
  do {
    const std::uint64_t start = _map.offset;
    // Big-endian, counting its own two bytes.
    size = std::uint32_t{_map.ReadRC()} << 8;
    size |= _map.ReadRC();
    if (_map.PastEnd()) break;
    std::int64_t location = 0;
    while (_map.offset - start < size) {
      const std::uint64_t mark = _map.offset;
      _map.ReadMC();  // handle offset
      location += _map.ReadMC();
      if (_map.offset == mark || _map.PastEnd()) return locations;
      if (location >= 0 && location < _objectBytes)
        locations.push_back(static_cast<std::uint32_t>(location));
    }
    _map.SkipBits(16);  // section CRC
  } while (_map.offset < _mapEnd && size > 2 && !_map.PastEnd());
  return locations;
}
