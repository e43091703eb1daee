#include <algorithm>
#include <cstring>

#include "formats/raster/tiff/tiff_decoder.h"
#include "formats/raster/tiff/tiff_strip_inflater.h"
#include "foundation/stream.h"
#include "foundation/zlib_inflater.h"

// Deflate: each strip or tile is one zlib stream. A strip of moderate size is inflated whole
// when it is first asked for; a larger one, or one the whole-strip inflater refuses (damaged,
// cut short, too long), is inflated piece by piece only as far as the rows asked for.

namespace {

// The most a decoder holds of one inflated strip.
constexpr uint64_t kWholeStripBytes = uint64_t{4} << 20;
constexpr const char* kEndedEarly = ": its Deflate data ends before its rows do; the rest are filled";

}  // namespace

uint64_t TGIS_FileTIFFDecoder::InflatedStripBytes(uint32_t _rowsPerStrip, int64_t _totalRows,
                                                  uint32_t _rowBytes) {
  const uint64_t rows = std::min<uint64_t>(std::max<uint32_t>(_rowsPerStrip, 1),
                                           static_cast<uint64_t>(std::max<int64_t>(_totalRows, 1)));
  const uint64_t bytes = rows * _rowBytes;
  return bytes <= kWholeStripBytes ? bytes : 0;
}

bool TGIS_FileTIFFDecoder::inflateWholeStrip(const uint8_t* _compressed, int64_t _count) {
  const uint64_t room = InflatedStripBytes(tds.RowsPerStrip, tds.TotalRowsNo, tds.RowBytes);
  if (room == 0 || _count <= 0) return false;
  if (!stripInflater) stripInflater = std::make_unique<TiffStripInflater>();
  if (inflatedStrip.size() < room) inflatedStrip.resize(room);
  const int64_t produced =
      stripInflater->Inflate(_compressed, static_cast<size_t>(_count), inflatedStrip.data(), room);
  if (produced < 0) return false;
  // Rows past the end of the stream are zero, as when inflating piece by piece.
  std::memset(inflatedStrip.data() + produced, 0, room - static_cast<uint64_t>(produced));
  inflatedRows = static_cast<int64_t>(room / std::max<uint32_t>(tds.RowBytes, 1));
  const uint64_t rowBytes = std::max<uint32_t>(tds.RowBytes, 1);
  dataRows = static_cast<int64_t>(static_cast<uint64_t>(produced) / rowBytes);
  return true;
}

int32_t TGIS_FileTIFFDecoder::ZLIBDecodeLine(int32_t _linenr, int32_t _tilenr) {
  const StripRow at = locate(_linenr, _tilenr);
  const bool loaded = at.strip == tds.CurStrip && tds.CurStripLine != -1 &&
                      (zDecompStream || inflatedRows > 0);
  tds.MustRead = !loaded;
  if (loaded && at.row == tds.CurStripLine) return 1;
  if (!loaded) {
    zDecompStream.reset();
    inflatedRows = 0;
    inflateEnded = false;
    addressStrip(at.strip);
    tds.Position = tds.StartOffset;
    // Reading the strip may move the buffer: its address is taken after.
    const int64_t first = GetStripData();
    const uint8_t* compressed = tds.ReadBuffer.data() + first;
    if (!inflateWholeStrip(compressed, tds.TiffRawCC)) {
      zDecompStream = std::make_unique<foundation::ZlibInflater>(
          std::vector<uint8_t>(compressed, compressed + tds.TiffRawCC),
          tds.TiffStream != nullptr ? tds.TiffStream->StreamName() : "");
    }
    tds.CurStripLine = -1;
    tds.CurStrip = at.strip;
  } else if (at.row < tds.CurStripLine && zDecompStream) {
    zDecompStream->Rewind();
    inflateEnded = false;
    tds.CurStripLine = -1;
  }
  if (inflatedRows > 0) {
    // A row past the strip's rows reads as zero, as a stream that ended would give it.
    tds.CurStripLine = at.row;
    if (at.row >= dataRows) noteFault(at.strip, kEndedEarly);
    if (at.row < inflatedRows)
      finishRow(true, inflatedStrip.data() + static_cast<size_t>(at.row) * tds.RowBytes);
    else
      fillPastData();
    return 1;
  }
  uint8_t* out = tds.LineBuffer.data();
  try {
    while (tds.CurStripLine < at.row) {
      if (inflateEnded) {
        // Rows after the end of the stream are answered, not inflated.
        noteFault(at.strip, kEndedEarly);
        tds.CurStripLine = at.row;
        fillPastData();
        return 1;
      }
      lineZero = false;
      const int64_t got = zDecompStream->Read(out, tds.RowBytes);
      // The stream ending inside a row leaves the rest of it zero.
      std::memset(out + got, 0, static_cast<size_t>(tds.RowBytes - got));
      inflateEnded = got < tds.RowBytes;
      if (inflateEnded) noteFault(at.strip, kEndedEarly);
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
