#pragma once

#include <cstdint>

// The reductions a JPEG picture can be decoded at (1, 2, 4 or 8), shared by every reader that
// decodes one for drawing.
namespace jpeg_decoding_scale {

// The reduction the decoder takes when asked for `_value`: 8 above 8, an odd value rounded down,
// and 1 for anything that is then not 2, 4 or 8.
inline int32_t Normalised(int32_t _value) {
  const int32_t v = _value > 8 ? 8 : _value / 2 * 2;
  return v == 2 || v == 4 || v == 8 ? v : 1;
}

// The reduction for a picture `_swidth` pixels wide drawn `_dwidth` pixels wide: the largest power
// of two, at most 8, whose reciprocal exceeds the ratio; 1 when the picture is not drawn smaller
// than half its size.
inline int32_t ForDisplay(double _dwidth, double _swidth) {
  int32_t scale = 1;
  if (_swidth != 0) {
    const double r = _dwidth / _swidth;
    if (r > 0 && r < 1)
      for (double c = 0.5; c > r && scale < 8; c /= 2) scale *= 2;
  }
  return scale;
}

}  // namespace jpeg_decoding_scale
