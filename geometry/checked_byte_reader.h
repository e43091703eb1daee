#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "geometry/geometry_parse_error.h"

// A binary geometry (well-known binary, a GeoMedia blob) read front to back, every read checked
// against the bytes left before it is made: a read past the limit, or a count of items that
// cannot all fit in what is left, throws ByteFault at the offset where that read began. The
// reader's entry turns the fault into "0139 Parse error at position %d ..." once, with
// RaiseByteFaults.
namespace geometry {

struct ByteFault {
  std::size_t Offset;
};

class CheckedByteReader {
 public:
  explicit CheckedByteReader(std::span<const std::uint8_t> _data)
      : data(_data), limit(_data.size()) {}

  std::span<const std::uint8_t> Data() const { return data; }
  std::size_t Offset() const { return offset; }
  void SetOffset(std::size_t _offset) { offset = _offset; }
  // The end of what may be read: a member being read narrows it to its own bytes.
  std::size_t Limit() const { return limit; }
  void SetLimit(std::size_t _limit) { limit = _limit; }
  std::size_t Left() const { return limit - offset; }
  // Numbers are little-endian unless set otherwise.
  void SetBigEndian(bool _value) { bigEndian = _value; }

  [[noreturn]] static void FailAt(std::size_t _offset) { throw ByteFault{_offset}; }
  [[noreturn]] void Fail() const { FailAt(offset); }
  void Need(std::size_t _bytes) const {
    if (Left() < _bytes) Fail();
  }

  std::uint8_t ReadByte();
  std::uint16_t PeekWord() const;
  std::uint32_t ReadUInt32();
  std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }
  double ReadDouble();
  // A double that must be finite, refused at its own offset otherwise.
  double ReadFiniteDouble();
  // A 32-bit count of items, each at least `_itemBytes` long, that all fit in the bytes left;
  // a count of 2^31 or more, read as negative, fails at the count.
  std::size_t ReadCount(std::size_t _itemBytes);
  // A counted run: the count, checked as ReadCount does, then `_readItem` once per item.
  template <typename ReadItem>
  void ReadRun(std::size_t _itemBytes, ReadItem&& _readItem) {
    for (std::size_t n = ReadCount(_itemBytes); n > 0; --n) _readItem();
  }

 private:
  // The `_size` bytes at the offset as an unsigned number in the reader's byte order.
  std::uint64_t NumberHere(int _size) const;

  std::span<const std::uint8_t> data;
  std::size_t offset = 0;
  std::size_t limit;
  bool bigEndian = false;
};

// Refuses, with "0139" at 0, a binary geometry too large for the byte offsets of the engine's
// messages and views (more than 2^31 - 1 bytes), before anything is read.
void RefuseOversizedGeometry(std::span<const std::uint8_t> _data);

// Runs `_read` and gives its result; a ByteFault it throws raises "0139" at the fault's offset.
template <typename Read>
auto RaiseByteFaults(Read&& _read) -> decltype(_read()) {
  std::size_t offset = 0;
  try {
    return _read();
  } catch (const ByteFault& fault) {
    offset = fault.Offset;
  }
  RaiseGeometryParseError(static_cast<int>(offset));
}

}  // namespace geometry
