#pragma once

#include <algorithm>
#include <cstdint>

// YCbCr to RGB in integer arithmetic, each chroma term rounded half up: the bytes of the
// reference decoder's tables (weights scaled by 2^16) for every Y, Cb and Cr. The weights are the
// smallest that give those bytes and fit in 16 bits, so the SIMD loops multiply word pairs; green
// needs one bit more than red and blue.
namespace jpeg_colour {
inline constexpr int32_t kRedFromCr = 22971;  // 1.402 × 2^14
inline constexpr int32_t kRedBlueShift = 14;
inline constexpr int32_t kBlueFromCb = 29033;    // 1.772 × 2^14
inline constexpr int32_t kGreenFromCb = -11277;  // -0.34414 × 2^15
inline constexpr int32_t kGreenFromCr = -23401;  // -0.71414 × 2^15
inline constexpr int32_t kGreenShift = 15;

// The chroma terms from Cb - 128 and Cr - 128.
inline int32_t RedTerm(int32_t crd) {
  return (kRedFromCr * crd + (1 << (kRedBlueShift - 1))) >> kRedBlueShift;
}
inline int32_t GreenTerm(int32_t cbd, int32_t crd) {
  return (kGreenFromCb * cbd + kGreenFromCr * crd + (1 << (kGreenShift - 1))) >> kGreenShift;
}
inline int32_t BlueTerm(int32_t cbd) {
  return (kBlueFromCb * cbd + (1 << (kRedBlueShift - 1))) >> kRedBlueShift;
}
}  // namespace jpeg_colour

struct JpegRgb {
  int32_t r, g, b;  // not yet limited to 0-255
};

inline JpegRgb JpegYCbCrToRgb(int32_t y, int32_t cb, int32_t cr) {
  const int32_t cbd = cb - 128, crd = cr - 128;
  return {y + jpeg_colour::RedTerm(crd), y + jpeg_colour::GreenTerm(cbd, crd),
          y + jpeg_colour::BlueTerm(cbd)};
}

inline uint8_t JpegClampByte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
