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
  lzw.base = 0;
  lzw.fWPos = 0;
  lzw.rowStart = 0;
  lzw.lastStart = 0;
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

// Copies `len` bytes that end at or before `to` in eight-byte words, which may write up to seven
// bytes past the copy (the work buffer has room for them; they are written over before use).
// A word read past the source's end can only take bytes the copy does not keep.
inline void copyEarlier(uint8_t* to, const uint8_t* from, uint32_t len) {
  for (uint32_t i = 0; i < len; i += 8) {
    uint64_t word;
    std::memcpy(&word, from + i, sizeof word);
    std::memcpy(to + i, &word, sizeof word);
  }
}

}  // namespace

bool TGIS_FileTIFFDecoder::lzwDecodeRow() {
  const uint32_t lineSize = lzw.fLineSize;
  // Bytes far behind the row are let go; strings found there are walked back instead.
  if (lzw.rowStart > TGIS_FileTIFFLZWDec::kHistory) {
    const uint32_t drop = lzw.rowStart - TGIS_FileTIFFLZWDec::kHistory / 2;
    std::memmove(lzw.work.data(), lzw.work.data() + drop, lzw.fWPos - drop);
    lzw.base += drop;
    lzw.fWPos -= drop;
    lzw.rowStart -= drop;
  }
  uint8_t* out = lzw.work.data();
  const size_t capacity = lzw.work.size() - TGIS_FileTIFFLZWDec::kCopySlack;
  const uint32_t rowEnd = lzw.rowStart + lineSize;
  uint32_t pos = lzw.fWPos;
  const int64_t base = lzw.base;
  int64_t lastStart = lzw.lastStart;
  Entry* table = lzw.table.data();
  int64_t* starts = lzw.starts.data();
  CodeReader reader{tds.ReadBuffer.data() + tds.TiffRawCP, 8 * tds.TiffRawCC, lzw.fNextCode};
  uint32_t width = lzw.fDimCode;
  uint32_t next = lzw.STableSize;
  uint32_t old = lzw.OldCode;
  bool ended = lzw.Ended;
  bool aborting = lzw.Aborting;

  // Adds the string of `prefix` (written last, at lastStart) followed by `last`; false when the
  // table is full.
  const auto addString = [&](uint32_t prefix, uint8_t last) {
    if (next >= TGIS_FileTIFFLZWDec::kTableSize) return false;
    const Entry& p = table[prefix];
    table[next] = {static_cast<uint16_t>(prefix), static_cast<uint16_t>(p.length + 1), last,
                   p.first};
    starts[next] = lastStart;
    ++next;
    if (next == 511) width = 10;
    if (next == 1023) width = 11;
    if (next == 2047) width = 12;
    return true;
  };
  // Writes the string of a table entry: copied from where it was written when the work buffer
  // still holds it. `repeat` is the string of the code read last followed by its own first byte,
  // which ends where it is written now; its last byte is added after the copy.
  const auto putString = [&](uint32_t code, bool repeat) {
    const uint32_t len = table[code].length;
    if (code < 256) {
      if (pos + size_t{1} > capacity) return false;
      out[pos++] = static_cast<uint8_t>(code);
      return true;
    }
    const int64_t from = starts[code] - base;
    if (from < 0 || pos + static_cast<size_t>(len) > capacity)
      return writeString(table, out, pos, capacity, code);
    const uint32_t copied = repeat ? len - 1 : len;
    copyEarlier(out + pos, out + from, copied);
    if (repeat) out[pos + copied] = table[code].last;
    pos += len;
    return true;
  };

  while (pos < rowEnd && !ended && !aborting) {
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
    const uint32_t start = pos;
    bool ok = true;
    if (old == TGIS_FileTIFFLZWDec::kNoCode) {
      // The first code after a Clear stands for a single byte.
      ok = code < 256 && putString(code, false);
    } else if (code < next) {
      ok = putString(code, false) && addString(old, table[code].first);
    } else if (code == next) {
      ok = addString(old, table[old].first) && putString(code, true);
    } else {
      ok = false;
    }
    if (!ok) aborting = true;
    lastStart = base + start;
    old = code;
  }

  lzw.fNextCode = reader.bit;
  lzw.fDimCode = width;
  lzw.STableSize = next;
  lzw.OldCode = old;
  lzw.Ended = ended;
  lzw.Aborting = aborting;
  lzw.lastStart = lastStart;
  const bool complete = pos >= rowEnd;
  if (!complete) {
    std::fill(out + pos, out + rowEnd, uint8_t{0});
    pos = rowEnd;
  }
  lzw.fWPos = pos;
  lzw.rowStart = rowEnd;
  return complete;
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
  bool pastData = false;
  for (int32_t r = from; r <= at.row && !pastData; ++r) {
    // Rows after the end of the data are not decoded, only answered.
    pastData = lzwDry();
    if (!pastData) complete = lzwDecodeRow();
  }
  if (pastData) complete = false;
  tds.CurStripLine = at.row;
  if (pastData)
    fillPastData();
  else
    finishRow(true, lzw.work.data() + lzw.rowStart - lzw.fLineSize);
  // A row cut short by the end of the data is whole as far as the data goes; one cut by a bad
  // code is reported.
  lzw.LastResult = complete || !lzw.Aborting ? static_cast<int32_t>(lzw.fLineSize) : 0;
  if (!complete)
    noteFault(at.strip, lzw.Aborting ? ": its LZW data is damaged; the rest of its rows are filled"
                                     : ": its LZW data ends before its rows do; the rest are filled");
  return lzw.LastResult;
}
