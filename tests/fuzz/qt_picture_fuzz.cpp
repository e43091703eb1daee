// Bitmaps and icons through Qt's readers; the first byte picks the format.
#include <cstddef>
#include <cstdint>

#include "platform/image/qt_picture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const char* format = (data[0] & 1) ? "ico" : "bmp";
  platform::image::DecodeWithQt(data + 1, size - 1, format);
  return 0;
}
