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

namespace {

using Entry = TGIS_FileTIFFLZWDec::Entry;

// The decoding loop keeps its state in locals; this is where it reads codes from.
struct CodeReader {
  const uint8_t* data;  // padded: three bytes can be loaded at any code inside the strip
  int64_t endBit;
  int64_t bit;

  // Never past the strip's bytes: a code whose bits are not all there ends the strip.
  bool Next(uint32_t width, uint32_t& code) {
    if (bit + width > endBit) return false;
    const uint8_t* p = data + (bit >> 3);
    const uint32_t word = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    code = (word >> (24 - (bit & 7) - width)) & ((1u << width) - 1);
    bit += width;
    return true;
  }
};

// Writes the string of `code` at out + pos, from its last byte back; false when it would not
// fit the work buffer.
inline bool writeString(const Entry* table, uint8_t* out, uint32_t& pos, size_t capacity,
                        uint32_t code) {
  const uint32_t len = table[code].length;
  if (pos + static_cast<size_t>(len) > capacity) return false;
  uint8_t* p = out + pos + len;
  for (uint32_t i = len; i > 0; --i) {
    *--p = table[code].last;
    code = table[code].prefix;
  }
  pos += len;
  return true;
}

}  // namespace

bool TGIS_FileTIFFDecoder::lzwDecodeRow() {
  uint8_t* out = tds.LineBuffer.data();
  const size_t capacity = tds.LineBuffer.size();
  uint32_t pos = 0;
  if (lzw.fWPos > lzw.fLineSize) {
    std::memmove(out, out + lzw.fLineSize, lzw.fWPos - lzw.fLineSize);
    pos = lzw.fWPos - lzw.fLineSize;
  }
  Entry* table = lzw.table.data();
  CodeReader reader{tds.ReadBuffer.data() + tds.TiffRawCP, 8 * tds.TiffRawCC, lzw.fNextCode};
  uint32_t width = lzw.fDimCode;
  uint32_t next = lzw.STableSize;
  uint32_t old = lzw.OldCode;
  const uint32_t lineSize = lzw.fLineSize;
  bool ended = lzw.Ended;
  bool aborting = lzw.Aborting;

  // Adds the string of `prefix` followed by `last`; false when the table is full.
  const auto addString = [&](uint32_t prefix, uint8_t last) {
    if (next >= TGIS_FileTIFFLZWDec::kTableSize) return false;
    const Entry& p = table[prefix];
    table[next] = {static_cast<uint16_t>(prefix), static_cast<uint16_t>(p.length + 1), last,
                   p.first};
    ++next;
    if (next == 511) width = 10;
    if (next == 1023) width = 11;
    if (next == 2047) width = 12;
    return true;
  };

  while (pos < lineSize && !ended && !aborting) {
    uint32_t code = 0;
    if (!reader.Next(width, code)) {
      ended = true;
      break;
    }
    if (code == TGIS_FileTIFFLZWDec::kClear) {
      next = 258;
      width = 9;
      if (!reader.Next(width, code) || code == TGIS_FileTIFFLZWDec::kEndOfInformation) {
        ended = true;
        break;
      }
      old = TGIS_FileTIFFLZWDec::kNoCode;
    }
    if (code == TGIS_FileTIFFLZWDec::kEndOfInformation) {
      ended = true;
      break;
    }
    bool ok = true;
    if (old == TGIS_FileTIFFLZWDec::kNoCode) {
      // The first code after a Clear stands for a single byte.
      ok = code < 256 && writeString(table, out, pos, capacity, code);
    } else if (code < next) {
      ok = writeString(table, out, pos, capacity, code) && addString(old, table[code].first);
    } else if (code == next) {
      ok = addString(old, table[old].first) && writeString(table, out, pos, capacity, code);
    } else {
      ok = false;
    }
    if (!ok) aborting = true;
    old = code;
  }

  lzw.fNextCode = reader.bit;
  lzw.fDimCode = width;
  lzw.STableSize = next;
  lzw.OldCode = old;
  lzw.Ended = ended;
  lzw.Aborting = aborting;
  if (pos < lineSize) {
    std::fill(out + pos, out + lineSize, uint8_t{0});
    lzw.fWPos = lineSize;
    return false;
  }
  lzw.fWPos = pos;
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
