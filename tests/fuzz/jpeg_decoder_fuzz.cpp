// JPEG decoder: any bytes end in a result code or in rows, at every scale, within the memory cap
// and without a read or write outside the buffers.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formats/raster/jpeg/jpeg_decoder.h"
#include "foundation/stream.h"

namespace {

// Small enough that libFuzzer's memory limit is never the finding.
constexpr int64_t kMemoryCap = int64_t{16} << 20;
// Rows asked at each scale; a few spread over the picture keep each run short.
constexpr int32_t kRowsPerScale = 4;
// Larger pictures are only initialised: decoding one of 65535 × 65535 from empty data is
// correct but takes seconds, which would starve the fuzzer.
constexpr int64_t kLargestDecodedPixels = int64_t{1} << 22;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the dormant mode and the output mode; the rest is the stream.
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  TGIS_MemoryStream stream(std::vector<uint8_t>(data + 1, data + size));
  TGIS_JPEGDecoder decoder;
  decoder.SetMemoryCap(kMemoryCap);
  decoder.SetDecodeMode(flags & 1 ? 3 : 1);
  decoder.SetComponentsJpeg((flags >> 1) & 3);
  decoder.LoadFromStream(stream);
  const auto mode = (flags & 8) ? gisLayerDormantAgressive : gisLayerDormantOff;
  if (decoder.Initialize(mode) != 0) return 0;
  Check(decoder.Width() > 0 && decoder.Height() > 0);
  if (static_cast<int64_t>(decoder.Width()) * decoder.Height() > kLargestDecodedPixels) return 0;

  const int32_t width = decoder.Width();
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int32_t scale : {1, 2, 4, 8}) {
    decoder.SetScale(scale);
    const int32_t used = decoder.Scale();
    const int32_t pixels = (width + used - 1) / used;
    for (int32_t i = 0; i < kRowsPerScale; ++i) {
      const int32_t line = static_cast<int32_t>(
          (static_cast<int64_t>(decoder.Height()) * (kRowsPerScale - 1 - i)) / kRowsPerScale);
      const int32_t written = decoder.DecodeLine(row.data(), line, 0, pixels);
      Check(written >= 0 && written <= pixels * 3);
    }
    if (flags & 16) decoder.Dormant();
  }
  return 0;
}
