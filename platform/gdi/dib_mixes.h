#pragma once

#include <cstdint>

namespace platform::gdi {

// Raster operations of StretchDIBits beyond the plain copy: the destination ANDed with the
// source, and ORed with it. Together they lay a picture with transparent pixels over what is
// there: a mask (white where transparent) ANDed in, then the picture, black where transparent,
// ORed in. They take effect on a bitmap or page that keeps pixels.
inline constexpr std::uint32_t kSrcAnd = 0x008800C6;
inline constexpr std::uint32_t kSrcPaint = 0x00EE0086;

}  // namespace platform::gdi
