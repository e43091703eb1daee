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

  // For an AC table: what the next 16 bits `window` start with when that is a code of up to 8 bits
  // for a non-zero coefficient whose code and value bits take 10 bits at most; 0 otherwise.
  // Bits 0-4 hold the code's length, 5-9 the length with the value bits, 10-13 the run of zeros,
  // 16-31 the coefficient.
  int32_t ShortCoefficient(uint32_t window) const { return acShort[window >> (16 - kShortBits)]; }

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
  void defineShortCoefficients();

  static constexpr int32_t kShortBits = 10;

  // Per 8-bit prefix: code length (1-8) in the high byte and the symbol in the low byte; 0 when
  // the code is longer than 8 bits.
  std::array<uint16_t, 256> ucFast{};
  // Canonical decoding of lengths 9-16: the largest code of each length (-1 when none), the first
  // code of each length and the index of its symbol in cVal.
  std::array<int32_t, 17> maxCode{};
  std::array<int32_t, 17> firstCode{};
  std::array<int32_t, 17> firstSymbol{};
  std::array<uint8_t, 256> cVal{};
  // ShortCoefficient's answers, per 10-bit prefix.
  std::array<int32_t, 1 << kShortBits> acShort{};
};
