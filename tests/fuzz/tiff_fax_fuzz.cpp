// TIFF fax strips (modified Huffman, Group 3, Group 4, either fill order): any bytes give rows
// of exactly the row's width in any order, never a read or write outside the buffers.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formats/raster/tiff/tiff_decoder.h"
#include "foundation/exception.h"
#include "foundation/stream.h"

namespace {

constexpr size_t kHeader = 4;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

// Input: coding, fax options (bits 5 and 6) and fill order, width (two bytes), rows per strip,
// then the two strips' bytes split in half. Options the decoder does not read are refused.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  static const TGIS_CompressionType kinds[] = {gisCompressionTypeCCITTHuffmanRLE,
                                               gisCompressionTypeCCITTFaxGroup3,
                                               gisCompressionTypeCCITTFaxGroup4};
  const uint32_t width = 1 + ((data[1] | (data[2] << 8)) % 2600);
  const uint32_t rows = 1 + data[3] % 32;
  const size_t body = size - kHeader;
  TGIS_MemoryStream stream(std::vector<uint8_t>(data + kHeader, data + size));
  const std::vector<TGIS_FileTIFF_StripInfo64> strips = {
      {0, static_cast<int64_t>(body / 2)},
      {static_cast<int64_t>(body / 2), static_cast<int64_t>(body - body / 2)}};
  TGIS_FileTIFFDecoder d;
  d.tds.Compression = kinds[data[0] % 3];
  d.tds.FillOrder = (data[0] & 0x80) ? 2 : 1;
  d.tds.RowPixels = width;
  d.tds.RowBytes = (width + 7) / 8;
  d.tds.StripList = &strips;
  d.tds.RowsPerStrip = rows;
  d.tds.TiffStream = &stream;
  d.tds.FaxOptions = (data[0] >> 5) & 3u;
  try {
    d.SetUp();
  } catch (const EGIS_Exception&) {
    return 0;
  }

  const int32_t total = static_cast<int32_t>(2 * rows);
  const int32_t order[] = {0, 1, 2, total - 1, 1, total / 2, total / 2 + 2, total - 1};
  for (int32_t line : order) {
    int32_t got = 0;
    switch (d.tds.Compression) {
      case gisCompressionTypeCCITTHuffmanRLE: got = d.HuffmanRLEDecodeLine(line); break;
      case gisCompressionTypeCCITTFaxGroup3: got = d.Group3DecodeLine(line); break;
      default: got = d.Group4DecodeLine(line); break;
    }
    Check(got == 1);
  }
  return 0;
}
