#pragma once

#include <cstdint>

namespace platform::image {

// Pictures come from files the user picks or symbols a style names: their headers are never
// trusted. A picture is refused before any pixel memory is taken when a side or the pixel count
// passes these caps, and a file larger than the byte cap is not read at all.
inline constexpr int kMaxPictureSide = 32768;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{64} * 1024 * 1024;
inline constexpr std::int64_t kMaxPictureFileBytes = std::int64_t{256} * 1024 * 1024;

// True when a picture of this size may be decoded.
constexpr bool PictureSizeAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

}  // namespace platform::image
