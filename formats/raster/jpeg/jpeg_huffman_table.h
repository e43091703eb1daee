#pragma once

#include <array>
#include <cstdint>

#include "formats/raster/jpeg/jpeg_bit_reader.h"

// One Huffman table of a JPEG stream with its decoding look-ups. Codes of up to 8 bits are found
// with one look-up on the next 8 bits; longer codes are decoded canonically, length by length,
// which is right for every valid table.
class T_stHuffman {
 public:
  // Builds the table from the code counts per length 1-16 (`cSize`[1..16]) and the symbols in
  // order (`cVal`). Codes that would not fit their length (an over-full table) are left out.
  void Define(const std::array<uint8_t, 17>& counts, const uint8_t* symbols, int32_t symbolCount);

  // Decodes one symbol. A bit pattern that is no code consumes 16 bits and gives symbol 0.
  int32_t Decode(JpegBitReader& reader) const {
    reader.Fill();
    const uint32_t window = reader.Peek16();
    const uint16_t fast = ucFast[window >> 8];
    if (fast != 0) {
      reader.Skip(fast >> 8);
      return fast & 0xFF;
    }
    return decodeLong(reader, window);
  }

 private:
  int32_t decodeLong(JpegBitReader& reader, uint32_t window) const;

  // Per 8-bit prefix: code length (1-8) in the high byte and the symbol in the low byte; 0 when
  // the code is longer than 8 bits.
  std::array<uint16_t, 256> ucFast{};
  // Canonical decoding of lengths 9-16: the largest code of each length (-1 when none), the first
  // code of each length and the index of its symbol in cVal.
  std::array<int32_t, 17> maxCode{};
  std::array<int32_t, 17> firstCode{};
  std::array<int32_t, 17> firstSymbol{};
  std::array<uint8_t, 256> cVal{};
};
