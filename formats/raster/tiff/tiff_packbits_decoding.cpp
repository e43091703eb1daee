#include <algorithm>
#include <cstring>

#include "formats/raster/tiff/tiff_decoder.h"

// PackBits: a header byte n, then n + 1 literal bytes (n from 0 to 127) or one byte repeated
// 1 - n times (n from -127 to -1); -128 is a no-op. A run that crosses a row end, repeat or
// literal alike, goes on in the next row. The file offset of every row that starts on a header
// byte is recorded, so that a later request for it starts there.

void TGIS_FileTIFFDecoder::packBitsRecord(int32_t linenr, int64_t offset, uint32_t strip) {
  if (linenr < 0 || static_cast<size_t>(linenr) >= tds.PackLineTable.size()) return;
  tds.PackLineTable[static_cast<size_t>(linenr)] = {offset, strip};
}

int32_t TGIS_FileTIFFDecoder::PackBitsDecodeLine(int32_t _linenr, int32_t _tilenr) {
  tds.MustRead = true;
  const StripRow at = locate(_linenr, _tilenr);
  if (at.strip == tds.CurStrip && at.row == tds.CurStripLine) return 1;
  addressStrip(at.strip);
  const bool sameStrip = at.strip == tds.CurStrip && tds.CurStripLine >= 0;

  PackBitsCarry run;
  int32_t cur = 0;
  const TGIS_FileTIFF_PackLineEntry* known =
      _linenr >= 0 && static_cast<size_t>(_linenr) < tds.PackLineTable.size()
          ? &tds.PackLineTable[static_cast<size_t>(_linenr)]
          : nullptr;
  if (known != nullptr && known->LineOffset != 0 && known->StripNo == at.strip &&
      known->LineOffset >= tds.StartOffset) {
    run.next = known->LineOffset;
    cur = at.row;
  } else if (sameStrip && packBits.valid && at.row > tds.CurStripLine) {
    run = packBits;
    cur = tds.CurStripLine + 1;
  } else {
    run.next = tds.StartOffset;
    packBitsRecord(at.first, tds.StartOffset, at.strip);
  }

  tds.Position = tds.StartOffset;
  const int64_t base = GetStripData() - tds.StartOffset;  // file offset -> ReadBuffer index
  const int64_t end = tds.StartOffset + tds.TiffRawCC;
  const uint8_t* data = tds.ReadBuffer.data();
  uint8_t* out = tds.LineBuffer.data();
  const int64_t rowBytes = tds.RowBytes;
  int64_t produced = 0;
  bool done = false;

  while (!done) {
    if (run.count == 0) {
      if (run.next >= end) break;
      const int8_t n = static_cast<int8_t>(data[base + run.next++]);
      if (n == -128) continue;
      if (n < 0) {
        if (run.next >= end) break;
        run.value = data[base + run.next++];
        run.repeat = true;
        run.count = 1 - n;
      } else {
        run.repeat = false;
        run.count = n + 1;
      }
    }
    int64_t take = std::min<int64_t>(run.count, rowBytes - produced);
    if (!run.repeat) take = std::min(take, end - run.next);
    if (take <= 0) break;
    if (cur == at.row) {
      if (run.repeat)
        std::memset(out + produced, run.value, static_cast<size_t>(take));
      else
        std::memcpy(out + produced, data + base + run.next, static_cast<size_t>(take));
    }
    if (!run.repeat) run.next += take;
    run.count -= static_cast<int32_t>(take);
    produced += take;
    if (produced == rowBytes) {
      if (cur == at.row) {
        done = true;
      } else {
        ++cur;
        produced = 0;
      }
      if (run.count == 0) packBitsRecord(at.first + (done ? at.row + 1 : cur), run.next, at.strip);
    }
  }
  run.valid = true;
  if (!done) run.count = 0;
  packBits = run;
  tds.CurStripLine = at.row;
  tds.CurStrip = at.strip;
  // A strip that ends early leaves the rest of the row, or the whole row, zero.
  if (cur < at.row || produced < rowBytes)
    noteFault(at.strip, ": its PackBits data ends before its rows do; the rest are filled");
  if (cur < at.row) {
    fillPastData();
    return 1;
  }
  if (produced < rowBytes)
    std::memset(out + produced, 0, static_cast<size_t>(rowBytes - produced));
  finishRow(false);
  return 1;
}
