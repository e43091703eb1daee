#include <algorithm>
#include <cstring>

#include "formats/raster/tiff/tiff_decoder.h"

// TIFF LZW: codes most significant bit first, 9 to 12 bits wide, the width growing one code
// before the table fills its current width. Strings run on across row ends; the bytes of a
// string past a row's end open the next row.

void TGIS_FileTIFFDecoder::lzwRestart() {
  lzw.fNextCode = 0;
  lzw.InitTable();
  lzw.OldCode = TGIS_FileTIFFLZWDec::kNoCode;
  lzw.fWPos = 0;
  lzw.Aborting = false;
  lzw.Ended = false;
}

bool TGIS_FileTIFFDecoder::lzwReadCode(uint32_t& code) {
  // Never past the strip's bytes: a code whose bits are not all there ends the strip.
  if (lzw.fNextCode + lzw.fDimCode > 8 * tds.TiffRawCC) return false;
  const uint8_t* data = tds.ReadBuffer.data() + tds.TiffRawCP;
  uint32_t value = 0;
  int64_t bit = lzw.fNextCode;
  for (uint32_t left = lzw.fDimCode; left > 0;) {
    const uint32_t inByte = 8 - static_cast<uint32_t>(bit % 8);
    const uint32_t take = std::min(left, inByte);
    const uint32_t bits = (data[bit / 8] >> (inByte - take)) & ((1u << take) - 1);
    value = (value << take) | bits;
    bit += take;
    left -= take;
  }
  lzw.fNextCode = bit;
  code = value;
  return true;
}

namespace {

uint32_t stringLength(const TGIS_FileTIFFLZWDec& lzw, uint32_t code) {
  return code < 256 ? 1 : lzw.length[code];
}

uint8_t stringFirstByte(const TGIS_FileTIFFLZWDec& lzw, uint32_t code) {
  return code < 256 ? static_cast<uint8_t>(code) : lzw.firstByte[code];
}

// Appends the string of `code` at lzw.fWPos; false when it would not fit the work buffer.
bool writeString(TGIS_FileTIFFLZWDec& lzw, uint8_t* out, size_t capacity, uint32_t code) {
  const uint32_t len = stringLength(lzw, code);
  if (lzw.fWPos + static_cast<size_t>(len) > capacity) return false;
  uint8_t* p = out + lzw.fWPos + len - 1;
  while (code >= 256) {
    *p-- = lzw.suffix[code];
    code = lzw.prefix[code];
  }
  *p = static_cast<uint8_t>(code);
  lzw.fWPos += len;
  return true;
}

// Adds the string of `prefixCode` followed by `last`; false when the table is full.
bool addString(TGIS_FileTIFFLZWDec& lzw, uint32_t prefixCode, uint8_t last) {
  const uint32_t n = lzw.STableSize;
  if (n >= TGIS_FileTIFFLZWDec::kTableSize) return false;
  lzw.prefix[n] = static_cast<uint16_t>(prefixCode);
  lzw.suffix[n] = last;
  lzw.firstByte[n] = stringFirstByte(lzw, prefixCode);
  lzw.length[n] = static_cast<uint16_t>(stringLength(lzw, prefixCode) + 1);
  lzw.STableSize = n + 1;
  if (lzw.STableSize == 511) lzw.fDimCode = 10;
  if (lzw.STableSize == 1023) lzw.fDimCode = 11;
  if (lzw.STableSize == 2047) lzw.fDimCode = 12;
  return true;
}

}  // namespace

bool TGIS_FileTIFFDecoder::lzwDecodeRow() {
  uint8_t* out = tds.LineBuffer.data();
  const size_t capacity = tds.LineBuffer.size();
  if (lzw.fWPos > lzw.fLineSize) {
    std::memmove(out, out + lzw.fLineSize, lzw.fWPos - lzw.fLineSize);
    lzw.fWPos -= lzw.fLineSize;
  } else {
    lzw.fWPos = 0;
  }
  while (lzw.fWPos < lzw.fLineSize && !lzw.Ended && !lzw.Aborting) {
    uint32_t code = 0;
    if (!lzwReadCode(code)) {
      lzw.Ended = true;
      break;
    }
    if (code == TGIS_FileTIFFLZWDec::kClear) {
      lzw.InitTable();
      if (!lzwReadCode(code) || code == TGIS_FileTIFFLZWDec::kEndOfInformation) {
        lzw.Ended = true;
        break;
      }
      lzw.OldCode = TGIS_FileTIFFLZWDec::kNoCode;
    }
    if (code == TGIS_FileTIFFLZWDec::kEndOfInformation) {
      lzw.Ended = true;
      break;
    }
    bool ok = true;
    if (lzw.OldCode == TGIS_FileTIFFLZWDec::kNoCode) {
      // The first code after a Clear stands for a single byte.
      ok = code < 256 && writeString(lzw, out, capacity, code);
    } else if (code < lzw.STableSize) {
      ok = writeString(lzw, out, capacity, code) &&
           addString(lzw, lzw.OldCode, stringFirstByte(lzw, code));
    } else if (code == lzw.STableSize) {
      ok = addString(lzw, lzw.OldCode, stringFirstByte(lzw, lzw.OldCode)) &&
           writeString(lzw, out, capacity, code);
    } else {
      ok = false;
    }
    if (!ok) lzw.Aborting = true;
    lzw.OldCode = code;
  }
  if (lzw.fWPos < lzw.fLineSize) {
    std::fill(out + lzw.fWPos, out + lzw.fLineSize, uint8_t{0});
    lzw.fWPos = lzw.fLineSize;
    return false;
  }
  return true;
}

int32_t TGIS_FileTIFFDecoder::LZWDecodeLine(int32_t _linenr, int32_t _tilenr) {
  tds.MustRead = true;
  const StripRow at = locate(_linenr, _tilenr);
  bool restart = true;
  if (at.strip == tds.CurStrip && tds.CurStripLine >= 0) {
    if (at.row == tds.CurStripLine) return lzw.LastResult;
    restart = at.row < tds.CurStripLine;
  }
  int32_t from = tds.CurStripLine + 1;
  if (restart) {
    addressStrip(at.strip);
    tds.Position = tds.StartOffset;
    tds.TiffRawCP = GetStripData();
    lzwRestart();
    tds.CurStrip = at.strip;
    tds.CurStripLine = -1;
    from = 0;
  }
  bool complete = true;
  for (int32_t r = from; r <= at.row; ++r) complete = lzwDecodeRow();
  tds.CurStripLine = at.row;
  finishRow(true);
  // A row cut short by the end of the data is whole as far as the data goes; one cut by a bad
  // code is reported.
  lzw.LastResult = complete || !lzw.Aborting ? static_cast<int32_t>(lzw.fLineSize) : 0;
  return lzw.LastResult;
}
