#include "formats/raster/jpeg/jpeg_huffman_table.h"

void T_stHuffman::Define(const std::array<uint8_t, 17>& counts, const uint8_t* symbols,
                         int32_t symbolCount) {
  ucFast.fill(0);
  maxCode.fill(-1);
  cVal.fill(0);
  for (int32_t i = 0; i < symbolCount && i < 256; ++i) cVal[i] = symbols[i];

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
  defineShortCoefficients();
  defineSkippedCoefficients();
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
                      ((length + size) << 5) | length;
  }
}

// Also built from the 8-bit look-up. A code that the bits left of the prefix (zeros after them)
// find with a length that fits is the code those bits start with, whatever follows them.
void T_stHuffman::defineSkippedCoefficients() {
  for (int32_t prefix = 0; prefix < (1 << kSkipBits); ++prefix) {
    int32_t used = 0, places = 0;
    bool ended = false;
    while (!ended) {
      const int32_t left = kSkipBits - used;
      const int32_t ahead = ((prefix << used) & ((1 << kSkipBits) - 1)) >> (kSkipBits - 8);
      const uint16_t fast = ucFast[ahead];
      const int32_t length = fast >> 8, run = (fast >> 4) & 15, size = fast & 15;
      // A run of 16 zeros is left to the caller, who checks it against the block's end.
      if (fast == 0 || length + size > left || (size == 0 && run == 15)) break;
      used += length + size;
      if (size == 0) {
        ended = true;  // the end of the block, or a symbol that ends it as one
      } else {
        places += run + 1;
      }
    }
    acSkip[prefix] = used == 0 ? 0
                               : static_cast<uint16_t>((ended ? 1 << 11 : 0) | places << 4 | used);
  }
}

int32_t T_stHuffman::decodeLong(uint32_t window) const {
  for (int32_t length = 9; length <= 16; ++length) {
    const int32_t code = static_cast<int32_t>(window >> (16 - length));
    if (code <= maxCode[length])
      return length << 8 | cVal[(firstSymbol[length] + code - firstCode[length]) & 0xFF];
  }
  return 16 << 8;
}
