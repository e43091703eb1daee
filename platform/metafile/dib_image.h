#pragma once

#include <QImage>
#include <cstdint>
#include <optional>
#include <span>

namespace platform::image {

// Device-independent pixels as metafiles and clipboards carry them: a bitmap information header
// (with its masks and colour table) and the pixel rows apart. Decoded by the bitmap reader with
// its size caps; a header or rows that do not make a picture give a null image.
QImage DecodeDib(std::span<const std::uint8_t> header, std::span<const std::uint8_t> bits);

// Whether `header` (with its masks and colour table) and `bits` make the picture the header
// declares: a header of a size the format has, a bit count and compression that go together, a
// positive width, a colour table within the header, and rows (or run-length codes, or an
// embedded PNG or JPEG) that fill the bitmap. A DIB that does not is damaged and is not decoded,
// so that its cost follows the bytes it holds, never the size it declares.
bool DibSound(std::span<const std::uint8_t> header, std::span<const std::uint8_t> bits);

// Whether the DIB holds a PNG or JPEG picture, which decodes to four bytes a pixel where the
// bitmap reader's own bitmaps of few colours keep one.
bool DibEmbedsPicture(std::span<const std::uint8_t> header);

// The width and height (rows, whichever way they run) that a DIB header declares; none when the
// header is too short to declare them.
std::optional<QSize> DibSize(std::span<const std::uint8_t> header);

}  // namespace platform::image
