#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads and writes of the little-endian values in a shape's geometry buffers. Buffers mapped from
// a reader's record carry no alignment guarantee (the record content starts after a 4-byte word),
// so every access copies bytes instead of casting the pointer.

namespace shapes {

inline double ReadDouble(const std::byte* buffer, std::size_t offset) {
  double value;
  std::memcpy(&value, buffer + offset, sizeof value);
  return value;
}

inline void WriteDouble(std::byte* buffer, std::size_t offset, double value) {
  std::memcpy(buffer + offset, &value, sizeof value);
}

inline std::int32_t ReadInt32(const std::byte* buffer, std::size_t offset) {
  std::int32_t value;
  std::memcpy(&value, buffer + offset, sizeof value);
  return value;
}

inline void WriteInt32(std::byte* buffer, std::size_t offset, std::int32_t value) {
  std::memcpy(buffer + offset, &value, sizeof value);
}

}  // namespace shapes
