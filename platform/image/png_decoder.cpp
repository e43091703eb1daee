#include "platform/image/png_decoder.h"

#include <png.h>

#include <cstring>

#include "platform/image/picture_limits.h"
#include "platform/image/png_chunk_bounds.h"

namespace platform::image {

QImage DecodePng(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size == 0 || !PngChunksInsideFile(data, size)) return {};
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  // The simplified reader keeps libpng's error jumps inside the library and answers 0 instead.
  if (!png_image_begin_read_from_memory(&png, data, size)) return {};
  if (!PictureSizeAllowed(png.width, png.height)) {
    png_image_free(&png);
    return {};
  }
  // Blue, green, red, alpha in memory is QImage's ARGB32 on the little-endian hosts we build for.
  png.format = PNG_FORMAT_BGRA;
  QImage result(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
  if (result.isNull()) {
    png_image_free(&png);
    return {};
  }
  if (!png_image_finish_read(&png, nullptr, result.bits(),
                             static_cast<png_int_32>(result.bytesPerLine()), nullptr)) {
    png_image_free(&png);
    return {};
  }
  return result;
}

}  // namespace platform::image
