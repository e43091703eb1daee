#pragma once

#include <cstdint>

// The internal layouts a frame's sampling selects (the `imageFormat` codes are 0 grey,
// 1 luminance 2×2, 2 luminance 2×1 or 1×2, 3 colour 1×1). Chroma of full horizontal resolution
// (1×1 and 1×2) needs a Cb and a Cr for every pixel, so those two layouts store three bytes a
// pixel; the others share one Cb and one Cr across a pixel pair.
enum class JpegLayout { Grey, Colour1x1, Colour1x2, Colour2x1, Colour2x2 };

struct JpegLayoutInfo {
  int32_t imageFormat;
  int32_t mcuWidth;       // pixels
  int32_t mcuHeight;      // pixels
  int32_t bytesPerPixel;  // of the internal pixel buffer
};

JpegLayoutInfo JpegLayoutOf(JpegLayout layout);
