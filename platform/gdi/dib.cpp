/*
 * Copies a rectangle of raw 24- or 32-bit pixels onto a drawing context, stretched to the
 * destination size. The arguments are checked before the first pixel is read, so a refusal returns
 * 0 with nothing drawn. The accepted rectangle is converted into an upright QImage, which goes out
 * through DrawImage for a plain copy or through Paint with a raster composition mode for the AND
 * and OR mixes.
 */
#include "platform/gdi/dib.h"

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <optional>

#include "platform/gdi/dib_mixes.h"
#include "platform/gdi/region.h"

namespace platform::gdi {

namespace {

// The largest DIB taken: a caller's header cannot make us read or allocate beyond this.
constexpr std::int64_t kMaxDibPixels = std::int64_t{1} << 28;

}  // namespace

int StretchDIBits(DeviceContext& dc, int dest_x, int dest_y, int dest_width, int dest_height,
                  int src_x, int src_y, int src_width, int src_height, const void* bits,
                  std::size_t bits_length, const BitmapInfo& info, std::uint32_t usage,
                  std::uint32_t rop) {
  std::optional<QPainter::CompositionMode> mix;
  if (rop == kSrcAnd)
    mix = QPainter::RasterOp_SourceAndDestination;
  else if (rop == kSrcPaint)
    mix = QPainter::RasterOp_SourceOrDestination;
  else if (rop != kSrcCopy)
    return 0;
  if (bits == nullptr || usage != kDibRgbColors) return 0;
  if (dest_width <= 0 || dest_height <= 0) return 0;
  if (info.bit_count != 24 && info.bit_count != 32) return 0;
  const std::int64_t width = info.width;
  // Widened first, because a height of -2^31 cannot be negated in 32 bits.
  const std::int64_t height = std::llabs(static_cast<long long>(info.height));
  if (width <= 0 || height <= 0 || width * height > kMaxDibPixels) return 0;
  if (src_width <= 0 || src_height <= 0 || src_x < 0 || src_y < 0 ||
      src_x + std::int64_t{src_width} > width || src_y + std::int64_t{src_height} > height) {
    return 0;
  }
  const int bytes = info.bit_count / 8;
  // Row bytes rounded up to a multiple of four: 5 pixels of 24 bits take 15 bytes, and (15 + 3) /
  // 4 * 4 gives 16.
  const std::int64_t stride = (width * bytes + 3) / 4 * 4;
  // The whole DIB must fit, last row's padding included, even when the source rectangle covers
  // only part of it.
  if (static_cast<std::uint64_t>(stride * height) > bits_length) return 0;
  const bool top_down = info.height < 0;
  QImage image(src_width, src_height, QImage::Format_RGB32);
  if (image.isNull()) return 0;
  const auto* source = static_cast<const std::uint8_t*>(bits);
  for (int row = 0; row < src_height; ++row) {
    // Rows of the source rectangle from its top; a bottom-up DIB keeps its bottom row first.
    const std::int64_t dib_row = top_down ? src_y + row : src_y + src_height - 1 - row;
    // With src_y 0 and src_height 3, a bottom-up DIB gives image row 0 from DIB row 2.
    const std::uint8_t* in = source + dib_row * stride + std::int64_t{src_x} * bytes;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
    for (int x = 0; x < src_width; ++x, in += bytes) out[x] = qRgb(in[2], in[1], in[0]);
  }
  const TRect dest{dest_x, dest_y, dest_x + dest_width, dest_y + dest_height};
  if (!mix) {
    dc.DrawImage(dest, image, image.rect());
  } else {
    dc.Paint(
        [&](QPainter& painter) {
          painter.setCompositionMode(*mix);
          painter.drawImage(QRect(dest.Left, dest.Top, dest_width, dest_height), image,
                            image.rect());
        },
        false);
  }
  return src_height;
}

}  // namespace platform::gdi
