/*
 * Prepares the decoding of one TIFF page and holds the steps between a row number and a finished
 * row, apart from the decompression itself. SetUp must run first, since it sizes the buffers and
 * tables from the fields the layer filled in tds. ZLIBDecodeLine shows the usual path: locate
 * turns the row into a strip and a row within it, addressStrip finds the strip's bytes,
 * GetStripData brings them into tds.ReadBuffer, and finishRow or fillPastData leaves the row in
 * tds.LineBuffer. The steps pass their results through tds, so their order matters.
 */
#include "formats/raster/tiff/tiff_decoder.h"

#include <algorithm>
#include <cstring>

#include "formats/raster/jpeg/jpeg_decoder.h"
#include "formats/raster/red_blue_swap.h"
#include "formats/raster/tiff/tiff_horizontal_predictor.h"
#include "formats/raster/tiff/tiff_strip_inflater.h"
#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "foundation/stream.h"
#include "foundation/zlib_inflater.h"

namespace {

// Bytes kept readable past a strip's end, so that the LZW code reader can load whole words.
constexpr int64_t kReadPadding = 4;

size_t roundUp4(uint64_t n) { return static_cast<size_t>((n + 3) / 4 * 4); }

// Swaps the nibbles, then the bit pairs, then neighbouring bits: 0x01 becomes 0x10, 0x40 and at
// last 0x80.
uint8_t reversedBits(uint8_t b) {
  b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// Fax option bits: Group 3 rows coded two-dimensionally, and uncompressed mode (bit 1 in both
// Group 3 and Group 4 options). The fax paths read one-dimensional Group 3 rows only, and would
// decode the others into wrong pictures row after row.
constexpr uint32_t kGroup3TwoDimensional = 1u << 0;
constexpr uint32_t kFaxUncompressedMode = 1u << 1;

// Option bit 0 is tested for Group 3 alone: options of 1 raise there but pass for Group 4. Any
// other compression leaves `unread` at 0 and returns.
void RefuseUnreadFaxOptions(TGIS_CompressionType _compression, uint32_t _options) {
  uint32_t unread = 0;
  if (_compression == gisCompressionTypeCCITTFaxGroup3)
    unread = _options & (kGroup3TwoDimensional | kFaxUncompressedMode);
  else if (_compression == gisCompressionTypeCCITTFaxGroup4)
    unread = _options & kFaxUncompressedMode;
  if (unread == 0) return;
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_UNSUPPORTEDFEATURE),
                       _compression == gisCompressionTypeCCITTFaxGroup3 ? "T4Options" : "T6Options",
                       static_cast<int>(_options));
}

}  // namespace

TGIS_FileTIFFDecoder::TGIS_FileTIFFDecoder() = default;
TGIS_FileTIFFDecoder::~TGIS_FileTIFFDecoder() = default;

void TGIS_FileTIFFDecoder::SetUp() {
  switch (tds.Compression) {
    case gisCompressionTypeCCITTHuffmanRLE:
    case gisCompressionTypeCCITTFaxGroup3:
    case gisCompressionTypeCCITTFaxGroup4:
      RefuseUnreadFaxOptions(tds.Compression, tds.FaxOptions);
      // The width is widened before 2 is added, so a huge RowPixels cannot wrap round to a tiny
      // table.
      tds.RefRuns.assign(4 * (static_cast<size_t>(tds.RowPixels) + 2), 0);
      tds.CurRuns.assign(4 * (static_cast<size_t>(tds.RowPixels) + 2), 0);
      // Either way a looked-up byte has its first picture bit lowest: FillOrder 2 stores it so
      // already, any other order is reversed here. That is why fromFillOrder must leave fax data
      // alone.
      for (int i = 0; i < 256; ++i)
        revTab[i] = tds.FillOrder == 2 ? static_cast<uint8_t>(i) : reversedBits(static_cast<uint8_t>(i));
      break;
    case gisCompressionTypeLZW:
      lzw.fLineSize = tds.RowBytes;
      lzw.work.assign(TGIS_FileTIFFLZWDec::WorkBytes(tds.RowBytes), 0);
      lzwRestart();
      break;
    case gisCompressionTypePackBits:
      tds.PackLineTable.assign(static_cast<size_t>(std::max(tds.TotalRowsNo, 0)) + 1, {});
      break;
    case gisCompressionTypeJPEG:
      jpgStream = std::make_unique<TGIS_MemoryStream>();
      // A JPEG tables stream closes with a two-byte end-of-image marker; it is left off so that
      // the stream does not end after the tables.
      if (tds.jpegTables.size() > 2)
        jpgStream->WriteBuffer(tds.jpegTables.data(),
                               static_cast<int32_t>(tds.jpegTables.size() - 2));
      jpegDecoder = std::make_unique<TGIS_JPEGDecoder>();
      // TIFF keeps the inks of a CMYK page as they are, never inverted as standalone files do.
      jpegDecoder->SetPlainInks(true);
      break;
    default:
      break;
  }
  tds.ReadBuffer.assign(tds.ReadBufferSize, 0);
  // An empty buffer makes the next GetStripData with MustRead set read from the file.
  tds.InBufferBytes = 0;
  const uint64_t faxBytes = (static_cast<uint64_t>(tds.RowPixels) + 7) / 8;
  const uint64_t rowBytes = std::max<uint64_t>(tds.RowBytes, faxBytes);
  // The row must hold both the decoded bytes and one bit per pixel: 35 pixels need 5 bytes,
  // rounded up to 8.
  tds.LineBuffer.assign(roundUp4(rowBytes), 0);
}

// The carried PackBits run is dropped along with the table, as it stands for a position in the
// rows just forgotten.
void TGIS_FileTIFFDecoder::ResetPackLineTable() {
  std::fill(tds.PackLineTable.begin(), tds.PackLineTable.end(), TGIS_FileTIFF_PackLineEntry{});
  packBits.valid = false;
}

// With 10 rows per strip, image row 25 gives strip 2, row 5, first 20. A tile number is taken as
// the strip index unchanged, with the row already relative to it. Negative rows count as 0, and 0
// rows per strip as 1, which keeps the division valid.
TGIS_FileTIFFDecoder::StripRow TGIS_FileTIFFDecoder::locate(int32_t _linenr,
                                                            int32_t _tilenr) const {
  StripRow at;
  const int64_t line = std::max(_linenr, 0);
  if (_tilenr >= 0) {
    at.strip = static_cast<uint32_t>(_tilenr);
    at.row = static_cast<int32_t>(line);
    at.first = 0;
  } else {
    const int64_t rows = std::max<uint32_t>(tds.RowsPerStrip, 1);
    at.strip = static_cast<uint32_t>(line / rows);
    at.row = static_cast<int32_t>(line % rows);
    at.first = static_cast<int32_t>(line - at.row);
  }
  return at;
}

// A missing strip, an offset outside the file or an empty count leaves offset and count at 0,
// which callers see as a strip without data.
void TGIS_FileTIFFDecoder::addressStrip(uint32_t strip) {
  tds.StartOffset = 0;
  tds.TiffRawCC = 0;
  if (tds.StripList == nullptr || strip >= tds.StripList->size()) return;
  const TGIS_FileTIFF_StripInfo64& info = (*tds.StripList)[strip];
  fileSize = tds.TiffStream != nullptr ? tds.TiffStream->Size() : 0;
  if (info.StripOffsets < 0 || info.StripOffsets >= fileSize || info.StripByteCounts <= 0)
    return;
  tds.StartOffset = info.StripOffsets;
  // In a file of 1000 bytes, a strip at 900 claiming 300 is cut to 100. Subtracting the offset
  // avoids the overflow that adding a huge count to it could cause.
  tds.TiffRawCC = std::min(info.StripByteCounts, fileSize - info.StripOffsets);
}

void TGIS_FileTIFFDecoder::noteFault(uint32_t _strip, std::string_view _what) {
  // Only the first fault is told; a sparse strip is background, not lost data.
  if (!fault.empty()) return;
  if (tds.StripList != nullptr && _strip < tds.StripList->size() &&
      (*tds.StripList)[_strip].Sparse())
    return;
  fault = TiffStripLabel(tds.Tiled, _strip);
  fault += _what;
}

// Needs addressStrip, tds.Position and tds.MustRead set beforehand. The file is read only if the
// buffered range does not cover the whole strip, so strips fetched by an earlier read-ahead cost
// nothing. The result is an index, not a pointer, because growing the buffer may move it.
int64_t TGIS_FileTIFFDecoder::GetStripData() {
  const int64_t end = tds.StartOffset + tds.TiffRawCC;
  if (tds.MustRead && (tds.InBufferBytes == 0 || tds.StartOffset < tds.InBufferStart ||
                       tds.InBufferStart + tds.InBufferBytes < end)) {
    // Small strips stored one after the other are read several at a time.
    const int64_t span =
        tds.ReadAhead && tds.TiffRawCC > 0
            ? std::max(tds.TiffRawCC, std::min(kReadAheadBytes, fileSize - tds.StartOffset))
            : tds.TiffRawCC;
    if (tds.ReadBuffer.size() < static_cast<uint64_t>(span) + kReadPadding) {
      tds.ReadBuffer.resize(static_cast<size_t>(span) + kReadPadding);
      tds.ReadBufferSize = static_cast<uint32_t>(
          std::min<uint64_t>(tds.ReadBuffer.size(), UINT32_MAX));
    }
    tds.InBufferStart = tds.StartOffset;
    // Marked empty until the read succeeds, so that an exception midway cannot leave half-read
    // bytes passing for a loaded strip.
    tds.InBufferBytes = 0;
    if (span > 0) {
      tds.TiffStream->SetPosition(tds.StartOffset);
      // Counts past 2 GiB go in pieces a single read can take.
      int64_t done = 0;
      while (done < span) {
        const int32_t piece = static_cast<int32_t>(std::min<int64_t>(span - done, 1 << 30));
        tds.TiffStream->ReadBuffer(tds.ReadBuffer.data() + done, piece);
        done += piece;
      }
      // Done once per read over the whole span; strips later served from the buffer are already in
      // order and must not be reversed again.
      fromFillOrder(tds.ReadBuffer.data(), span);
    }
    tds.InBufferBytes = span;
  }
  return std::clamp<int64_t>(tds.Position - tds.InBufferStart, 0, tds.InBufferBytes);
}

void TGIS_FileTIFFDecoder::fromFillOrder(uint8_t* _bytes, int64_t _count) const {
  // The fax paths read either order through their own table.
  const bool fax = tds.Compression == gisCompressionTypeCCITTHuffmanRLE ||
                   tds.Compression == gisCompressionTypeCCITTFaxGroup3 ||
                   tds.Compression == gisCompressionTypeCCITTFaxGroup4;
  if (tds.FillOrder != 2 || fax) return;
  for (int64_t i = 0; i < _count; ++i) _bytes[i] = reversedBits(_bytes[i]);
}

void TGIS_FileTIFFDecoder::fillPastData() {
  // Relies on lineZero being cleared by whatever writes to LineBuffer, as finishRow and
  // ZLIBDecodeLine do; otherwise old pixels would pass for a zero row.
  if (lineZero) return;
  std::fill(tds.LineBuffer.begin(), tds.LineBuffer.end(), uint8_t{0});
  lineZero = true;
}

void TGIS_FileTIFFDecoder::finishRow(bool predicted, const uint8_t* _source) {
  lineZero = false;
  uint8_t* row = tds.LineBuffer.data();
  const bool threeBytePixels = static_cast<uint64_t>(tds.RowBytes) == 3ull * tds.RowPixels;
  // This common case undoes the differencing and swaps the colours in one call, so it returns
  // before the swap below, which would put red and blue back.
  if (predicted && tds.HDifferencing && threeBytePixels && tds.BitsPerSample == 8 &&
      tds.SamplesPerPixel == 3) {
    TiffUndoDifferencingToBlueGreenRed(_source != nullptr ? _source : row, row, tds.RowPixels);
    return;
  }
  // The general predictors work in place, so the source row is copied first.
  if (_source != nullptr) std::memcpy(row, _source, tds.RowBytes);
  if (predicted && tds.HDifferencing)
    TiffUndoHorizontalDifferencing(row, tds.RowBytes, tds.BitsPerSample, tds.SamplesPerPixel,
                                   tds.SamplesBigEndian);
  if (predicted && tds.FloatDifferencing)
    TiffUndoFloatingPointDifferencing(row, tds.RowBytes, tds.BitsPerSample, tds.SamplesPerPixel,
                                      tds.SamplesBigEndian, floatPlanes);
  // Comes after the predictors, which need the samples in stored order. The test is on size alone,
  // so 3-byte pixels are swapped whether or not a predictor was used.
  if (threeBytePixels) raster::SwapRedBlue(row, tds.RowPixels);
}
