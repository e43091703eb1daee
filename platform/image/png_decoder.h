#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>

namespace platform::image {

// Decodes a PNG held in memory into a 32-bit ARGB image (not premultiplied). Truncated or
// malformed data, and pictures beyond the size caps, give a null image.
QImage DecodePng(const std::uint8_t* data, std::size_t size);

}  // namespace platform::image
