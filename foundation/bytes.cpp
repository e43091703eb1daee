/*
 * Moves numbers between a caller's memory block and host variables. Multi-byte accessors take an
 * address from At and pass it to one of two byte-wise templates, with signed and floating-point
 * values travelling as the unsigned integer of the same width. CopyTo is the one method that
 * compares its range with FLength.
 */
#include "foundation/bytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Byte-wise assembly keeps the order little-endian on any host; compilers fold it into one load.
template <typename T>
T LoadLittleEndian(const uint8_t* _p) {
  T v = 0;
  // The cast before the shift makes it run in T's width, which the upper bytes of a 64-bit value
  // need. Bytes 34 12 give 0x34 | 0x12 << 8 = 0x1234.
  for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<T>(_p[i]) << (8 * i));
  return v;
}

template <typename T>
void StoreLittleEndian(uint8_t* _p, T _v) {
  for (size_t i = 0; i < sizeof(T); ++i) _p[i] = static_cast<uint8_t>(_v >> (8 * i));
}

}  // namespace

TGIS_Bytes::TGIS_Bytes(void* _mem, int32_t _pos, int32_t _size)
    : FMemory(_mem), FPosition(_pos), FLength(_size) {}

uint8_t* TGIS_Bytes::At(int32_t _off) const {
  return static_cast<uint8_t*>(FMemory) + static_cast<intptr_t>(FPosition) + _off;
}

uint8_t TGIS_Bytes::ReadByte(int32_t _off) const { return *At(_off); }

uint16_t TGIS_Bytes::ReadWord(int32_t _off) const { return LoadLittleEndian<uint16_t>(At(_off)); }

int32_t TGIS_Bytes::ReadInt32(int32_t _off) const {
  return static_cast<int32_t>(LoadLittleEndian<uint32_t>(At(_off)));
}

uint32_t TGIS_Bytes::ReadUInt32(int32_t _off) const { return LoadLittleEndian<uint32_t>(At(_off)); }

double TGIS_Bytes::ReadDouble(int32_t _off) const {
  return std::bit_cast<double>(LoadLittleEndian<uint64_t>(At(_off)));
}

float TGIS_Bytes::ReadSingle(int32_t _off) const {
  return std::bit_cast<float>(LoadLittleEndian<uint32_t>(At(_off)));
}

void TGIS_Bytes::WriteInt32(int32_t _off, int32_t _val) {
  StoreLittleEndian(At(_off), static_cast<uint32_t>(_val));
}

void TGIS_Bytes::WriteDouble(int32_t _off, double _val) {
  StoreLittleEndian(At(_off), std::bit_cast<uint64_t>(_val));
}

void TGIS_Bytes::CopyTo(void* _dst, int32_t _dstOffset, int32_t _srcOffset, int32_t _count) const {
  // The limit counts the bytes left after `_srcOffset`, so a large `_count` never reads past the
  // view's end.
  const int64_t left = static_cast<int64_t>(FLength) - FPosition - _srcOffset;
  // With FLength 10, FPosition 4 and `_srcOffset` 2, four bytes are left, so a `_count` of 100
  // copies 4; a negative count copies nothing.
  const int64_t n = std::min<int64_t>(_count, left);
  if (n <= 0) return;
  std::memcpy(static_cast<uint8_t*>(_dst) + _dstOffset, At(_srcOffset), static_cast<size_t>(n));
}
