#pragma once

#include <array>
#include <cstdint>

// State of the TIFF LZW decoder. A string is its prefix code plus one byte, so the table holds
// no bytes of its own and decoding a strip allocates nothing. Each entry keeps what decoding a
// code needs in one place: its length and first byte as well as its prefix and last byte, the
// 256 single-byte codes included, so that no code is looked up by kind.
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

  uint32_t fLineSize = 0;   // bytes per row
  int64_t fNextCode = 0;    // bit position of the next code in the strip's bytes
  uint32_t fDimCode = 9;    // code width in bits
  uint32_t fWPos = 0;       // bytes now in the work buffer (a row plus what ran past it)
  uint32_t OldCode = kNoCode;
  uint32_t STableSize = 258;  // entries in use, which is also the next code to assign
  bool Aborting = false;    // a bad code was met in this strip
  bool Ended = false;       // the strip's codes are used up or its end code was read
  int32_t LastResult = 0;   // what the call for the row now held returned
  std::array<Entry, kTableSize> table = singleBytes();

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
