#pragma once

#include <cstdint>

#include "formats/raster/ink_light.h"
#include "formats/raster/jpeg/jpeg_colour.h"

// What the four samples of a four-component frame are: ink amounts (cyan, magenta, yellow and
// black) or the first three as YCbCr of the cyan, magenta and yellow. Standalone files store
// the inks inverted, as Adobe writes them (Cmyk, Ycck); the strips of a TIFF page store them as
// they are (PlainCmyk, PlainYcck).
enum class JpegInk { None, Cmyk, Ycck, PlainCmyk, PlainYcck };

// Red, green and blue of one pixel of a four-component frame, written in that order at `at`.
// Inverted inks: each ink's value scaled by black, rounded as (value × black) / 255; plain inks:
// the light each leaves under black (InkToLight).
template <JpegInk kInk>
inline void JpegPutInk(int32_t a, int32_t b, int32_t c, int32_t black, uint8_t* at) {
  int32_t cyan = a, magenta = b, yellow = c;
  if constexpr (kInk == JpegInk::Ycck || kInk == JpegInk::PlainYcck) {
    const JpegRgb v = JpegYCbCrToRgb(a, b, c);
    cyan = 255 - JpegClampByte(v.r);
    magenta = 255 - JpegClampByte(v.g);
    yellow = 255 - JpegClampByte(v.b);
  }
  if constexpr (kInk == JpegInk::PlainCmyk || kInk == JpegInk::PlainYcck) {
    at[0] = InkToLight(cyan, black);
    at[1] = InkToLight(magenta, black);
    at[2] = InkToLight(yellow, black);
  } else {
    at[0] = static_cast<uint8_t>((2 * cyan * black + 255) / 510);
    at[1] = static_cast<uint8_t>((2 * magenta * black + 255) / 510);
    at[2] = static_cast<uint8_t>((2 * yellow * black + 255) / 510);
  }
}
