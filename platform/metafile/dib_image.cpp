#include "platform/metafile/dib_image.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/image/picture_limits.h"
#include "platform/image/qt_picture_decoder.h"
#include "platform/metafile/metafile_bytes.h"

namespace platform::image {

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::int32_t GetI32(const std::vector<std::uint8_t>& in, std::size_t at) {
  return static_cast<std::int32_t>(in[at] | in[at + 1] << 8 | in[at + 2] << 16 |
                                   static_cast<std::uint32_t>(in[at + 3]) << 24);
}

// The bitmap reader takes rows bottom-up only; a top-down DIB of plain rows (a negative height,
// no compression or bit fields) gets its rows turned round and its height made positive.
void TopDownToBottomUp(std::vector<std::uint8_t>& file, std::size_t header_at,
                       std::size_t header_size) {
  if (header_size < 40) return;
  const std::int64_t width = GetI32(file, header_at + 4);
  const std::int64_t height = GetI32(file, header_at + 8);
  const int bit_count = file[header_at + 14] | file[header_at + 15] << 8;
  const std::int32_t compression = GetI32(file, header_at + 16);
  if (height >= 0 || height == INT32_MIN || width <= 0 || (compression != 0 && compression != 3))
    return;
  const std::int64_t rows = -height;
  const std::int64_t stride = (width * bit_count + 31) / 32 * 4;
  const std::size_t bits_at = header_at + header_size;
  if (stride <= 0 || rows > static_cast<std::int64_t>(file.size()) / stride ||
      static_cast<std::uint64_t>(stride * rows) > file.size() - bits_at)
    return;
  for (std::int64_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(file.begin() + static_cast<std::ptrdiff_t>(bits_at + top * stride),
                     file.begin() + static_cast<std::ptrdiff_t>(bits_at + (top + 1) * stride),
                     file.begin() + static_cast<std::ptrdiff_t>(bits_at + bottom * stride));
  }
  PutU32(file, header_at + 8, static_cast<std::uint32_t>(rows));
}

}  // namespace

std::optional<QSize> DibSize(std::span<const std::uint8_t> header) {
  const RecordBytes h(header);
  if (header.size() < 12) return std::nullopt;
  // The oldest header gives 16-bit sides; the others 32-bit ones, a negative height top-down.
  if (h.U32(0) == 12) return QSize(h.U16(4), h.U16(6));
  if (header.size() < 16) return std::nullopt;
  const std::int64_t height = h.I32(8);
  return QSize(h.I32(4), static_cast<int>(std::min<std::int64_t>(std::abs(height), INT32_MAX)));
}

QImage DecodeDib(std::span<const std::uint8_t> header, std::span<const std::uint8_t> bits) {
  constexpr std::size_t kFileHeader = 14;
  if (header.size() < 12 || bits.empty()) return {};
  const std::uint64_t total = kFileHeader + std::uint64_t{header.size()} + bits.size();
  if (total > static_cast<std::uint64_t>(kMaxPictureFileBytes)) return {};
  // The bitmap file header the reader expects in front: its signature, size and pixel offset.
  std::vector<std::uint8_t> file(static_cast<std::size_t>(total));
  file[0] = 'B';
  file[1] = 'M';
  PutU32(file, 2, static_cast<std::uint32_t>(total));
  PutU32(file, 10, static_cast<std::uint32_t>(kFileHeader + header.size()));
  std::copy(header.begin(), header.end(), file.begin() + kFileHeader);
  std::copy(bits.begin(), bits.end(), file.begin() + kFileHeader + header.size());
  TopDownToBottomUp(file, kFileHeader, header.size());
  return DecodeWithQt(file.data(), file.size(), "bmp");
}

}  // namespace platform::image
