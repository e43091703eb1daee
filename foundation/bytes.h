#pragma once

#include <cstdint>

// A view on a block of memory that readers of binary blobs walk with offsets. The view does not
// own the memory and tests no bounds on reads and writes: the caller keeps every offset inside the
// view. Multi-byte values are stored little-endian whatever the host's byte order.
class TGIS_Bytes {
 public:
  // The view starts `_pos` bytes into `_mem`; `_size` is its end counted from the block's start,
  // so the usable length is `_size` - `_pos`.
  TGIS_Bytes(void* _mem, int32_t _pos, int32_t _size);

  void* Memory() const { return FMemory; }
  int32_t Position() const { return FPosition; }
  int32_t Length() const { return FLength; }

  uint8_t ReadByte(int32_t _off) const;
  uint16_t ReadWord(int32_t _off) const;
  int32_t ReadInt32(int32_t _off) const;
  uint32_t ReadUInt32(int32_t _off) const;
  double ReadDouble(int32_t _off) const;
  float ReadSingle(int32_t _off) const;

  void WriteInt32(int32_t _off, int32_t _val);
  void WriteDouble(int32_t _off, double _val);

  // Copies up to `_count` bytes starting `_srcOffset` bytes into the view to `_dst` + `_dstOffset`,
  // never reading past the view's end; nothing when the view has no bytes left at `_srcOffset`.
  void CopyTo(void* _dst, int32_t _dstOffset, int32_t _srcOffset, int32_t _count) const;

 private:
  uint8_t* At(int32_t _off) const;

  void* FMemory;
  int32_t FPosition;
  int32_t FLength;
};
