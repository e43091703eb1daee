/*
 * Decodes arbitrary bytes as a JPEG, trapping on a non-null image without area.
 */
#include <cstddef>
#include <cstdint>

#include "platform/image/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QImage image = platform::image::DecodeJpeg(data, size);
  // A null QImage measures 0 by 0, so it is exempted first.
  if (!image.isNull() && (image.width() <= 0 || image.height() <= 0)) __builtin_trap();
  return 0;
}
