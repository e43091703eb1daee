// The largest 16-bit colour sample of a page without MaxSampleValue, found by sampling rows:
// the divisor that brings its samples down to 8 bits.

#include <algorithm>
#include <cstring>

#include "formats/raster/byte_order.h"
#include "formats/raster/tiff/layer_tiff.h"
#include "foundation/exception.h"

namespace {

// About this many rows spread over the page are read.
constexpr double kSampledRows = 200.0;
// Samples at or above this are taken for no-data marks, not for colour.
constexpr uint32_t kSampleCeiling = 49152;
// A stored row longer than the decoders may hold (a width no real picture has, in a file that
// need not be large) is refused rather than allocated.
constexpr int64_t kLargestRowBytes = int64_t{256} << 20;

}  // namespace

double TGIS_LayerTIFF::ScanMaxSample16() {
  const int32_t planes = isPlanar1 ? 1 : std::min(samplesPerPixel, 3);
  const int64_t samplesPerRow = int64_t{actualBitWidth} * (isPlanar1 ? samplesPerPixel : 1);
  const int64_t stripsPerPlane = (int64_t{actualBitHeight} + rowsPerStrip - 1) / rowsPerStrip;
  if (samplesPerRow * 2 > kLargestRowBytes)
    throw EGIS_Exception(GIS_TIFF_UNSUPPORTED, Path(), 0);
  std::vector<uint8_t> row(static_cast<size_t>(samplesPerRow * 2));
  uint32_t largest = 255;

  // The bytes of one stored row of one plane into `row`; false when the page cannot give it.
  const auto readRow = [&](int32_t _y, int32_t _plane) -> bool {
    std::fill(row.begin(), row.end(), 0);
    if (isTiled) {
      if (!isPlanar1) return false;
      const int64_t tileRowBytes = int64_t{tileWidth} * samplesPerPixel * 2;
      for (int32_t c = 0; c < tilesColumns; ++c) {
        const size_t tile = static_cast<size_t>((_y / tileLength) * int64_t{tilesColumns} + c);
        if (tile >= listStripInfo64.size()) return false;
        const int64_t at = int64_t{c} * tileRowBytes;
        const int64_t bytes = std::min<int64_t>(tileRowBytes, static_cast<int64_t>(row.size()) - at);
        if (isCompressed) {
          if (static_cast<size_t>(c) >= fileDecoder.size()) return false;
          TGIS_FileTIFFDecoder& d = *fileDecoder[static_cast<size_t>(c)];
          const int32_t line = _y % tileLength;
          const int32_t got = compressionType == gisCompressionTypeLZW ? d.LZWDecodeLine(line, static_cast<int32_t>(tile))
                              : compressionType == gisCompressionTypeZLIB ? d.ZLIBDecodeLine(line, static_cast<int32_t>(tile))
                                                                          : d.PackBitsDecodeLine(line, static_cast<int32_t>(tile));
          if (got <= 0) return false;
          std::memcpy(row.data() + at, d.tds.LineBuffer.data(),
                      static_cast<size_t>(std::min<int64_t>(bytes, static_cast<int64_t>(d.tds.LineBuffer.size()))));
        } else {
          const TGIS_FileTIFF_StripInfo64& t = listStripInfo64[tile];
          const int64_t offset = t.StripOffsets + (_y % tileLength) * tileRowBytes;
          if (offset + bytes > t.StripOffsets + t.StripByteCounts) return false;
          ReadAt(offset, row.data() + at, bytes);
        }
      }
      return true;
    }
    const int64_t strip = stripsPerPlane * _plane + _y / rowsPerStrip;
    if (isCompressed) {
      if (fileDecoder.empty()) return false;
      TGIS_FileTIFFDecoder& d = *fileDecoder.front();
      const int32_t line = static_cast<int32_t>(strip * rowsPerStrip + _y % rowsPerStrip);
      const int32_t got = compressionType == gisCompressionTypeLZW ? d.LZWDecodeLine(line, -1)
                          : compressionType == gisCompressionTypeZLIB ? d.ZLIBDecodeLine(line, -1)
                                                                      : d.PackBitsDecodeLine(line, -1);
      if (got <= 0) return false;
      std::memcpy(row.data(), d.tds.LineBuffer.data(),
                  std::min(row.size(), d.tds.LineBuffer.size()));
      return true;
    }
    if (static_cast<size_t>(strip) >= listStripInfo64.size()) return false;
    const TGIS_FileTIFF_StripInfo64& s = listStripInfo64[static_cast<size_t>(strip)];
    const int64_t bytes = static_cast<int64_t>(row.size());
    const int64_t offset = s.StripOffsets + (_y % rowsPerStrip) * bytes;
    if (offset + bytes > s.StripOffsets + s.StripByteCounts) return false;
    ReadAt(offset, row.data(), bytes);
    return true;
  };

  const double step = std::min(1.0, kSampledRows / actualBitHeight);
  double sum = 0;
  for (int32_t y = 0; y < actualBitHeight; ++y) {
    sum += step;
    if (sum < 1) continue;
    sum -= 1;
    for (int32_t plane = 0; plane < planes; ++plane) {
      bool read = false;
      try {
        read = readRow(y, plane);
      } catch (const std::exception&) {
        // Damaged rows count for nothing here; reading them reports the damage.
      }
      if (!read) continue;
      for (size_t i = 0; i + 1 < row.size(); i += 2) {
        const uint32_t v = GisSampleAt<uint16_t>(&row[i], bigEndian);
        if (v < kSampleCeiling) largest = std::max(largest, v);
      }
    }
  }
  FMaxZ = static_cast<float>(largest);
  FMinZ = 0;
  return largest / 255.0;
}
