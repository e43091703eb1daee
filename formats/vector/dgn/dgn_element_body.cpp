/*
 * Decodes the values of a version 7 element body in sequence, rebuilding VAX byte order and floats
 * as native integers and IEEE doubles. The fixed-size readers go through take, which moves the
 * shared position and decides whether the value is there; Text does its own bounds work because it
 * accepts a partial run. A failed read gives the same 0 as a stored zero, so callers cannot tell
 * the two apart by value.
 */
#include "formats/vector/dgn/dgn_element_body.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "foundation/code_page.h"

namespace dgn {

namespace {

constexpr std::int32_t kUtf8CodePage = 65001;

}  // namespace

// For example, 1.0 is stored as 80 40 and six zero bytes: hi becomes 0x40800000, its exponent 129
// turns into 1023, and the high word of the result is 0x3FF00000.
double VaxDToDouble(std::span<const std::uint8_t, 8> _c) {
  std::uint32_t hi = _c[2] | (_c[3] << 8) | (_c[0] << 16) | (static_cast<std::uint32_t>(_c[1]) << 24);
  std::uint32_t lo = _c[6] | (_c[7] << 8) | (_c[4] << 16) | (static_cast<std::uint32_t>(_c[5]) << 24);
  const std::uint32_t sign = hi & 0x80000000u;
  std::uint32_t exponent = (hi >> 23) & 0xFF;
  // VAX D biases its exponent by 129 with the binary point before the hidden bit; IEEE by 1023.
  if (exponent != 0) exponent += 1023 - 129;
  // The three lowest fraction bits do not fit the IEEE fraction: they stick as one bit.
  const std::uint32_t dropped = lo & 7;
  // The high part keeps 20 of its 23 fraction bits, so the three shifted out of hi become the top
  // bits of lo.
  lo = ((lo >> 3) & 0x1FFFFFFF) | (hi << 29);
  if (dropped != 0) lo |= 1;
  hi = ((hi >> 3) & 0xFFFFF) | (exponent << 20) | sign;
  return std::bit_cast<double>((static_cast<std::uint64_t>(hi) << 32) | lo);
}

bool ElementBody::take(std::int32_t _size, std::int32_t& _start) {
  _start = pos;
  // A position already past the end stays put, so repeated reads of a short body do not keep
  // pushing it up.
  pos = pos > Size() ? pos : pos + _size;
  return _start >= 0 && _start <= Size() - _size;
}

std::uint8_t ElementBody::Byte() {
  std::int32_t at = 0;
  return take(1, at) ? bytes[static_cast<std::size_t>(at)] : 0;
}

std::uint16_t ElementBody::Word() {
  std::int32_t at = 0;
  if (!take(2, at)) return 0;
  return static_cast<std::uint16_t>(bytes[static_cast<std::size_t>(at)] |
                                    (bytes[static_cast<std::size_t>(at) + 1] << 8));
}

std::int32_t ElementBody::Long() {
  std::int32_t at = 0;
  if (!take(4, at)) return 0;
  const std::uint8_t* c = bytes.data() + at;
  // Bytes 01 00 02 00 give 0x00010002, which is 65538.
  const std::uint32_t value = c[2] | (c[3] << 8) | (c[0] << 16) | (static_cast<std::uint32_t>(c[1]) << 24);
  return static_cast<std::int32_t>(value);
}

std::int32_t ElementBody::RangeValue() {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(Long()) ^ 0x80000000u);
}

double ElementBody::Double() {
  std::int32_t at = 0;
  if (!take(8, at)) return 0;
  return VaxDToDouble(std::span<const std::uint8_t, 8>(bytes.data() + at, 8));
}

std::string SixteenBitTextBytes(std::span<const std::uint8_t> _bytes) {
  std::string result;
  const std::size_t words = _bytes.size() / 2;
  // Starts at word 1 to pass over the marker; an odd last byte is dropped.
  for (std::size_t j = 1; j < words; ++j) {
    const unsigned word = _bytes[2 * j] | (_bytes[2 * j + 1] << 8);
    if (word < 256) {
      result.push_back(static_cast<char>(word));
    } else {
      result.push_back(static_cast<char>(word >> 8));
      result.push_back(static_cast<char>(word & 0xFF));
    }
  }
  return result;
}

std::string ElementBody::Text(std::int32_t _count, std::int32_t _codePage) {
  const std::int32_t start = pos;
  if (_count <= 0) return {};
  // Moves by the full count even when fewer bytes remain, whereas a count of zero or less moves
  // nothing.
  pos = pos > Size() ? pos : pos + _count;
  if (start < 0 || start >= Size()) return {};
  const auto available = static_cast<std::size_t>(std::min(_count, Size() - start));
  const std::span<const std::uint8_t> taken(bytes.data() + start, available);
  if (taken.size() >= 2 && taken[0] == 0xFF && taken[1] == 0xFD) {
    const std::string raw = SixteenBitTextBytes(taken);
    if (GisCodePageSupported(_codePage)) return GisAnsiToWideCP(raw, _codePage);
    return GisAnsiToWideCP(raw, kUtf8CodePage);
  }
  const std::string raw(reinterpret_cast<const char*>(taken.data()), taken.size());
  return GisAnsiToWideCP(raw, kUtf8CodePage);
}

}  // namespace dgn
