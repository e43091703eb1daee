#include "formats/raster/tiff/tiff_lzw_compressor.h"

#include <algorithm>
#include <cstring>

namespace {

// Finished bytes are moved to the output in packets of this size.
constexpr int32_t kPacketBytes = 254;

}  // namespace

TGIS_FileTIFFLZWCompRecord::TGIS_FileTIFFLZWCompRecord()
    : hTab(hSizeReg, -1), codeTab(hSizeReg, 0) {}

int32_t TGIS_FileTIFFLZWCompRecord::LZWCompress(const uint8_t* _data, int32_t _count,
                                                int32_t _mode) {
  const int32_t count = _data != nullptr ? std::max(_count, 0) : 0;
  // Each input byte gives at most a code and a Clear of 12 bits each; add a packet and the bits
  // still held. Sized once from the first row, as rows of one writer are of one length.
  const size_t need = 3 * static_cast<size_t>(count) + kPacketBytes + 16;
  if (outBuff.size() < need) outBuff.resize(std::max(need, 15 * static_cast<size_t>(count)));
  outCount = 0;

  switch (_mode) {
    case Start:
      currAccum = 0;
      currBits = 0;
      clearFlag = false;
      nBits = initBits;
      maxCode = (1 << nBits) - 1;
      freeEnt = clearCode + 2;
      aCount = 0;
      ent = -1;
      std::fill(hTab.begin(), hTab.end(), -1);
      output(clearCode);
      compressBytes(_data, count);
      break;
    case Continue:
      compressBytes(_data, count);
      break;
    case Finish:
      if (ent >= 0) output(ent);
      ent = -1;
      output(eofCode);
      break;
    default:
      break;
  }
  return outCount;
}

void TGIS_FileTIFFLZWCompRecord::compressBytes(const uint8_t* data, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    const int32_t c = data[k];
    if (ent < 0) {
      ent = c;
      continue;
    }
    const int32_t fCode = (c << 12) + ent;
    int32_t i = (c << hShift) ^ ent;
    if (hTab[i] == fCode) {
      ent = codeTab[i];
      continue;
    }
    if (hTab[i] >= 0) {
      const int32_t disp = i == 0 ? 1 : hSizeReg - i;
      bool found = false;
      do {
        i -= disp;
        if (i < 0) i += hSizeReg;
        if (hTab[i] == fCode) {
          found = true;
          break;
        }
      } while (hTab[i] >= 0);
      if (found) {
        ent = codeTab[i];
        continue;
      }
    }
    output(ent);
    ent = c;
    if (freeEnt < 4094) {
      codeTab[i] = static_cast<uint16_t>(freeEnt++);
      hTab[i] = fCode;
    } else {
      clearBlock();
    }
  }
}

void TGIS_FileTIFFLZWCompRecord::clearBlock() {
  std::fill(hTab.begin(), hTab.end(), -1);
  freeEnt = clearCode + 2;
  clearFlag = true;
  output(clearCode);
}

void TGIS_FileTIFFLZWCompRecord::output(int32_t code) {
  currAccum = currBits == 0 ? 0 : currAccum & ~(0xFFFFFFFFu >> currBits);
  currAccum |= static_cast<uint32_t>(code) << (32 - nBits - currBits);
  currBits += nBits;
  while (currBits >= 8) {
    emitByte(static_cast<uint8_t>(currAccum >> 24));
    currAccum <<= 8;
    currBits -= 8;
  }
  // The width grows right after the code written when the table reaches the current width's
  // last code, one code earlier than the table alone would need.
  if (freeEnt >= maxCode || clearFlag) {
    if (clearFlag) {
      nBits = initBits;
      clearFlag = false;
    } else {
      ++nBits;
    }
    maxCode = nBits >= 12 ? 4095 : (1 << nBits) - 1;
  }
  if (code == eofCode) {
    while (currBits > 0) {
      emitByte(static_cast<uint8_t>(currAccum >> 24));
      currAccum <<= 8;
      currBits = std::max(currBits - 8, 0);
    }
    flushPacket();
  }
}

void TGIS_FileTIFFLZWCompRecord::emitByte(uint8_t b) {
  accum[static_cast<size_t>(aCount++)] = b;
  if (aCount >= kPacketBytes) flushPacket();
}

void TGIS_FileTIFFLZWCompRecord::flushPacket() {
  if (aCount <= 0) return;
  std::memcpy(outBuff.data() + outCount, accum.data(), static_cast<size_t>(aCount));
  outCount += aCount;
  aCount = 0;
}
