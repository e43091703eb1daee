// The rows of a TIFF picture: stored bytes of strips or tiles (read straight from the file, or
// from the decoders), brought into the working form of the pixel base: blue, green, red bytes
// for colour, the stored bytes of 1-, 4- and 8-bit pictures, alpha one byte a pixel.

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "formats/raster/ink_light.h"
#include "formats/raster/tiff/layer_tiff.h"
#include "foundation/exception.h"
#include "foundation/resource_text.h"

namespace {

// Turns rows stored in strips or tiles into line buffers that a caller fills one row at a time.
// GetLineReader picks the reader; ReadLine and ReadPlanarLine work out the row and pixel range and
// ask ReadStoredRow for stored bytes, which come from ReadUncompressed or from a decoder through
// DecodeStripLine. Both then reorder, narrow and convert samples out of the shared storedRow
// scratch buffer, so two reads on one layer must not overlap in time. ReadLine also leaves alpha
// in lineAlphaBuffer, which ReadAlphaLine hands out afterwards, so it must follow the read of the
// same row.
int64_t CeilDiv(int64_t _a, int64_t _b) { return (_a + _b - 1) / _b; }

// Scales a wide sample down, dropping the fraction and capping at 255. With a divider of 16,
// sample 4000 gives 250, while 4095 gives 255.9 and so 255.
uint8_t ToByte(uint32_t _sample, double _divider) {
  const double v = _sample / _divider;
  return v >= 255 ? 255 : static_cast<uint8_t>(v);
}

}  // namespace

// The division truncates, so 1- and 4-bit single-sample pixels give 0; ReadLine relies on this
// when it tests for one byte or less. Four interleaved 16-bit samples give 8. JPEG is 3 whatever
// the sample count.
int32_t TGIS_LayerTIFF::StoredPixelBytes() const {
  if (compressionType == gisCompressionTypeJPEG) return 3;
  const int32_t samples = isPlanar1 ? samplesPerPixel : 1;
  return samples * bitsPerSample / 8;
}

// Rounds up to whole bytes, as each row starts on a byte boundary: 10 one-bit pixels take 2 bytes.
// For tiles this is one tile's row, not the picture's. The width is at full size; ReadStoredRow
// applies the JPEG scale.
int64_t TGIS_LayerTIFF::StoredRowBytes() const {
  const int64_t pixels = isTiled ? tileWidth : actualBitWidth;
  if (compressionType == gisCompressionTypeJPEG) return 3 * pixels;
  const int64_t samples = isPlanar1 ? samplesPerPixel : 1;
  return (pixels * samples * bitsPerSample + 7) / 8;
}

// Never less than 1, so it can be used as a divisor in DecodeStripLine even when no samples are
// declared.
int32_t TGIS_LayerTIFF::PlaneCount() const { return isPlanar1 ? 1 : std::max(samplesPerPixel, 1); }

// One decoder for each tile column of each plane, because a picture row crosses every column and
// each decoder holds its own decoded line.
size_t TGIS_LayerTIFF::DecoderCount() const {
  return static_cast<size_t>(tilesColumns) * static_cast<size_t>(PlaneCount());
}

// Copies _count bytes from _position of a decoded line. Strips pass -1 as _tilenr and a line
// number counted through the planes; tiles pass the tile index and the row inside that tile.
void TGIS_LayerTIFF::DecodeStripLine(uint8_t* _buffer, int32_t _linenr, int32_t _plane,
                                     int64_t _position, int64_t _count, int32_t _tilenr) {
  // Decoders belong to one page, so a page change needs a new set before any is indexed.
  if (fileDecoder.empty() || decodersPage != FCurrentPage) PrepareDecoders();
  // Tile indexes run row by row, so the remainder is the column even in later planes: with 5
  // columns, tile 17 is in column 2.
  const size_t column = _tilenr < 0 ? 0 : static_cast<size_t>(_tilenr % tilesColumns);
  const size_t slot = isPlanar1 ? 0 : static_cast<size_t>(std::max(_plane, 0) % PlaneCount());
  const size_t index = slot * static_cast<size_t>(tilesColumns) + column;
  if (index >= fileDecoder.size()) throw EGIS_Exception(GIS_TIFF_UNSUPPORTED, Path(), 0);
  TGIS_FileTIFFDecoder& d = *fileDecoder[index];
  switch (compressionType) {
    case gisCompressionTypeCCITTFaxGroup4: d.Group4DecodeLine(_linenr); break;
    case gisCompressionTypeCCITTFaxGroup3: d.Group3DecodeLine(_linenr); break;
    case gisCompressionTypeCCITTHuffmanRLE: d.HuffmanRLEDecodeLine(_linenr); break;
    case gisCompressionTypeLZW: d.LZWDecodeLine(_linenr, _tilenr); break;
    case gisCompressionTypeJPEG:
      d.ComponentsJpeg(componentsJpeg);
      d.JpegDecodeLine(_linenr, _tilenr);
      break;
    case gisCompressionTypeZLIB: d.ZLIBDecodeLine(_linenr, _tilenr); break;
    // Any compression type not named above is decoded as PackBits.
    default: d.PackBitsDecodeLine(_linenr, _tilenr); break;
  }
  // A decoder fault is noted, not thrown; whatever the line buffer holds is still copied.
  if (!d.Fault().empty()) NoteDataFault(d.Fault());
  const int64_t held = static_cast<int64_t>(d.tds.LineBuffer.size()) - _position;
  // A _position past the end of the line makes held negative; the clamp turns that into 0, so the
  // whole range is zeroed below and the caller never sees stale bytes.
  const int64_t n = std::clamp<int64_t>(std::min(_count, held), 0, _count);
  if (n > 0) std::memcpy(_buffer, d.tds.LineBuffer.data() + _position, static_cast<size_t>(n));
  if (n < _count) std::memset(_buffer + n, 0, static_cast<size_t>(_count - n));
}

// Reads from file offset _at but never past the end of strip _index. For a strip at 1000 holding
// 500 bytes, asking for 300 at 1400 reads 100 and zeroes 200. The caller must have checked _index
// against the strip list.
void TGIS_LayerTIFF::ReadUncompressed(uint8_t* _buffer, int64_t _index, int64_t _at,
                                      int64_t _count) {
  const TGIS_FileTIFF_StripInfo64& s = listStripInfo64[static_cast<size_t>(_index)];
  const int64_t end = s.StripOffsets + s.StripByteCounts;
  const int64_t held = std::clamp<int64_t>(end - _at, 0, _count);
  if (held > 0) ReadAt(_at, _buffer, held);
  if (held == _count) return;
  std::memset(_buffer + held, 0, static_cast<size_t>(_count - held));
  // A sparse strip is expected to have no data, so its zeros are not noted as a fault.
  if (s.Sparse()) return;
  NoteDataFault(TiffStripLabel(isTiled, _index) + " holds " +
                std::to_string(s.StripByteCounts) +
                " bytes, fewer than its rows need; the rest of its rows are filled");
}

// Returns the bytes delivered, zero-filled ones included, so a result below _count means the
// request ran past the row's end. _row is a full-size row number and _start a byte offset into the
// stored, possibly scaled, row.
int64_t TGIS_LayerTIFF::ReadStoredRow(uint8_t* _buffer, int32_t _row, int32_t _plane,
                                      int64_t _start, int64_t _count) {
  const int32_t zoom = compressionType == gisCompressionTypeJPEG ? std::max(jpegZoom, 1) : 1;
  const int64_t fullRowBytes = StoredRowBytes();
  // A scaled JPEG row holds fewer pixels.
  const int64_t rowBytes =
      zoom > 1 ? 3 * CeilDiv(fullRowBytes / 3, zoom) : fullRowBytes;
  const int32_t row = std::clamp(_row, 0, actualBitHeight - 1);
  if (_start < 0 || _count <= 0 || rowBytes <= 0) return 0;
  if (!isTiled) {
    const int64_t count = std::min(_count, rowBytes - _start);
    if (count <= 0) return 0;
    const int64_t stripsPerPlane = CeilDiv(actualBitHeight, rowsPerStrip);
    if (isCompressed) {
      const int64_t line = int64_t{_plane} * stripsPerPlane * rowsPerStrip + row;
      DecodeStripLine(_buffer, static_cast<int32_t>(line), _plane, _start, count, -1);
      return count;
    }
    // With the same 100 rows and 30 a strip, row 65 of plane 1 lies in strip 4 + 2 = 6, at row 5
    // within it.
    const int64_t strip = stripsPerPlane * _plane + row / rowsPerStrip;
    if (strip >= static_cast<int64_t>(listStripInfo64.size()))
      throw EGIS_Exception(GIS_TIFF_UNSUPPORTED, Path(), 0);
    const TGIS_FileTIFF_StripInfo64& s = listStripInfo64[static_cast<size_t>(strip)];
    ReadUncompressed(_buffer, strip, s.StripOffsets + rowBytes * (row % rowsPerStrip) + _start,
                     count);
    return count;
  }
  // Counts full tiles, so the padding at the right of the last column is readable too; keeping to
  // the picture width is left to the caller.
  const int64_t imageRowBytes = rowBytes * tilesColumns;
  const int64_t count = std::min(_count, imageRowBytes - _start);
  if (count <= 0) return 0;
  const int32_t inTile = row % tileLength;
  const int64_t tileRow = row / tileLength;
  const int64_t planeTiles = int64_t{tilesColumns} * tilesRows * _plane;
  int64_t done = 0;
  // Each pass takes the part of the range inside one tile. With 768-byte tile rows, 200 bytes from
  // 700 come as 68 from column 0, then 132 from the start of column 1.
  while (done < count) {
    const int64_t position = _start + done;
    const int64_t column = position / rowBytes;
    const int64_t within = position % rowBytes;
    const int64_t n = std::min(rowBytes - within, count - done);
    const int64_t tile = planeTiles + tileRow * tilesColumns + column;
    if (tile >= static_cast<int64_t>(listStripInfo64.size()))
      throw EGIS_Exception(GIS_TIFF_UNSUPPORTED, Path(), 0);
    if (isCompressed) {
      DecodeStripLine(_buffer + done, inTile, _plane, within, n, static_cast<int32_t>(tile));
    } else {
      const TGIS_FileTIFF_StripInfo64& t = listStripInfo64[static_cast<size_t>(tile)];
      ReadUncompressed(_buffer + done, tile, t.StripOffsets + rowBytes * inTile + within, n);
    }
    done += n;
  }
  return count;
}

// likeGrid and realBitCount are tested once, here, so a change to either needs a new reader; the
// planar layout is tested at each line. The reader captures this and must not outlive the layer.
void TGIS_LayerTIFF::GetLineReader(T_GetLineFunc& _reader) {
  if (likeGrid) {
    _reader = [this](uint8_t* _b, int32_t _l, int32_t _s, int32_t _n) {
      return ReadShadedLine(_b, _l, _s, _n);
    };
  } else if (realBitCount == 8) {
    _reader = [this](uint8_t* _b, int32_t _l, int32_t _s, int32_t _n) {
      return ReadPaletteLine8(_b, _l, _s, _n);
    };
  } else {
    // A grid band may be chosen after the reader is: a 16-bit picture shown as a grid colours
    // that band's samples through the ramp.
    _reader = [this](uint8_t* _b, int32_t _l, int32_t _s, int32_t _n) {
      if (FIsGridImage && is48BitsPerPixel) return ReadGrid48Line(_b, _l, _s, _n);
      return isPlanar1 ? ReadLine(_b, _l, _s, _n) : ReadPlanarLine(_b, _l, _s, _n);
    };
  }
}

// _start and _bytes count output bytes, three a pixel for colour and otherwise one, except where
// stored bytes are passed straight through. Returns the bytes written, or 0 for an empty range.
int32_t TGIS_LayerTIFF::ReadLine(uint8_t* _buffer, int32_t _linenr, int32_t _start,
                                 int32_t _bytes) {
  if (!isPlanar1 && realBitCount == 24) return ReadPlanarLine(_buffer, _linenr, _start, _bytes);
  if (_start < 0 || _bytes <= 0 || actualBitHeight <= 0) return 0;
  try {
    OpenFile();
    const int32_t zoom = compressionType == gisCompressionTypeJPEG ? std::max(jpegZoom, 1) : 1;
    const int32_t row = std::min(_linenr * zoom, actualBitHeight - 1);
    const int32_t pixelBytes = StoredPixelBytes();
    // 1- and 4-bit rows, and 8-bit ones of a single sample, are the stored bytes.
    if (realBitCount != 24 && pixelBytes <= 1)
      return static_cast<int32_t>(ReadStoredRow(_buffer, row, 0, _start, _bytes));

    const int32_t outBytes = realBitCount == 24 ? 3 : 1;
    // Output offsets become pixel numbers, then stored offsets. For colour, _start 30 and _bytes
    // 60 mean 20 pixels from pixel 10; at 8 stored bytes a pixel that is 160 bytes from 80. A
    // trailing part of a pixel is dropped.
    const int64_t first = _start / outBytes;
    const int64_t pixels = _bytes / outBytes;
    if (pixels <= 0) return 0;
    storedRow.resize(static_cast<size_t>(pixels * pixelBytes));
    const int64_t got =
        ReadStoredRow(storedRow.data(), row, 0, first * pixelBytes, pixels * pixelBytes) /
        pixelBytes;
    if (got <= 0) return 0;
    const uint8_t* src = storedRow.data();
    const bool sixteen = bitsPerSample == 16 && compressionType != gisCompressionTypeJPEG;
    // Decoded rows of three-byte pixels come back in blue, green, red order.
    const bool decodedSwapped = isCompressed && pixelBytes == 3;
    const auto sample = [&](int64_t _pixel, int32_t _band) -> uint8_t {
      if (sixteen) {
        const uint8_t* p = src + _pixel * pixelBytes + 2 * _band;
        const uint32_t v = bigEndian ? (p[0] << 8 | p[1]) : (p[0] | p[1] << 8);
        return ToByte(v, wordDivider);
      }
      const int32_t b = decodedSwapped ? 2 - _band : _band;
      return src[_pixel * pixelBytes + b];
    };
    const int32_t bands = pixelBytes / (sixteen ? 2 : 1);
    // The JPEG decoder hands out the light of a CMYK page's inks already.
    const bool inks = isCMYK && compressionType != gisCompressionTypeJPEG;
    // A mapped band beyond those stored falls back to the last one, so sample never reads outside
    // its pixel.
    const auto band = [&](size_t _channel) { return std::clamp(bandsMap[_channel], 0, bands - 1); };
    if (outBytes == 1) {
      for (int64_t k = 0; k < got; ++k) _buffer[k] = sample(k, 0);
    } else {
      // The map is in red, green, blue order while the output is blue first, hence b goes to o[0]
      // and r to o[2].
      const int32_t r = band(0), g = band(1), b = band(2);
      for (int64_t k = 0; k < got; ++k) {
        uint8_t* o = _buffer + 3 * k;
        o[0] = sample(k, b);
        o[1] = sample(k, g);
        o[2] = sample(k, r);
        if (inks) {
          // With no fourth sample the black ink counts as 0, and only the colour inks matter.
          const uint8_t black = bands > 3 ? sample(k, 3) : 0;
          for (int32_t c = 0; c < 3; ++c) o[c] = InkToLight(o[c], black);
        }
      }
    }
    if (isPartialTransparent || defaultPartialTransparent) {
      // A one-byte picture takes its second sample as alpha, a colour one the band mapped to the
      // fourth channel.
      const int32_t a = outBytes == 1 ? std::min(1, bands - 1) : band(3);
      // Entry 0 is the first pixel of this read, not of the picture row, and the length is the
      // pixels actually got.
      lineAlphaBuffer.resize(static_cast<size_t>(got));
      for (int64_t k = 0; k < got; ++k) lineAlphaBuffer[static_cast<size_t>(k)] = sample(k, a);
    }
    return static_cast<int32_t>(got * outBytes);
  } catch (const std::exception&) {
    // Any standard exception from opening, reading or decoding surfaces as one file-read error
    // with the path; the original message is not kept.
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), Path(), 0);
  }
}

// Builds colour pixels from one read per plane. The result is cut to the shortest plane read, so
// each returned pixel has all three colours.
int32_t TGIS_LayerTIFF::ReadPlanarLine(uint8_t* _buffer, int32_t _linenr, int32_t _start,
                                       int32_t _bytes) {
  if (_start < 0 || _bytes < 3 || actualBitHeight <= 0) return 0;
  try {
    OpenFile();
    const bool jpeg = compressionType == gisCompressionTypeJPEG;
    const int32_t zoom = jpeg ? std::max(jpegZoom, 1) : 1;
    const int32_t row = std::min(_linenr * zoom, actualBitHeight - 1);
    // A JPEG plane is a grey picture of its own, decoded as three equal bytes a pixel.
    const int32_t sampleBytes = jpeg ? 3 : bitsPerSample == 16 ? 2 : 1;
    const int64_t first = _start / 3;
    const int64_t pixels = _bytes / 3;
    storedRow.resize(static_cast<size_t>(pixels * sampleBytes));
    int64_t got = pixels;
    const auto toByte = [&](const uint8_t* _p) -> uint8_t {
      if (sampleBytes != 2) return _p[0];
      return ToByte(bigEndian ? (_p[0] << 8 | _p[1]) : (_p[0] | _p[1] << 8), wordDivider);
    };
    // The black ink of CMYK darkens the three colours.
    std::vector<uint8_t> black(static_cast<size_t>(pixels), 0);
    // Black is read before the colours and kept in its own buffer, because every plane read
    // overwrites storedRow and each colour needs the black of its pixel.
    if (isCMYK && samplesPerPixel > 3) {
      got = std::min(got, ReadStoredRow(storedRow.data(), row, 3, first * sampleBytes,
                                        pixels * sampleBytes) / sampleBytes);
      for (int64_t k = 0; k < got; ++k)
        black[static_cast<size_t>(k)] = toByte(storedRow.data() + k * sampleBytes);
    }
    for (int32_t channel = 0; channel < 3; ++channel) {
      const int32_t plane = std::clamp(bandsMap[static_cast<size_t>(channel)], 0, samplesPerPixel - 1);
      got = std::min(got, ReadStoredRow(storedRow.data(), row, plane, first * sampleBytes,
                                        pixels * sampleBytes) / sampleBytes);
      // Channel 0 (red) goes to the third byte.
      uint8_t* out = _buffer + (2 - channel);
      for (int64_t k = 0; k < got; ++k) {
        const uint8_t v = toByte(storedRow.data() + k * sampleBytes);
        out[3 * k] = isCMYK ? InkToLight(v, black[static_cast<size_t>(k)]) : v;
      }
    }
    return static_cast<int32_t>(std::max<int64_t>(got, 0) * 3);
  } catch (const std::exception&) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), Path(), 0);
  }
}

// _linenr and _start matter only to the base class; otherwise the alpha is what the last ReadLine
// stored, so call this after it with the same row and start. _bytes is a pixel count here.
int32_t TGIS_LayerTIFF::ReadAlphaLine(uint8_t* _buffer, int32_t _linenr, int32_t _start,
                                      int32_t _bytes) {
  if (FBandsCount <= 3 && !defaultPartialTransparent)
    return TGIS_LayerPixel::ReadAlphaLine(_buffer, _linenr, _start, _bytes);
  if (_bytes <= 0) return 0;
  const int64_t held = std::min<int64_t>(_bytes, static_cast<int64_t>(lineAlphaBuffer.size()));
  if (held > 0) std::memcpy(_buffer, lineAlphaBuffer.data(), static_cast<size_t>(held));
  // Pixels never read are opaque.
  if (held < _bytes) std::memset(_buffer + held, 255, static_cast<size_t>(_bytes - held));
  return _bytes;
}
