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
  // A tiled row runs through every tile column, padding of the last one included.
  const int64_t rowBytes = StoredRowBytes() * (isTiled ? tilesColumns : 1);
  if (rowBytes > kLargestRowBytes || samplesPerRow * 2 > rowBytes)
    throw EGIS_Exception(GIS_TIFF_UNSUPPORTED, Path(), 0);
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  uint32_t largest = 255;

  // One stored row of one plane, read as the picture's rows are (strips or tiles, either
  // planar configuration); false when the page gives nothing of it.
  const auto readRow = [&](int32_t _y, int32_t _plane) -> bool {
    std::fill(row.begin(), row.end(), 0);
    return ReadStoredRow(row.data(), _y, _plane, 0, rowBytes) > 0;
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
      for (size_t i = 0; i + 1 < static_cast<size_t>(samplesPerRow * 2); i += 2) {
        const uint32_t v = GisSampleAt<uint16_t>(&row[i], bigEndian);
        if (v < kSampleCeiling) largest = std::max(largest, v);
      }
    }
  }
  FMaxZ = static_cast<float>(largest);
  FMinZ = 0;
  return largest / 255.0;
}
