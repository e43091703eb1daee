#pragma once

#include <cstdint>

#include "formats/raster/jpeg/jpeg_ink.h"

// Turns one row of the internal pixel buffer into output pixels: blue, green, red per pixel, or
// one byte (the blue value; the luminance of grey images) per pixel when `oneByte` is set, which
// only the two-byte formats honour. Four-byte pixels (four-component frames subsampled down) are
// first combined into red, green and blue, then handed out as three-byte pixels are.
struct JpegRowRequest {
  const uint8_t* row;           // start of the buffered row
  int32_t bytesPerPixel;        // 2, 3 or 4
  int32_t componentsJpeg;       // 0 convert YCbCr; 2 copy reversed; other: copy as stored
  JpegInk ink = JpegInk::None;  // what four-byte pixels hold
  bool oneByte;
  int32_t scale;  // source column of output pixel i is (first + i) × scale
  int32_t first;
  int32_t count;
  // Chroma still subsampled in the stored row interpolated as libjpeg does by default
  // (jpeg_fancy_upsampling.h) instead of repeated.
  bool fancy = false;
  const uint8_t* chromaNeighbour = nullptr;
  bool chromaAcross = false;  // of four-byte pixels: subsampled across too
  bool neighbourBelow = false;
  int32_t chromaWidth = 0;
};

// Writes `count` pixels to `out` and returns the bytes written.
int32_t JpegConvertRow(const JpegRowRequest& request, uint8_t* out);
