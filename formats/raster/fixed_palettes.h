#pragma once

#include <cstdint>
#include <span>

#include "foundation/pixel_buffer.h"
#include "foundation/pixel_format.h"

// The fixed palettes of paletted output, so that every picture written at a depth gets the same
// colours: 8 bits a 6 x 6 x 6 colour cube (indices 0 .. 215, red the slowest) followed by 40
// greys from black to white; 4 bits the 16 VGA colours. 1-bit output is black below mid-grey
// and white from it (1 is white).
std::span<const TGIS_PixelBGR> FixedPalette(TPixelFormat _format);

// Bytes of a row of `_pixels` pixels: 1 bit (8 pixels a byte, the first in the high bit), 4 bits
// (the first pixel in the high nibble), 8 bits or 24 bits.
int64_t PixelRowBytes(TPixelFormat _format, int64_t _pixels);

// One row of blue, green, red pixels into the format: 24-bit rows are copied, the others get
// the nearest colour of their fixed palette. `_out` holds PixelRowBytes bytes.
void ConvertPixelRow(const uint8_t* _bgr, int32_t _pixels, TPixelFormat _format, uint8_t* _out);
