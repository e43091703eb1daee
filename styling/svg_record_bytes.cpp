/*
 * Turns numbers and record headers into bytes, lowest byte first, and reads them back. The Put
 * functions append to the caller's vector, while Reader moves one position forward over a span it
 * does not own, so the bytes must outlive it. Fields carry no tags or lengths, so reads have to
 * follow the order and widths of the writes.
 */
#include "styling/svg_record_bytes.h"

#include <bit>
#include <cstring>

namespace styling::svgrecord {

namespace {

// Shifting instead of copying memory fixes the order on any machine: 0x01020304 with a count of 4
// is appended as 04 03 02 01.
void PutBytes(std::vector<std::uint8_t>& _out, std::uint64_t _bits, int _count) {
  for (int i = 0; i < _count; ++i) _out.push_back(static_cast<std::uint8_t>(_bits >> (8 * i)));
}

std::uint64_t GetBytes(const std::uint8_t* _in, int _count) {
  std::uint64_t bits = 0;
  for (int i = 0; i < _count; ++i) bits |= static_cast<std::uint64_t>(_in[i]) << (8 * i);
  return bits;
}

}  // namespace

void PutInt32(std::vector<std::uint8_t>& _out, std::int32_t _value) {
  PutBytes(_out, static_cast<std::uint32_t>(_value), 4);
}

void PutDouble(std::vector<std::uint8_t>& _out, double _value) {
  PutBytes(_out, std::bit_cast<std::uint64_t>(_value), 8);
}

// Field by field this makes 26 bytes, without the struct's padding; ReadHeader relies on the same
// offsets, so a change here must be made there too.
void PutHeader(std::vector<std::uint8_t>& _out, const Header& _header) {
  PutInt32(_out, _header.kind);
  PutBytes(_out, _header.fillColor, 4);
  _out.push_back(_header.noFill);
  PutBytes(_out, _header.strokeColor, 4);
  PutInt32(_out, _header.strokeWidth);
  _out.push_back(_header.penStyle);
  PutInt32(_out, _header.pointCount);
  _out.push_back(_header.visible);
  _out.push_back(_header.evenOdd);
  _out.push_back(_header.fillAlpha);
  _out.push_back(_header.strokeAlpha);
}

// The bound is checked before anything moves, so a failed read leaves both the position and the
// target as they were.
bool Reader::Raw(void* _target, std::size_t _count) {
  if (Remaining() < _count) return false;
  std::memcpy(_target, FList.data() + FPos, _count);
  FPos += _count;
  return true;
}

bool Reader::ReadInt32(std::int32_t& _value) {
  std::uint8_t bytes[4];
  if (!Raw(bytes, 4)) return false;
  _value = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetBytes(bytes, 4)));
  return true;
}

bool Reader::ReadDouble(double& _value) {
  // Points are most of a drawing list: on a little-endian machine the bytes are the value.
  if constexpr (std::endian::native == std::endian::little) return Raw(&_value, 8);
  std::uint8_t bytes[8];
  if (!Raw(bytes, 8)) return false;
  _value = std::bit_cast<double>(GetBytes(bytes, 8));
  return true;
}

bool Reader::ReadHeader(Header& _header) {
  std::uint8_t b[26];
  if (!Raw(b, sizeof b)) return false;
  _header.kind = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetBytes(b, 4)));
  _header.fillColor = static_cast<std::uint32_t>(GetBytes(b + 4, 4));
  _header.noFill = b[8];
  _header.strokeColor = static_cast<std::uint32_t>(GetBytes(b + 9, 4));
  _header.strokeWidth = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetBytes(b + 13, 4)));
  _header.penStyle = b[17];
  // Offset 18 follows from the widths before it: 4 + 4 + 1 + 4 + 4 + 1.
  _header.pointCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetBytes(b + 18, 4)));
  _header.visible = b[22];
  _header.evenOdd = b[23];
  _header.fillAlpha = b[24];
  _header.strokeAlpha = b[25];
  return true;
}

bool Reader::ReadBytes(std::size_t _count, std::span<const std::uint8_t>& _bytes) {
  if (Remaining() < _count) return false;
  _bytes = FList.subspan(FPos, _count);
  FPos += _count;
  return true;
}

bool Reader::Skip(std::size_t _count) {
  if (Remaining() < _count) return false;
  FPos += _count;
  return true;
}

}  // namespace styling::svgrecord
