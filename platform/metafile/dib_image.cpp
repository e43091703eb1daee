#include "platform/metafile/dib_image.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/image/jpeg_decoder.h"
#include "platform/image/picture_limits.h"
#include "platform/image/png_decoder.h"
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

// Compressions of the bitmap information header.
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4, kPng = 5,
                        kAlphaBitFields = 6;

// Whether run-length codes fill a bitmap of `rows` rows: no code moves past the last row, and the
// codes end the bitmap, or code every row, before the bytes end. `pixels_per_byte` is 1 for
// 8-bit codes, 2 for 4-bit ones.
bool RunLengthSound(std::span<const std::uint8_t> codes, std::int64_t rows, int pixels_per_byte) {
  std::int64_t row = 0;
  std::size_t at = 0;
  while (codes.size() - at >= 2) {
    const std::uint8_t count = codes[at], value = codes[at + 1];
    at += 2;
    if (count > 0) continue;  // a run of `count` pixels
    if (value == 0) {         // end of a row
      if (++row > rows) return false;
    } else if (value == 1) {  // end of the bitmap
      return true;
    } else if (value == 2) {  // a move right and down
      if (codes.size() - at < 2) return false;
      row += codes[at + 1];
      at += 2;
      if (row >= rows) return false;
    } else {  // `value` pixels given one by one, padded to a 16-bit boundary
      const std::size_t bytes = (value + pixels_per_byte - 1) / pixels_per_byte;
      if (codes.size() - at < bytes) return false;
      at = std::min(codes.size(), at + ((bytes + 1) & ~std::size_t{1}));
    }
  }
  return row >= rows - 1;
}

bool HasSignature(std::span<const std::uint8_t> bits, std::span<const std::uint8_t> signature) {
  return bits.size() >= signature.size() &&
         std::equal(signature.begin(), signature.end(), bits.begin());
}

}  // namespace

bool DibSound(std::span<const std::uint8_t> header, std::span<const std::uint8_t> bits) {
  const RecordBytes h(header);
  if (header.size() < 12) return false;
  const std::uint32_t size = h.U32(0);
  std::int64_t width = 0, height = 0;
  std::uint32_t bit_count = 0, compression = kRgb, colors = 0;
  std::uint64_t entry = 4;  // bytes of a colour table entry
  if (size == 12) {
    width = h.U16(4);
    height = h.U16(6);
    bit_count = h.U16(10);
    entry = 3;
  } else {
    static constexpr std::uint32_t kSizes[] = {40, 52, 56, 64, 108, 124};
    if (std::find(std::begin(kSizes), std::end(kSizes), size) == std::end(kSizes)) return false;
    width = h.I32(4);
    height = h.I32(8);
    bit_count = h.U16(14);
    compression = h.U32(16);
    colors = h.U32(32);
  }
  if (size > header.size() || width <= 0 || height == 0 || height == INT32_MIN) return false;
  const bool embedded = compression == kJpeg || compression == kPng;
  switch (bit_count) {
    case 0:
      if (!embedded) return false;
      break;
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return false;
  }
  std::uint64_t masks = 0;
  switch (compression) {
    case kRgb:
    case kJpeg:
    case kPng:
      break;
    case kRle8:
    case kRle4:
      // Run-length codes run bottom-up only.
      if (bit_count != (compression == kRle8 ? 8u : 4u) || height < 0) return false;
      break;
    case kBitFields:
    case kAlphaBitFields:
      if (bit_count != 16 && bit_count != 32) return false;
      if (size == 40) masks = compression == kBitFields ? 12 : 16;
      break;
    default:
      return false;
  }
  if (bit_count != 0 && bit_count <= 8) {
    if (colors > (1u << bit_count)) return false;
    if (colors == 0) colors = 1u << bit_count;
  }
  if (std::uint64_t{size} + masks + colors * entry > header.size()) return false;
  const std::int64_t rows = std::abs(height);
  if (embedded) {
    static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr std::uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};
    if (compression == kJpeg) return HasSignature(bits, kJpegSignature);
    // The picture's own header (its first chunk) gives the size the bitmap declares.
    const auto big_endian = [&](std::size_t at) {
      return static_cast<std::uint32_t>(bits[at]) << 24 | bits[at + 1] << 16 | bits[at + 2] << 8 |
             bits[at + 3];
    };
    return HasSignature(bits, kPngSignature) && bits.size() >= 24 &&
           big_endian(16) == static_cast<std::uint64_t>(width) &&
           big_endian(20) == static_cast<std::uint64_t>(rows);
  }
  if (compression == kRle8 || compression == kRle4)
    return RunLengthSound(bits, rows, compression == kRle8 ? 1 : 2);
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bit_count + 31) / 32 * 4;
  return static_cast<std::uint64_t>(rows) <= bits.size() / stride;
}

bool DibEmbedsPicture(std::span<const std::uint8_t> header) {
  const RecordBytes h(header);
  return header.size() >= 20 && h.U32(0) != 12 && (h.U32(16) == kJpeg || h.U32(16) == kPng);
}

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
  // A PNG or JPEG picture stands whole in the rows.
  if (header.size() >= 20 && RecordBytes(header).U32(0) != 12) {
    const std::uint32_t compression = RecordBytes(header).U32(16);
    if (compression == kPng) return DecodePng(bits.data(), bits.size());
    if (compression == kJpeg) return DecodeJpeg(bits.data(), bits.size());
  }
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
