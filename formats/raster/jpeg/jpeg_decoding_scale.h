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

// The reduction for a page whose decoder is asked for the whole ratio of source width to drawn
// width: the largest power of two, at most 8, within that ratio, so a picture drawn at exactly a
// half, a quarter or an eighth of its size is decoded at that size. A ratio of 6 or 7, which the
// decoder would take as no reduction at all, is decoded at a quarter.
inline int32_t ForWholeRatio(double _dwidth, double _swidth) {
  int32_t scale = 1;
  if (_dwidth > 0 && _swidth > 0)
    while (scale < 8 && 2.0 * scale <= _swidth / _dwidth) scale *= 2;
  return scale;
}

}  // namespace jpeg_decoding_scale
