#pragma once

#include <cstdint>

// Converts `count` pixels that each hold their own Y, Cb and Cr to blue-green-red pixels at
// `out`, with the arithmetic of the per-pixel conversion; returns the byte after the last one
// written. Sixteen pixels go at a time: the last `count` % 16 are left to the caller.
using T_fnConvertPixels = uint8_t* (*)(const uint8_t* pixels, int32_t count, uint8_t* out);

namespace jpeg_triple_converter_avx2 {
// Pixels of three bytes (Y, Cb, Cr), as three-byte layouts store them; null where the processor
// has no AVX2.
T_fnConvertPixels TriplesIfAvailable();
// Pixels of four bytes (Y, Cb, an unused byte, Cr), as two-byte layouts store a reduced picture;
// null where the processor has no AVX2.
T_fnConvertPixels QuadsIfAvailable();
}  // namespace jpeg_triple_converter_avx2
