// TIFF LZW, PackBits and Deflate strips: any bytes give rows in any order, never a read or write
// outside the buffers; Deflate may raise its read error and nothing else.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formats/raster/tiff/tiff_decoder.h"
#include "foundation/exception.h"
#include "foundation/stream.h"

namespace {

constexpr size_t kHeader = 6;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

// Input: kind, flags, pixels per row, rows per strip, then two bytes that split the rest into
// two strips. Flags: predictor, sample size, samples per pixel, fill order, a byte count past
// the file's end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  static const TGIS_CompressionType kinds[] = {gisCompressionTypeLZW, gisCompressionTypePackBits,
                                               gisCompressionTypeZLIB};
  const uint8_t flags = data[1];
  const uint16_t bits = static_cast<uint16_t>(8u << ((flags >> 1) % 3));
  const uint16_t samples = static_cast<uint16_t>(1 + ((flags >> 3) & 3));
  const uint32_t pixels = 1 + data[2] % 64;
  const uint32_t rows = 1 + data[3] % 16;
  const size_t body = size - kHeader;
  const size_t split = body == 0 ? 0 : ((data[4] | (data[5] << 8)) % (body + 1));

  TGIS_MemoryStream stream(std::vector<uint8_t>(data + kHeader, data + size));
  const std::vector<TGIS_FileTIFF_StripInfo64> strips = {
      {0, static_cast<int64_t>(split)},
      {static_cast<int64_t>(split),
       (flags & 0x40) ? (int64_t{1} << 40) : static_cast<int64_t>(body - split)}};
  TGIS_FileTIFFDecoder d;
  d.tds.Compression = kinds[data[0] % 3];
  d.tds.RowPixels = pixels;
  d.tds.BitsPerSample = bits;
  d.tds.SamplesPerPixel = samples;
  d.tds.RowBytes = pixels * samples * bits / 8;
  d.tds.HDifferencing = flags & 1;
  d.tds.FillOrder = (flags & 0x20) ? 2 : 1;
  d.tds.StripList = &strips;
  d.tds.RowsPerStrip = rows;
  d.tds.TotalRowsNo = static_cast<int32_t>(2 * rows);
  d.tds.TiffStream = &stream;
  d.SetUp();
  d.ResetPackLineTable();

  const int32_t total = static_cast<int32_t>(2 * rows);
  const int32_t order[] = {0, 1, total - 1, 2, 0, total / 2, total / 2 + 1, total - 1};
  for (int32_t line : order) {
    try {
      switch (d.tds.Compression) {
        case gisCompressionTypeLZW: {
          const int32_t n = d.LZWDecodeLine(line, -1);
          Check(n == 0 || n == static_cast<int32_t>(d.tds.RowBytes));
          break;
        }
        case gisCompressionTypePackBits:
          Check(d.PackBitsDecodeLine(line, -1) == 1);
          break;
        default:
          Check(d.ZLIBDecodeLine(line, -1) == 1);
          break;
      }
    } catch (const EGIS_Exception&) {
      Check(d.tds.Compression == gisCompressionTypeZLIB);
    }
    Check(d.tds.LineBuffer.size() >= d.tds.RowBytes);
  }
  return 0;
}
