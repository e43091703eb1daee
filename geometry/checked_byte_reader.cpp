/*
 * Decodes numbers at the current offset, in either byte order. The multi-byte reads go through one
 * checked routine that leaves the offset alone; the caller advances it only after success, so a
 * fault reports where the number began.
 */
#include "geometry/checked_byte_reader.h"

#include <bit>
#include <cmath>
#include <limits>

namespace geometry {

std::uint8_t CheckedByteReader::ReadByte() {
  Need(1);
  return data[offset++];
}

std::uint64_t CheckedByteReader::NumberHere(int _size) const {
  Need(static_cast<std::size_t>(_size));
  std::uint64_t bits = 0;
  // Takes the most significant byte first: the bytes 01 02 give 0x0102 big-endian and 0x0201
  // little-endian.
  for (int i = 0; i < _size; ++i) {
    const std::uint64_t byte =
        data[offset + static_cast<std::size_t>(bigEndian ? i : _size - 1 - i)];
    bits = (bits << 8) | byte;
  }
  return bits;
}

std::uint16_t CheckedByteReader::PeekWord() const {
  return static_cast<std::uint16_t>(NumberHere(2));
}

std::uint32_t CheckedByteReader::ReadUInt32() {
  const auto value = static_cast<std::uint32_t>(NumberHere(4));
  offset += 4;
  return value;
}

double CheckedByteReader::ReadDouble() {
  const std::uint64_t bits = NumberHere(8);
  offset += 8;
  return std::bit_cast<double>(bits);
}

double CheckedByteReader::ReadFiniteDouble() {
  // Kept because ReadDouble moves the offset past the value.
  const std::size_t at = offset;
  const double value = ReadDouble();
  if (!std::isfinite(value)) FailAt(at);
  return value;
}

std::size_t CheckedByteReader::ReadCount(std::size_t _itemBytes) {
  const std::size_t at = offset;
  const std::uint32_t count = ReadUInt32();
  // Dividing the bytes left, instead of multiplying the count, cannot overflow; `_itemBytes` must
  // not be zero. With 100 bytes left, six 16-byte items pass and seven fail.
  if (count > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ||
      static_cast<std::size_t>(count) > Left() / _itemBytes)
    FailAt(at);
  return count;
}

void RefuseOversizedGeometry(std::span<const std::uint8_t> _data) {
  if (_data.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    RaiseGeometryParseError(0);
}

}  // namespace geometry
