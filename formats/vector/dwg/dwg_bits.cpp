/*
 * Decodes bit-packed drawing data through a single cursor, held as offset, bits and two end flags.
 * Bit fields are taken by ReadBitsUpTo8, which advances through SkipBits, so the end-of-data rules
 * live in that one place. Raw numbers are built from whole bytes, compressed numbers put a short
 * prefix in front of them, and handles, colours, text and points are composed from those. Reads
 * must follow the stored field order, because a wrong branch shifts everything decoded after it.
 */
#include "formats/vector/dwg/dwg_bits.h"

#include <cstring>
#include <limits>
#include <span>
#include <utility>

#include "foundation/code_page.h"

namespace {

// Extended data blocks longer than this end the skipping: no drawing writes one.
constexpr std::uint32_t kMaxEedBlock = 10210;

std::string TrimSpacesAndControls(std::string _text) {
  // The cast keeps bytes from 0x80 up from turning negative where char is signed, which would trim
  // them as blanks.
  const auto isBlank = [](char _c) { return static_cast<unsigned char>(_c) <= 0x20; };
  std::size_t first = 0;
  while (first < _text.size() && isBlank(_text[first])) ++first;
  std::size_t last = _text.size();
  while (last > first && isBlank(_text[last - 1])) --last;
  return _text.substr(first, last - first);
}

}  // namespace

// The count is taken from the member chain, which is declared and so initialised before it; the
// parameter has been moved from by then.
TDWG_Bits::TDWG_Bits(std::vector<std::uint8_t> _chain, std::uint32_t _version)
    : chain(std::move(_chain)),
      count(static_cast<std::uint32_t>(chain.size())),
      version(_version) {}

// Both end flags are cleared here, and pastEnd_ is cleared nowhere else. A position at or beyond
// the end parks the cursor at count, and the next read sets pastEnd_.
void TDWG_Bits::SetPosition(std::uint64_t _byte, std::uint8_t _bit) {
  atLastBit_ = false;
  pastEnd_ = false;
  if (_byte >= count) {
    offset = count;
    bits = 0;
    return;
  }
  offset = static_cast<std::uint32_t>(_byte);
  bits = _bit & 7;
}

std::uint64_t TDWG_Bits::RemainingBits() const {
  // Once the last bit is consumed the cursor still rests on it, so without the flag one bit would
  // seem left.
  if (offset >= count || atLastBit_) return 0;
  return std::uint64_t{count} * 8 - BitPosition();
}

void TDWG_Bits::SkipBits(std::int64_t _n) {
  if (_n == 0) return;
  // Stepping back stops at bit 0 and leaves pastEnd_ as it was.
  if (_n < 0) {
    const std::uint64_t back = static_cast<std::uint64_t>(-_n);
    const std::uint64_t here = offset >= count ? std::uint64_t{count} * 8 : BitPosition();
    const std::uint64_t to = here > back ? here - back : 0;
    offset = static_cast<std::uint32_t>(to / 8);
    bits = static_cast<std::uint8_t>(to % 8);
    atLastBit_ = false;
    return;
  }
  if (count == 0 || offset >= count) {
    pastEnd_ = true;
    return;
  }
  const std::uint64_t end = std::uint64_t{count} * 8;
  const std::uint64_t target = BitPosition() + static_cast<std::uint64_t>(_n);
  if (target < end) {
    offset = static_cast<std::uint32_t>(target / 8);
    bits = static_cast<std::uint8_t>(target % 8);
    return;
  }
  // The cursor stays on the last bit of the last byte.
  if (target > end || atLastBit_) pastEnd_ = true;
  // Landing exactly on the end is still a good read. With 2 bytes, 8 bits read from bit 8 reach 16
  // and set only this flag; one more bit then sets pastEnd_.
  atLastBit_ = true;
  offset = count - 1;
  bits = 7;
}

std::uint8_t TDWG_Bits::ReadBitsUpTo8(int _k) {
  if (offset >= count) {
    pastEnd_ = true;
    return 0;
  }
  // A field of up to 8 bits starting at bit 7 at the latest spans two bytes at most. At bits 6
  // with _k 4 the window shifts right by 6; after the last byte zeros fill in.
  const unsigned next = offset + 1 < count ? chain[offset + 1] : 0u;
  const unsigned window = (unsigned{chain[offset]} << 8) | next;
  const auto value = static_cast<std::uint8_t>((window >> (16 - bits - _k)) & ((1u << _k) - 1u));
  SkipBits(_k);
  return value;
}

std::uint8_t TDWG_Bits::ReadB() { return ReadBitsUpTo8(1); }
std::uint8_t TDWG_Bits::ReadBB() { return ReadBitsUpTo8(2); }
std::uint8_t TDWG_Bits::Read4Bits() { return ReadBitsUpTo8(4); }
std::uint8_t TDWG_Bits::ReadRC() { return ReadBitsUpTo8(8); }

std::uint32_t TDWG_Bits::ReadRS() {
  // The low half is read in its own statement because the operands of | have no fixed evaluation
  // order.
  const std::uint32_t low = ReadRC();
  return low | (std::uint32_t{ReadRC()} << 8);
}

std::uint32_t TDWG_Bits::ReadRL() {
  const std::uint32_t low = ReadRS();
  return low | (ReadRS() << 16);
}

double TDWG_Bits::ReadRD() {
  std::uint64_t image = 0;
  for (int i = 0; i < 8; ++i) image |= std::uint64_t{ReadRC()} << (8 * i);
  double value;
  std::memcpy(&value, &image, sizeof value);
  return value;
}

std::uint32_t TDWG_Bits::ReadBS() {
  switch (ReadBB()) {
    case 0:
      return ReadRS();
    case 1:
      return ReadRC();
    case 2:
      return 0;
    default:
      return 256;
  }
}

std::uint32_t TDWG_Bits::ReadBL() {
  switch (ReadBB()) {
    case 0:
      return ReadRL();
    case 1:
      return ReadRC();
    case 2:
      return 0;
    default:
      return 256;
  }
}

double TDWG_Bits::ReadBD() {
  switch (ReadBB()) {
    case 0:
      return ReadRD();
    case 1:
      return 1.0;
    case 2:
      return 0.0;
    default:
      // Prefix 3 carries no number; NaN is returned with only the two prefix bits consumed.
      return std::numeric_limits<double>::quiet_NaN();
  }
}

double TDWG_Bits::ReadDD(double _default) {
  const std::uint8_t prefix = ReadBB();
  if (prefix == 0) return _default;
  if (prefix == 3) return ReadRD();
  std::uint8_t image[8];
  std::memcpy(image, &_default, sizeof image);
  // Prefix 1 replaces the four low bytes of the default; prefix 2 also replaces bytes 4 and 5,
  // which are stored ahead of them.
  if (prefix == 2) {
    image[4] = ReadRC();
    image[5] = ReadRC();
  }
  for (int i = 0; i < 4; ++i) image[i] = ReadRC();
  double value;
  std::memcpy(&value, image, sizeof value);
  return value;
}

double TDWG_Bits::ReadBT() {
  if (IsVersionAtLeast(kDwg2000) && ReadB() == 1) return 0.0;
  return ReadBD();
}

TDWG_3D TDWG_Bits::ReadBE() {
  if (IsVersionAtLeast(kDwg2000) && ReadB() == 1) return {0, 0, 1};
  return Read3BD();
}

// Seven bits per byte, lowest group first: 0x82 0x01 gives 2 + 128 = 130. Five bytes that all
// continue give 0.
std::uint32_t TDWG_Bits::ReadUMC() {
  std::uint64_t result = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    const std::uint32_t b = ReadRC();
    result |= std::uint64_t{b & 0x7F} << shift;
    if ((b & 0x80) == 0) return static_cast<std::uint32_t>(result);
  }
  return 0;
}

std::int32_t TDWG_Bits::ReadMC() {
  std::uint32_t result = 0;
  int shift = 0;
  for (int i = 0; i < 4; ++i) {
    std::uint32_t b = ReadRC();
    if ((b & 0x80) == 0) {
      const bool negative = (b & 0x40) != 0;
      // Bit 0x40 of the final byte is the sign, so it must leave the magnitude: 0x85 0x41 gives 5
      // + 128, returned as -133.
      if (negative) b &= 0xBF;
      result |= b << shift;
      return negative ? -static_cast<std::int32_t>(result) : static_cast<std::int32_t>(result);
    }
    result |= (b & 0x7F) << shift;
    shift += 7;
  }
  return 0;
}

// Fifteen bits per word, low word first: 0x8001 0x0002 gives 1 + 65536 = 65537.
std::uint32_t TDWG_Bits::ReadMS() {
  std::uint32_t result = 0;
  int shift = 0;
  for (int i = 0; i < 2; ++i) {
    const std::uint32_t w = ReadRS();
    if ((w & 0x8000) == 0) return result | (w << shift);
    result |= (w & 0x7FFF) << shift;
    shift += 15;
  }
  return 0;
}

TDWG_Handle TDWG_Bits::ReadH() {
  TDWG_Handle handle;
  const std::uint8_t b = ReadRC();
  handle.code = b >> 4;
  handle.count = b & 0x0F;
  std::uint32_t value = 0;
  for (int i = 0; i < handle.count; ++i) value = (value << 8) | ReadRC();
  // Handle bytes come highest first: 0x42 0x01 0x2C is code 4, value 300. Longer handles are
  // consumed in full, but value is not set from them.
  if (handle.count <= 4) handle.value = value;
  return handle;
}

TDWG_Color TDWG_Bits::ReadCMC() {
  TDWG_Color color;
  color.setIndex(static_cast<std::int16_t>(ReadBS()));
  if (IsVersionBefore(kDwg2004)) {
    color.setM(0xC3);
    return color;
  }
  color.packed_ = ReadBL();
  const std::uint8_t flags = ReadRC();
  // The strings are dropped, yet must be read to bring the cursor past the colour.
  if (flags & 1) ReadTV();  // colour name
  if (flags & 2) ReadTV();  // colour book name
  return color;
}

std::string TDWG_Bits::ReadTV() {
  const std::uint32_t length = ReadBS();
  if (length == 0) return {};
  std::vector<std::uint8_t> bytes;
  bytes.reserve(length);
  // ReadBS yields at most 65535, which bounds the reserve; a length larger than the data stops at
  // PastEnd.
  for (std::uint32_t i = 0; i < length && !PastEnd(); ++i) bytes.push_back(ReadRC());
  return TrimSpacesAndControls(GisAnsiBytesToStr(std::span<const std::uint8_t>(bytes)));
}

void TDWG_Bits::SkipEED() {
  while (!PastEnd()) {
    const std::uint32_t size = ReadBS();
    if (size == 0 || size > kMaxEedBlock) return;
    ReadH();  // the application's handle
    // The size leaves out the handle, so it is skipped after the handle is read.
    SkipBits(std::int64_t{size} * 8);
  }
}

TDWG_2D TDWG_Bits::Read2RD() {
  TDWG_2D p;
  p.x = ReadRD();
  p.y = ReadRD();
  return p;
}

TDWG_2D TDWG_Bits::Read2BD() {
  TDWG_2D p;
  p.x = ReadBD();
  p.y = ReadBD();
  return p;
}

// Each coordinate has its own prefix, so (0, 0, 1) takes just 6 bits.
TDWG_3D TDWG_Bits::Read3BD() {
  TDWG_3D p;
  p.x = ReadBD();
  p.y = ReadBD();
  p.z = ReadBD();
  return p;
}
