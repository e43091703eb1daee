#include <algorithm>
#include <cstring>

#include "formats/raster/tiff/tiff_decoder.h"
#include "foundation/stream.h"
#include "foundation/zlib_inflater.h"

// Deflate: each strip or tile is one zlib stream, inflated only as far as the rows asked for.

int32_t TGIS_FileTIFFDecoder::ZLIBDecodeLine(int32_t _linenr, int32_t _tilenr) {
  const StripRow at = locate(_linenr, _tilenr);
  const bool loaded = at.strip == tds.CurStrip && tds.CurStripLine != -1 && zDecompStream;
  tds.MustRead = !loaded;
  if (loaded && at.row == tds.CurStripLine) return 1;
  if (!loaded) {
    zDecompStream.reset();
    addressStrip(at.strip);
    std::vector<uint8_t> compressed(static_cast<size_t>(tds.TiffRawCC));
    if (!compressed.empty()) {
      tds.TiffStream->SetPosition(tds.StartOffset);
      int64_t done = 0;
      while (done < tds.TiffRawCC) {
        const int32_t piece =
            static_cast<int32_t>(std::min<int64_t>(tds.TiffRawCC - done, 1 << 30));
        tds.TiffStream->ReadBuffer(compressed.data() + done, piece);
        done += piece;
      }
      fromFillOrder(compressed.data(), tds.TiffRawCC);
    }
    zDecompStream = std::make_unique<foundation::ZlibInflater>(
        std::move(compressed), tds.TiffStream != nullptr ? tds.TiffStream->StreamName() : "");
    tds.CurStripLine = -1;
    tds.CurStrip = at.strip;
  } else if (at.row < tds.CurStripLine) {
    zDecompStream->Rewind();
    tds.CurStripLine = -1;
  }
  uint8_t* out = tds.LineBuffer.data();
  try {
    while (tds.CurStripLine < at.row) {
      const int64_t got = zDecompStream->Read(out, tds.RowBytes);
      // The stream ending inside a row leaves the rest of it zero.
      std::memset(out + got, 0, static_cast<size_t>(tds.RowBytes - got));
      ++tds.CurStripLine;
    }
  } catch (...) {
    // The next request starts the strip afresh rather than reading on from the damage.
    zDecompStream.reset();
    tds.CurStripLine = -1;
    throw;
  }
  finishRow(true);
  return 1;
}
