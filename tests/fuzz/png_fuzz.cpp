#include <cstddef>
#include <cstdint>

#include "platform/image/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QImage image = platform::image::DecodePng(data, size);
  if (!image.isNull() && (image.width() <= 0 || image.height() <= 0)) __builtin_trap();
  return 0;
}
