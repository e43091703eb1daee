#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>

namespace platform::image {

// Decodes a Windows bitmap or icon held in memory through Qt's readers (`format` "bmp" or "ico").
// The header's size is checked against the caps before any pixels are read; a truncated or
// malformed picture gives a null image.
QImage DecodeWithQt(const std::uint8_t* data, std::size_t size, const char* format);

}  // namespace platform::image
