#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/vector/dgn/dgn_attributes.h"

// The elements of a version 8 design's inflated streams: little-endian values, IEEE doubles.
namespace dgn {

// The bytes of one element with a read position. A value that does not lie wholly inside the
// element reads as 0: a short or damaged element gives zeros, never a read past its end.
class ElementV8Body {
 public:
  explicit ElementV8Body(std::span<const std::uint8_t> _bytes) : bytes(_bytes) {}

  std::int64_t Size() const { return static_cast<std::int64_t>(bytes.size()); }
  std::int64_t Position() const { return pos; }
  void SetPosition(std::int64_t _pos) { pos = _pos; }
  void Skip(std::int64_t _count) { pos += _count; }

  std::uint8_t Byte();
  std::uint16_t Word();
  std::uint32_t Dword();
  double Double();
  // The bytes from the position (fewer when the element ends).
  std::span<const std::uint8_t> Take(std::int64_t _count);
  // How many values of `_size` bytes lie between the position and the end.
  std::int64_t Fitting(std::int64_t _size) const { return pos < Size() ? (Size() - pos) / _size : 0; }

 private:
  bool inside(std::int64_t _size) const { return pos >= 0 && pos + _size <= Size(); }

  std::span<const std::uint8_t> bytes;
  std::int64_t pos = 0;
};

// The element header: where the element ends and, for graphic elements, its look.
struct HeaderV8 {
  int Type = 0;
  bool Graphic = false;
  // Bytes of the element from its start: 4 + 2 x the stored word count.
  std::int64_t Length = 4;
  std::uint32_t Level = 0;
  int Class = 0;
  bool Invisible = false;
  bool Is3D = false;
  bool Hole = false;
  std::int32_t Style = 0;
  std::uint32_t Weight = 0;
  // The stored colour + 1 (so a stored 0xFFFFFFFF wraps to 0).
  std::uint32_t Color = 0;
};

// A level's record from the non-model tables: the look its elements take "by level".
struct LevelRecord {
  std::uint32_t LevelId = 0;
  std::uint16_t Flags = 0;
  std::int32_t ElmStyle = 0;
  std::uint32_t ElmWeight = 0;
  std::uint32_t ElmColor = 0;
  // A level whose flags lack 0x20 hides its elements.
  bool Hidden() const { return (Flags & 0x20) == 0; }
};

// The first record of each level id.
using LevelTable = std::unordered_map<std::uint32_t, LevelRecord>;

// The element length from the first 12 bytes at an element's start.
std::int64_t ElementLengthV8(std::span<const std::uint8_t> _start);

// Reads the header of the element in `_body` and leaves the position at its data. Style, weight
// and colour "by level" (0x07FFFFFF, 0xFFFFFFFF, 0xFFFFFFFF) are taken from the level's record,
// with its hiding; without a record weight and colour become 0.
HeaderV8 ReadElementHeaderV8(ElementV8Body& _body, const LevelTable& _levels);

LevelRecord ReadLevelRecord(ElementV8Body& _body);

// A text element's bytes: UTF-16 after an FF FE mark, 8-bit from byte 4 after FF FE 01 00, else
// 8-bit (each byte the character of that code). UTF-8 out.
std::string TextV8(std::span<const std::uint8_t> _bytes);

// The linkages from the position to the element's end: database linkages (up to
// kMaxLinkages are kept) and the fill colour (its byte + 1; 0 without one).
struct LinkagesV8 {
  std::vector<Linkage> Items;
  int FillColor = 0;
};
LinkagesV8 ScanLinkagesV8(ElementV8Body& _body);

}  // namespace dgn
