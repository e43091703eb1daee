#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/vector/dwg/dwg_types.h"

// Release numbers of the drawings this reader accepts (the digits of the file's magic).
inline constexpr std::uint32_t kDwgR13 = 1012;
inline constexpr std::uint32_t kDwgR14 = 1014;
inline constexpr std::uint32_t kDwg2000 = 1015;
inline constexpr std::uint32_t kDwg2004 = 1018;

// A drawing's bytes with a bit cursor and the format's bit-level primitives. Bits are taken from
// the most significant bit of each byte down, bytes in ascending order; raw multi-byte numbers are
// little-endian.
//
// Damaged data never raises. Once the cursor reaches the last byte it stops there: further reads
// give that byte's bits or zeros and do not advance. Such a read is remembered (PastEnd), so that
// every loop over file data can stop instead of spinning on the same bits.
class TDWG_Bits {
 public:
  TDWG_Bits() = default;
  TDWG_Bits(std::vector<std::uint8_t> _chain, std::uint32_t _version);

  std::vector<std::uint8_t> chain;
  std::uint32_t count = 0;
  std::uint32_t offset = 0;
  std::uint8_t bits = 0;
  std::uint32_t version = 0;
  // Bit address where the current object's data begins; set by the object reader.
  std::uint32_t handlesAddress = 0;

  // Places the cursor; a position beyond the data reads as past the end.
  void SetPosition(std::uint64_t _byte, std::uint8_t _bit = 0);
  std::uint64_t BitPosition() const { return std::uint64_t{offset} * 8 + bits; }
  // Bits between the cursor and the end of the data; 0 once a read has reached the end.
  std::uint64_t RemainingBits() const;
  bool PastEnd() const { return pastEnd_; }

  bool IsVersionAtLeast(std::uint32_t _v) const { return version >= _v; }
  bool IsVersionBefore(std::uint32_t _v) const { return version < _v; }
  bool IsVersionAtMost(std::uint32_t _v) const { return version <= _v; }
  bool IsVersionBetween(std::uint32_t _lo, std::uint32_t _hi) const {
    return _lo <= version && version <= _hi;
  }
  bool IsVersion(std::uint32_t _v) const { return version == _v; }

  // Moves the cursor by n bits; a negative n steps back.
  void SkipBits(std::int64_t _n);

  std::uint8_t ReadB();
  std::uint8_t ReadBB();
  std::uint8_t Read4Bits();
  std::uint8_t ReadRC();
  std::uint32_t ReadRS();
  std::uint32_t ReadRL();
  double ReadRD();

  std::uint32_t ReadBS();
  std::uint32_t ReadBL();
  double ReadBD();
  double ReadDD(double _default);
  double ReadBT();
  TDWG_3D ReadBE();
  std::int32_t ReadMC();
  // The unsigned form of the modular char (no sign bit in its last byte), as the object map
  // counts its handles.
  std::uint32_t ReadUMC();
  std::uint32_t ReadMS();
  TDWG_Handle ReadH();
  TDWG_Color ReadCMC();
  // Decoded in the engine's system code page; trimmed of spaces and control characters.
  std::string ReadTV();
  void SkipEED();

  TDWG_2D Read2RD();
  TDWG_2D Read2BD();
  TDWG_3D Read3BD();

 private:
  std::uint8_t ReadBitsUpTo8(int _k);

  bool atLastBit_ = false;  // a read consumed the very last bit; the next one is past the end
  bool pastEnd_ = false;
};
