#include "formats/raster/jpeg/jpeg_huffman_table.h"

#include <algorithm>

void T_stHuffman::Define(const std::array<uint8_t, 17>& counts, const uint8_t* symbols,
                         int32_t symbolCount, Use use) {
  // The strips and tiles of a TIFF page each define their tables again, often the page's shared
  // ones: a table defined as it already is keeps its look-ups, which take far longer to build
  // than to compare.
  std::array<uint8_t, 256> given{};
  for (int32_t i = 0; i < symbolCount && i < 256; ++i) given[i] = symbols[i];
  if (!defined || counts != definedCounts || symbolCount != definedSymbols || given != cVal)
    defineCodes(counts, given, symbolCount);
  if (use != Use::Dc && !shortReady) {
    defineShortCoefficients();
    shortReady = true;
  }
  if (use == Use::Any) PrepareSkipping();
}

bool T_stHuffman::Oversubscribed(const std::array<uint8_t, 17>& counts) {
  int64_t code = 0;
  for (int32_t length = 1; length <= 16; ++length) {
    code += counts[length];
    if (code >= (int64_t{1} << length)) return true;
    code <<= 1;
  }
  return false;
}

void T_stHuffman::PrepareSkipping() {
  if (skipReady) return;
  defineSkippedCoefficients();
  skipReady = true;
}

void T_stHuffman::defineCodes(const std::array<uint8_t, 17>& counts,
                              const std::array<uint8_t, 256>& given, int32_t symbolCount) {
  defined = true;
  shortReady = false;
  skipReady = false;
  definedCounts = counts;
  definedSymbols = symbolCount;
  ucFast.fill(0);
  maxCode.fill(-1);
  cVal = given;

  int32_t code = 0;
  int32_t index = 0;
  for (int32_t length = 1; length <= 16; ++length) {
    firstCode[length] = code;
    firstSymbol[length] = index;
    for (int32_t n = 0; n < counts[length]; ++n, ++code, ++index) {
      if (code >= (1 << length) || index >= symbolCount) break;
      maxCode[length] = code;
      if (length <= 8) {
        const int32_t spread = 1 << (8 - length);
        for (int32_t f = 0; f < spread; ++f)
          ucFast[code * spread + f] = static_cast<uint16_t>((length << 8) | cVal[index]);
      }
    }
    code = (firstCode[length] + counts[length]) * 2;
    // Past the code space nothing of this or any longer length can be a code.
    if (code > (2 << length)) code = 2 << length;
  }
}

// Built from the 8-bit look-up, so a short coefficient is decoded from exactly the code that
// Decode would find, and its value as Receive would extend it.
void T_stHuffman::defineShortCoefficients() {
  for (int32_t prefix = 0; prefix < (1 << kShortBits); ++prefix) {
    const uint16_t fast = ucFast[prefix >> (kShortBits - 8)];
    const int32_t length = fast >> 8, run = (fast >> 4) & 15, size = fast & 15;
    if (fast == 0 || size == 0 || length + size > kShortBits) {
      acShort[prefix] = 0;
      continue;
    }
    const int32_t bits = (prefix >> (kShortBits - length - size)) & ((1 << size) - 1);
    const int32_t value = bits < (1 << (size - 1)) ? bits - (1 << size) + 1 : bits;
    acShort[prefix] = static_cast<int32_t>(static_cast<uint32_t>(value) << 16) | (run << 10) |
                      (length << 6) | (length + size);
  }
}

// Built from the codes of up to kSkipBits bits. A code that the bits left of the prefix (zeros
// after them) find with a length that fits is the code those bits start with, whatever follows
// them. Every answer is its first code followed by the answer for the bits after that code, so
// the answers for the first n bits of a window are built for n = 1 .. kSkipBits in turn, each from
// one look-up and an answer for fewer bits: the strips and tiles of a TIFF page may each bring
// tables of their own, and this takes a fraction of walking every prefix code by code.
void T_stHuffman::defineSkippedCoefficients() {
  // Per kSkipBits-bit prefix: the length of the code it starts with in the high byte and its
  // symbol in the low byte; 0 when the code is longer.
  std::array<uint16_t, 1 << kSkipBits> codes{};
  for (int32_t length = 1, code = 0, index = 0; length <= kSkipBits; ++length) {
    code = firstCode[length];
    index = firstSymbol[length];
    for (; code <= maxCode[length]; ++code, ++index) {
      const int32_t spread = 1 << (kSkipBits - length);
      std::fill_n(codes.begin() + code * spread, spread,
                  static_cast<uint16_t>((length << 8) | cVal[index]));
    }
  }
  // The answer for the n bits `q` at [(1 << n) | q]; nothing is found in no bits.
  std::array<uint16_t, 2 << kSkipBits> within{};
  for (int32_t n = 1; n <= kSkipBits; ++n) {
    for (int32_t q = 0; q < (1 << n); ++q) {
      const uint16_t found = codes[q << (kSkipBits - n)];
      const int32_t length = found >> 8, run = (found >> 4) & 15, size = found & 15;
      const int32_t used = length + size;
      uint32_t answer = 0;
      // A run of 16 zeros is left to the caller, who checks it against the block's end.
      if (found != 0 && used <= n && !(size == 0 && run == 15)) {
        if (size == 0) {
          answer = 1u << 11 | used;  // the end of the block, or a symbol that ends it as one
        } else {
          const int32_t left = n - used;
          const uint32_t rest = within[(1 << left) | (q & ((1 << left) - 1))];
          answer = (rest & (1u << 11)) | (run + 1 + ((rest >> 4) & 127)) << 4 | (used + (rest & 15));
        }
      }
      within[(1 << n) | q] = static_cast<uint16_t>(answer);
    }
  }
  std::copy(within.begin() + (1 << kSkipBits), within.end(), acSkip.begin());
}

int32_t T_stHuffman::decodeLong(uint32_t window) const {
  // The shortest length whose largest code is at least the window's first bits of that length,
  // found without a branch per length (which length it is varies from code to code).
  uint32_t lengths = 0;
  for (int32_t length = 9; length <= 16; ++length)
    lengths |= static_cast<uint32_t>(static_cast<int32_t>(window >> (16 - length)) <=
                                     maxCode[length])
               << length;
  if (lengths == 0) return -1;
  const int32_t length = __builtin_ctz(lengths);
  const int32_t code = static_cast<int32_t>(window >> (16 - length));
  return length << 8 | cVal[(firstSymbol[length] + code - firstCode[length]) & 0xFF];
}
