#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>

namespace platform::image {

// Decodes a baseline or progressive JPEG held in memory into a 32-bit RGB image. Grey and CMYK
// pictures are turned into RGB. Data that libjpeg has to patch up (a truncated file, a corrupt
// segment) and pictures beyond the size caps give a null image rather than a half-grey picture.
QImage DecodeJpeg(const std::uint8_t* data, std::size_t size);

}  // namespace platform::image
