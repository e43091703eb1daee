#pragma once

#include <cstdint>

#include "formats/raster/jpeg/jpeg_ink.h"
#include "formats/raster/jpeg/jpeg_layout.h"

// Stores the samples of one MCU (its blocks in frame order, 64 row-order samples each) in the
// internal pixel buffer at `out`, whose rows are `bytesPerLine` apart.
//
// Three-byte pixels (4:4:4 and 4:4:0) hold Y, Cb, Cr. Two-byte pixels come in pairs: Y of the
// first pixel, Cb of the pair, Y of the second, Cr of the pair. Subsampled chroma is replicated,
// never interpolated.
//
// A picture reduced by a step of 2, 4 or 8 is stored at its reduced size: only the pixels whose
// column and row are multiples of the step, packed, so a reduced picture touches a fraction of the
// buffer. A kept pixel of a two-byte layout then takes a pair's four bytes on its own (Y, Cb, an
// unused byte, Cr), which is a full-scale pair read at every second column.
//
// At a reduced step a chroma sample stands for the same pixels as at full scale, reduced as they
// are: one kept pixel in 4:2:0 (chroma reduced by half the step), two kept pixels side by side in
// 4:2:2 and two kept rows in 4:4:0 (chroma reduced by the step itself).
using T_fnWrite = void (*)(const uint8_t* samples, uint8_t* out, int64_t bytesPerLine);

// Four-component frames (ink amounts or YCCK, jpeg_ink.h): the writers of 4:4:4 turn the four
// samples into red, green and blue (stored in that order); those of the subsampled layouts store
// the four samples of each pixel as they are (the first, then the three sampled down, shared by
// the pixels they cover), four bytes a pixel at every step, for the rows to interpolate and
// combine.
namespace jpeg_mcu_writer {
// The writer for `layout` at `step` (1, 2, 4 or 8).
T_fnWrite For(JpegLayout layout, int32_t step, JpegInk ink = JpegInk::None);
// True when the rows of `layout` hand out the red, green and blue of four-component frames.
bool WritesInk(JpegLayout layout);
// Bytes a stored pixel of a frame of `components` takes in `layout` at `step`.
int32_t StoredPixelBytes(JpegLayout layout, int32_t step, int32_t components);
// The transform step of a layout's chroma at a scale: half the scale's step for 4:2:0, whose
// chroma covers 2 × 2 pixels, the scale's own step for the others.
int32_t IdctStep(JpegLayout layout, int32_t scale);
}  // namespace jpeg_mcu_writer
