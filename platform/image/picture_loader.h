#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/graphic.h"

namespace platform::image {

// Picture formats, picked by a file's extension (without regard to case).
enum class PictureFormat { Unknown, Bmp, Icon, Png, Jpeg, Metafile };

PictureFormat PictureFormatOfPath(const std::string& path);

// Loads a picture file: PNG, JPEG, BMP, ICO, and EMF or WMF metafiles as recordings. Unknown,
// unreadable, oversized, truncated or malformed files give nullptr.
std::unique_ptr<gdi::Graphic> LoadPicture(const std::string& path);
std::unique_ptr<gdi::Graphic> DecodePicture(PictureFormat format, const std::uint8_t* data,
                                            std::size_t size);

}  // namespace platform::image
