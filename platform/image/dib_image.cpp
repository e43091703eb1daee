/*
 * Decodes a bitmap held as separate header and pixel bytes by joining them behind a file header
 * and passing the whole to the BMP reader.
 */
#include "platform/image/dib_image.h"

#include <vector>

#include "platform/image/picture_limits.h"
#include "platform/image/qt_picture_decoder.h"

namespace platform::image {

namespace {

// Lowest byte first, whatever the machine's order: 54 is written as 54, 0, 0, 0.
void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

QImage DecodeDib(std::span<const std::uint8_t> header, std::span<const std::uint8_t> bits) {
  constexpr std::size_t kFileHeader = 14;
  if (header.size() < 12 || bits.empty()) return {};
  // Summed in 64 bits and checked before the buffer is allocated.
  const std::uint64_t total = kFileHeader + std::uint64_t{header.size()} + bits.size();
  if (total > static_cast<std::uint64_t>(kMaxPictureFileBytes)) return {};
  // The bitmap file header the reader expects in front: its signature, size and pixel offset.
  std::vector<std::uint8_t> file(static_cast<std::size_t>(total));
  file[0] = 'B';
  file[1] = 'M';
  PutU32(file, 2, static_cast<std::uint32_t>(total));
  // The pixels follow the header span directly, so any colour table must be part of it. A 40-byte
  // header gives offset 54.
  PutU32(file, 10, static_cast<std::uint32_t>(kFileHeader + header.size()));
  std::copy(header.begin(), header.end(), file.begin() + kFileHeader);
  std::copy(bits.begin(), bits.end(), file.begin() + kFileHeader + header.size());
  return DecodeWithQt(file.data(), file.size(), "bmp");
}

}  // namespace platform::image
