/*
 * Walks a PNG's chunks by their declared lengths, without looking into their contents.
 */
#include "platform/image/png_chunk_bounds.h"

#include <cstring>

namespace platform::image {

bool PngChunksInsideFile(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kSignatureBytes = 8;
  constexpr std::size_t kChunkFrameBytes = 12;  // length, type, CRC
  std::size_t at = kSignatureBytes;
  while (at < size) {
    if (size - at < kChunkFrameBytes) return false;
    const std::uint32_t length = std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 |
                                 std::uint32_t{data[at + 2]} << 8 | data[at + 3];
    // Subtracting from what remains cannot wrap: with 20 bytes left, 12 go to the frame, so a
    // length above 8 is refused.
    if (length > size - at - kChunkFrameBytes) return false;
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
    at += kChunkFrameBytes + length;
  }
  return true;
}

}  // namespace platform::image
