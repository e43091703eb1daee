#pragma once

#include <cstdint>

#include "formats/raster/jpeg/jpeg_fancy_upsampling.h"

// Full-size pairs (Y, Cb, Y, Cr) of a layout subsampled across, their chroma interpolated as
// JpegUpsampleChroma interpolates it and converted to blue-green-red as the per-pixel conversion
// converts it, in one pass: `pairs` pairs (a multiple of 8) from pair `first` on, each with a
// neighbour pair on both sides within the row's chroma width; returns the byte after the last
// one written to `out`.
using T_fnConvertFancyPairs = uint8_t* (*)(const JpegChromaRows& rows, int32_t first, int32_t pairs,
                                           uint8_t* out);

namespace jpeg_fancy_converter_avx2 {
// The converter for rows with a chroma neighbour row (4:2:0) or without (4:2:2); null where the
// processor has no AVX2.
T_fnConvertFancyPairs ForRowsIfAvailable(bool withNeighbour);
}  // namespace jpeg_fancy_converter_avx2
