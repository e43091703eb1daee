// PNG pictures through the decoder over libpng. libpng refuses a chunk whose CRC does not match,
// so nearly every mutation would die at the first checksum and the fuzzer would learn nothing
// past it: the target writes each chunk's true CRC into its copy of the input first, and the
// mutations reach the chunk and image decoding behind the checksums.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/image/png_decoder.h"

namespace {

constexpr std::size_t kSignatureSize = 8;

std::uint32_t LoadBigEndian(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Rewrites the CRC of every chunk that lies whole in the bytes; the rest stays as it is.
void RepairChunkChecksums(std::vector<std::uint8_t>& _png) {
  std::size_t at = kSignatureSize;
  while (at + 12 <= _png.size()) {
    const std::size_t length = LoadBigEndian(&_png[at]);
    if (length > _png.size() - at - 12) return;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), &_png[at + 4], static_cast<uInt>(length + 4));
    std::uint8_t* stored = &_png[at + 8 + length];
    for (int i = 0; i < 4; ++i) stored[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    at += length + 12;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> png(data, data + size);
  RepairChunkChecksums(png);
  const QImage image = platform::image::DecodePng(png.data(), png.size());
  if (!image.isNull() && (image.width() <= 0 || image.height() <= 0)) __builtin_trap();
  return 0;
}
