#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/device_context.h"

namespace platform::gdi {

// Header of device-independent pixels: rows of blue, green, red[, unused] bytes, each row padded
// to four bytes, bottom-up unless `height` is negative.
struct BitmapInfo {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bit_count = 24;
  // Bytes of pixels that come with the header.
  std::uint32_t size_image = 0;
};

inline constexpr std::uint32_t kDibRgbColors = 0;
inline constexpr std::uint32_t kSrcCopy = 0x00CC0020;

// The source rectangle (x, y, width, height; y counted from the first row in memory order for a
// top-down DIB, from the bottom row for a bottom-up one) stretched onto the destination
// rectangle, which must have a positive size. Answers the number of scan lines copied, or 0 when
// nothing was drawn: only 24- and 32-bit pixels with plain colours, copied unchanged (kSrcCopy)
// or ANDed or ORed in (kSrcAnd, kSrcPaint of dib_mixes.h), are understood, and a header whose
// rows do not fit in the `bits_length` bytes at `bits` is refused.
int StretchDIBits(DeviceContext& dc, int dest_x, int dest_y, int dest_width, int dest_height,
                  int src_x, int src_y, int src_width, int src_height, const void* bits,
                  std::size_t bits_length, const BitmapInfo& info, std::uint32_t usage,
                  std::uint32_t rop);

}  // namespace platform::gdi
