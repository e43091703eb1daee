#pragma once

#include <cstdint>
#include <vector>

#include "formats/vector/dwg/dwg_bits.h"

// Walks the object map from the cursor of _map up to byte _mapEnd and returns the object
// locations it holds, in map order. Offsets accumulate within one map section and restart at 0
// in the next; a section holding only its size ends the map. A location outside the object data
// (_objectBytes long) is dropped; the walk stops where the map data ends or stops advancing.
// With _handles, the handle the map gives each location kept; with _damagedSections, the count
// of sections whose check (CRC) does not match their bytes: their locations are still taken,
// each object being checked on its own when read.
std::vector<std::uint32_t> DwgWalkObjectMap(TDWG_Bits& _map, std::uint64_t _mapEnd,
                                            std::uint32_t _objectBytes,
                                            std::vector<std::uint32_t>* _handles = nullptr,
                                            std::uint32_t* _damagedSections = nullptr);
