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

int32_t T_stHuffman::decodeLong(JpegBitReader& reader, uint32_t window) const {
  for (int32_t length = 9; length <= 16; ++length) {
    const int32_t code = static_cast<int32_t>(window >> (16 - length));
    if (code <= maxCode[length]) {
      reader.Skip(length);
      return cVal[(firstSymbol[length] + code - firstCode[length]) & 0xFF];
    }
  }
  reader.Skip(16);
  return 0;
}
