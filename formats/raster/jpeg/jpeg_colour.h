#pragma once

#include <algorithm>
#include <cstdint>

// YCbCr to RGB in integer arithmetic (weights scaled by 1024, quotients truncated toward zero).
struct JpegRgb {
  int32_t r, g, b;  // not yet limited to 0-255
};

inline JpegRgb JpegYCbCrToRgb(int32_t y, int32_t cb, int32_t cr) {
  const int32_t y1024 = 1024 * y;
  const int32_t cbd = cb - 128, crd = cr - 128;
  return {(y1024 + 1436 * crd) / 1024, (y1024 - 352 * cbd - 731 * crd) / 1024,
          (y1024 + 1815 * cbd) / 1024};
}

inline uint8_t JpegClampByte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
