#pragma once

#include <array>
#include <cstdint>

#include "formats/raster/jpeg/jpeg_bit_reader.h"

// One Huffman table of a JPEG stream with its decoding look-ups. Codes of up to 8 bits are found
// with one look-up on the next 8 bits; longer codes are decoded canonically, length by length,
// which is right for every valid table.
class T_stHuffman {
 public:
  // What a table serves: a DC table needs none of the AC look-ups, and an AC table's look-up for
  // coefficients read past (SkippedCoefficients) waits for PrepareSkipping.
  enum class Use { Dc, Ac, Any };

  // Leaves the AC look-ups unwritten: they are written whole when first built (shortReady,
  // skipReady), and a DC table or a picture decoded at full size never builds the 8 KiB of
  // acSkip. Zeroing them up front touched 12 KiB of fresh memory per table.
  T_stHuffman() {}

  // Whether the counts give more codes of some length than that length has room for (the code
  // of all ones is never one): decoders refuse such a table rather than guess which codes it
  // meant.
  static bool Oversubscribed(const std::array<uint8_t, 17>& counts);

  // Builds the table from the code counts per length 1-16 (`cSize`[1..16]) and the symbols in
  // order (`cVal`), with the look-ups `use` needs. Codes that would not fit their length (an
  // over-full table) are left out.
  void Define(const std::array<uint8_t, 17>& counts, const uint8_t* symbols, int32_t symbolCount,
              Use use = Use::Any);
  // Builds SkippedCoefficients' look-up when it is not built yet.
  void PrepareSkipping();

  // For an AC table: what the bit buffer `bits` (the next bit at bit 63) starts with when that is
  // a code of up to 8 bits for a non-zero coefficient whose code and value bits take kShortBits
  // at most; 0 otherwise. Bits 0-5 hold the length of the code with the value bits (so that the
  // answer itself is a shift count: x86 shifts take the count's low six bits), 6-9 the code's
  // length, 10-13 the run of zeros, 16-31 the coefficient.
  int32_t ShortCoefficient(uint64_t bits) const { return acShort[bits >> (64 - kShortBits)]; }

  // For an AC table read past without storing (a block whose transform takes its DC term alone):
  // the codes with their value bits that follow each other wholly inside the next 12 bits of
  // `window`, up to an end of block and never past a run of 16 zeros. Bits 0-3 hold
  // the bits they take, 4-10 the coefficient places they advance by, bit 11 is set when they end
  // the block. 0 when not even the first code fits.
  uint32_t SkippedCoefficients(uint32_t window) const { return acSkip[window >> (16 - kSkipBits)]; }
  // The same for what the bit buffer `bits` (the next bit at bit 63) starts with.
  uint32_t SkippedCoefficientsOf(uint64_t bits) const { return acSkip[bits >> (64 - kSkipBits)]; }

  // Decodes one symbol from a JpegBitReader or one of its cursors. A bit pattern that is no code
  // consumes 16 bits, gives symbol 0 and is noted on the reader (NoteBadCode).
  // Always inline: called with a cursor, its bit buffer stays in registers only so.
  template <typename Reader>
  [[gnu::always_inline]] int32_t Decode(Reader& reader) const {
    reader.Fill();
    const uint32_t window = reader.Peek16();
    const uint16_t fast = ucFast[window >> 8];
    if (fast != 0) {
      reader.Skip(fast >> 8);
      return fast & 0xFF;
    }
    const int32_t found = decodeLong(window);
    if (found < 0) [[unlikely]] {
      reader.NoteBadCode();
      reader.Skip(16);
      return 0;
    }
    reader.Skip(found >> 8);
    return found & 0xFF;
  }

 private:
  // A code longer than 8 bits, out of line so the decoding loops stay small: its length (9-16)
  // times 256 plus its symbol; -1 when `window` starts with no code.
  int32_t decodeLong(uint32_t window) const;
  // The canonical codes and the 8-bit look-up; the AC look-ups are then to be built again.
  void defineCodes(const std::array<uint8_t, 17>& counts, const std::array<uint8_t, 256>& given,
                   int32_t symbolCount);
  void defineShortCoefficients();
  void defineSkippedCoefficients();

  static constexpr int32_t kShortBits = 10;
  static constexpr int32_t kSkipBits = 12;

  // What the table was last defined from (the symbols are cVal).
  bool defined = false;
  std::array<uint8_t, 17> definedCounts{};
  int32_t definedSymbols = 0;
  // Whether acShort and acSkip hold the look-ups of the table as defined.
  bool shortReady = false;
  bool skipReady = false;
  // Per 8-bit prefix: code length (1-8) in the high byte and the symbol in the low byte; 0 when
  // the code is longer than 8 bits.
  std::array<uint16_t, 256> ucFast{};
  // Canonical decoding of lengths 9-16: the largest code of each length (-1 when none), the first
  // code of each length and the index of its symbol in cVal.
  std::array<int32_t, 17> maxCode{};
  std::array<int32_t, 17> firstCode{};
  std::array<int32_t, 17> firstSymbol{};
  std::array<uint8_t, 256> cVal{};
  // ShortCoefficient's answers, per kShortBits-bit prefix.
  std::array<int32_t, 1 << kShortBits> acShort;
  // SkippedCoefficients' answers, per 12-bit prefix.
  std::array<uint16_t, 1 << kSkipBits> acSkip;
};
