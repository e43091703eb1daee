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
// The format of a picture held in memory, found from its first bytes.
PictureFormat PictureFormatOfBytes(const std::uint8_t* data, std::size_t size);

// Loads a picture file: PNG, JPEG, BMP, ICO, and EMF or WMF metafiles as recordings through the
// installed metafile codec (metafile_codec.h). Unknown, unreadable, oversized, truncated or
// malformed files give nullptr, and so do metafiles while no codec is installed.
std::unique_ptr<gdi::Graphic> LoadPicture(const std::string& path);
std::unique_ptr<gdi::Graphic> DecodePicture(PictureFormat format, const std::uint8_t* data,
                                            std::size_t size);

}  // namespace platform::image
