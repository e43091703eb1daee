#include <algorithm>
#include <cstring>
#include <utility>

#include "formats/raster/tiff/tiff_decoder.h"
#include "formats/raster/tiff/tiff_fax_tables.h"

// Fax codings of bilevel strips: modified Huffman rows on byte boundaries, Group 3 rows of
// one-dimensional runs after an end-of-line code, and Group 4 rows coded against the row above.
// A row always covers exactly its width: damage ends it with white, an overlong row is cut, and
// the run arrays keep room for that closing work.

namespace {

// Runs a row may still add once a loop stops: a pending make-up, a colour filler, the filler
// itself, the closing change of Group 4, with room to spare.
constexpr size_t kRunReserve = 8;

}  // namespace

bool TGIS_FileTIFFDecoder::faxNeedBits(int32_t n) {
  const uint8_t* data = tds.ReadBuffer.data();
  while (bitsAvail < n && cp < ep) {
    bitACC |= static_cast<uint32_t>(revTab[data[cp++]]) << bitsAvail;
    bitsAvail += 8;
  }
  if (bitsAvail >= n) return true;
  if (bitsAvail == 0) return false;
  bitsAvail = n;  // the missing bits read as zeros
  return true;
}

void TGIS_FileTIFFDecoder::faxDropBits(int32_t n) {
  n = std::min(n, bitsAvail);
  bitACC = n >= 32 ? 0 : bitACC >> n;
  bitsAvail -= n;
}

bool TGIS_FileTIFFDecoder::faxRunsFull() const { return pax + kRunReserve >= tds.CurRuns.size(); }

void TGIS_FileTIFFDecoder::faxAppendRun(int64_t x) {
  // A vertical mode never makes a negative run: one that would is damage.
  if (x < 0) faxDamaged = true;
  x = std::max<int64_t>(x, 0);
  if (pax < tds.CurRuns.size()) tds.CurRuns[pax++] = static_cast<uint32_t>(x + runLength);
  a0 += x;
  runLength = 0;
}

// Past the reference row's own changes a damaged row reads on into what earlier rows left in
// the array, as libtiff does, so that it is found as libtiff finds it.
int64_t TGIS_FileTIFFDecoder::faxNextRef() {
  return pbx < tds.RefRuns.size() ? tds.RefRuns[pbx++] : 0;
}

void TGIS_FileTIFFDecoder::faxAdvanceB1() {
  if (pax == 0) return;
  while (b1 <= a0 && b1 < lastx && pbx < tds.RefRuns.size()) {
    b1 += faxNextRef();
    b1 += faxNextRef();
  }
}

// A row whose runs do not sum to its width (its data ended or broke off early, or ran past it)
// is damage, as libtiff warns of a premature end of line or a line length mismatch.
void TGIS_FileTIFFDecoder::faxCompleteRuns() {
  if (runLength != 0) faxAppendRun(0);
  if (a0 == lastx) return;
  faxDamaged = true;
  while (a0 > lastx && pax > 0) a0 -= tds.CurRuns[--pax];
  if (a0 < lastx) {
    a0 = std::max<int64_t>(a0, 0);
    if (pax & 1) faxAppendRun(0);
    faxAppendRun(lastx - a0);
  } else if (a0 > lastx) {
    faxAppendRun(lastx);
    faxAppendRun(0);
  }
}

TGIS_FileTIFFDecoder::FaxRun TGIS_FileTIFFDecoder::faxDecodeRun(bool white) {
  const TiffFaxTables& tables = TiffFaxCodeTables();
  for (;;) {
    if (!faxNeedBits(white ? 12 : 13)) return FaxRun::Exhausted;
    const TiffFaxEntry e = white ? tables.White[bitACC & 0xFFF] : tables.Black[bitACC & 0x1FFF];
    faxDropBits(e.Width);
    const bool terminating =
        e.State == (white ? faxWhiteTerminating : faxBlackTerminating);
    const bool makeUp =
        e.State == (white ? faxWhiteMakeUp : faxBlackMakeUp) || e.State == faxExtendedMakeUp;
    if (terminating) {
      faxAppendRun(e.Param);
      return FaxRun::Decoded;
    }
    // A make-up past the row's end is damage, and would let a long strip run the sums over.
    if (!makeUp || a0 + e.Param > lastx) {
      faxDamaged = true;
      return FaxRun::Unexpected;
    }
    a0 += e.Param;
    runLength += e.Param;
  }
}

bool TGIS_FileTIFFDecoder::faxDecodeRow1D() {
  for (bool white = true;; white = !white) {
    if (faxRunsFull() || faxDecodeRun(white) != FaxRun::Decoded) {
      faxCompleteRuns();
      return true;
    }
    if (a0 >= lastx) {
      faxCompleteRuns();
      return false;
    }
  }
}

int32_t TGIS_FileTIFFDecoder::faxDecodeRow2D() {
  const TiffFaxTables& tables = TiffFaxCodeTables();
  while (a0 < lastx) {
    if (faxRunsFull()) break;
    if (!faxNeedBits(7)) {
      faxCompleteRuns();
      return 1;
    }
    const TiffFaxEntry e = tables.Mode[bitACC & 0x7F];
    faxDropBits(e.Width);
    switch (e.State) {
      case faxPass:
        faxAdvanceB1();
        b1 += faxNextRef();
        if (b1 < a0) {
          faxDamaged = true;
          faxCompleteRuns();
          return 0;
        }
        runLength += b1 - a0;
        a0 = b1;
        b1 += faxNextRef();
        break;
      case faxHorizontal: {
        bool white = (pax & 1) == 0;
        for (int i = 0; i < 2; ++i, white = !white) {
          const FaxRun r = faxDecodeRun(white);
          if (r != FaxRun::Decoded) {
            faxCompleteRuns();
            return r == FaxRun::Exhausted ? 1 : 0;
          }
        }
        faxAdvanceB1();
        break;
      }
      case faxVertical0:
      case faxVerticalRight:
        faxAdvanceB1();
        faxAppendRun(b1 - a0 + e.Param);
        b1 += faxNextRef();
        break;
      case faxVerticalLeft:
        faxAdvanceB1();
        faxAppendRun(b1 - a0 - e.Param);
        if (pbx > 0) b1 -= tds.RefRuns[--pbx];
        break;
      case faxExtension:
        // Uncompressed mode is not read: the row is lost.
        faxDamaged = true;
        faxAppendRun(lastx - a0);
        faxCompleteRuns();
        return 0;
      case faxEndOfLine:
        // Group 4 rows end by their width alone: an end of line inside one cuts it short.
        faxDamaged = true;
        faxAppendRun(lastx - a0);
        faxNeedBits(5);
        faxCompleteRuns();
        return 1;
      default:
        faxDamaged = true;
        faxCompleteRuns();
        return 0;
    }
  }
  if (runLength != 0) faxAppendRun(0);
  faxCompleteRuns();
  return 0;
}

// Each row's runs are closed to an even count and cut to the row's width in place, as libtiff
// leaves them for the rows that read on past their reference's changes.
void TGIS_FileTIFFDecoder::faxCutRuns() {
  if ((pax & 1) != 0 && pax < tds.CurRuns.size()) tds.CurRuns[pax] = 0;
  const size_t end = std::min(pax + (pax & 1), tds.CurRuns.size());
  int64_t x = 0;
  for (size_t i = 0; i < end; ++i) {
    const int64_t run = tds.CurRuns[i];
    if (x + run > lastx || run > lastx) tds.CurRuns[i] = static_cast<uint32_t>(lastx - x);
    x += tds.CurRuns[i];
  }
}

void TGIS_FileTIFFDecoder::faxRunsToBits() {
  lineZero = false;
  uint8_t* row = tds.LineBuffer.data();
  std::memset(row, 0, static_cast<size_t>((lastx + 7) / 8));
  int64_t x = 0;
  for (size_t i = 0; i < pax && x < lastx; ++i) {
    const int64_t run = std::min<int64_t>(tds.CurRuns[i], lastx - x);
    if (i & 1) {
      for (int64_t p = x; p < x + run;) {
        // Whole bytes at once where the run covers them.
        if ((p & 7) == 0 && p + 8 <= x + run) {
          row[p >> 3] = 0xFF;
          p += 8;
        } else {
          row[p >> 3] = static_cast<uint8_t>(row[p >> 3] | (0x80 >> (p & 7)));
          ++p;
        }
      }
    }
    x += run;
  }
}

int32_t TGIS_FileTIFFDecoder::faxDecodeLine(int32_t _linenr, FaxCoding coding) {
  tds.MustRead = true;
  const StripRow at = locate(_linenr, -1);
  bool restart = true;
  if (faxLoaded && at.strip == tds.CurStrip && tds.CurStripLine >= 0) {
    tds.MustRead = false;
    if (at.row == tds.CurStripLine) return 1;
    restart = at.row < tds.CurStripLine;
  }
  if (tds.MustRead) {
    tds.CurStrip = at.strip;
    addressStrip(at.strip);
  }
  if (restart) {
    tds.CurStripLine = -1;
    tds.Bit = 0;
    tds.Data = 0;
    if (tds.RefRuns.size() >= 2) {
      tds.RefRuns[0] = tds.RowPixels;
      tds.RefRuns[1] = 0;
    }
    bitACC = tds.Data;
    bitsAvail = tds.Bit;
    tds.Position = tds.StartOffset;
    cp = GetStripData();
    ep = cp + tds.TiffRawCC;
    lastx = tds.RowPixels;
    faxLoaded = true;
  }
  while (tds.CurStripLine < at.row) {
    a0 = 0;
    runLength = 0;
    pax = 0;
    pbx = 0;
    bool keepsReference = false;
    switch (coding) {
      case FaxCoding::HuffmanRLE:
        faxDecodeRow1D();
        faxDropBits(bitsAvail % 8);
        break;
      case FaxCoding::Group3:
        // Skip the end-of-line code before the row: its zero bits (fill bits too), then its 1.
        if (faxNeedBits(12) && (bitACC & 0x7FF) == 0) {
          while (faxNeedBits(1) && (bitACC & 1) == 0) faxDropBits(1);
          faxDropBits(1);
        }
        b1 = faxNextRef();
        faxDecodeRow1D();
        break;
      case FaxCoding::Group4:
        b1 = faxNextRef();
        keepsReference = faxDecodeRow2D() != 0;
        break;
    }
    ++tds.CurStripLine;
    if (faxDamaged) {
      noteFault(at.strip, ": its fax code words are damaged; its rows from there are not as coded");
      faxDamaged = false;
    }
    if (tds.CurStripLine == at.row) faxRunsToBits();
    faxCutRuns();
    if (coding == FaxCoding::Group4 && !keepsReference) {
      faxAppendRun(0);  // a closing change for the next row's reference
      std::swap(tds.CurRuns, tds.RefRuns);
    }
  }
  return 1;
}

int32_t TGIS_FileTIFFDecoder::HuffmanRLEDecodeLine(int32_t _linenr) {
  return faxDecodeLine(_linenr, FaxCoding::HuffmanRLE);
}

int32_t TGIS_FileTIFFDecoder::Group3DecodeLine(int32_t _linenr) {
  return faxDecodeLine(_linenr, FaxCoding::Group3);
}

int32_t TGIS_FileTIFFDecoder::Group4DecodeLine(int32_t _linenr) {
  return faxDecodeLine(_linenr, FaxCoding::Group4);
}
