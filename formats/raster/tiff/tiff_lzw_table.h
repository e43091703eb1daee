#pragma once

#include <array>
#include <cstdint>

#include <vector>

// State of the TIFF LZW decoder. A string is its prefix code plus one byte, so the table holds
// no bytes of its own. Each entry keeps what decoding a code needs in one place: its length and
// first byte as well as its prefix and last byte, the 256 single-byte codes included, so that no
// code is looked up by kind. Every string was written out once already: where it starts in the
// strip's output is kept too, and while the work buffer still holds those bytes a string is
// copied from there instead of being walked back through its prefixes.
struct TGIS_FileTIFFLZWDec {
  static constexpr uint32_t kClear = 256;
  static constexpr uint32_t kEndOfInformation = 257;
  static constexpr uint32_t kTableSize = 4096;
  static constexpr uint32_t kNoCode = 4096;

  struct Entry {
    uint16_t prefix = 0;
    uint16_t length = 0;
    uint8_t last = 0;
    uint8_t first = 0;
  };

  // Bytes of the strip's output the work buffer keeps behind the row being decoded, at least.
  static constexpr uint32_t kHistory = 128 * 1024;
  // Bytes a single string can add past the end of a row: no string is longer than the table.
  static constexpr uint32_t kOverrun = kTableSize + 4;
  // Bytes a string copied in whole words may write past its end.
  static constexpr uint32_t kCopySlack = 8;
  // The work buffer for rows of `rowBytes`.
  static size_t WorkBytes(uint32_t rowBytes) {
    return size_t{kHistory} + rowBytes + kOverrun + kCopySlack;
  }

  uint32_t fLineSize = 0;   // bytes per row
  int64_t fNextCode = 0;    // bit position of the next code in the strip's bytes
  uint32_t fDimCode = 9;    // code width in bits
  // The work buffer: the strip's output from byte `base` on, `fWPos` bytes of it, the row being
  // decoded starting at `rowStart`.
  std::vector<uint8_t> work;
  int64_t base = 0;
  uint32_t fWPos = 0;
  uint32_t rowStart = 0;
  // Offset in the strip's output of the string of the code read last.
  int64_t lastStart = 0;
  uint32_t OldCode = kNoCode;
  uint32_t STableSize = 258;  // entries in use, which is also the next code to assign
  bool Aborting = false;    // a bad code was met in this strip
  bool Ended = false;       // the strip's codes are used up or its end code was read
  int32_t LastResult = 0;   // what the call for the row now held returned
  std::array<Entry, kTableSize> table = singleBytes();
  // Per entry from 258 on: offset in the strip's output where its string was written.
  std::array<int64_t, kTableSize> starts{};

  void InitTable() {
    STableSize = 258;
    fDimCode = 9;
  }

 private:
  static constexpr std::array<Entry, kTableSize> singleBytes() {
    std::array<Entry, kTableSize> t{};
    for (uint32_t c = 0; c < 256; ++c)
      t[c] = {0, 1, static_cast<uint8_t>(c), static_cast<uint8_t>(c)};
    return t;
  }
};
