#pragma once

#include <cstdint>

// Converts `pairs` pixel pairs of the two-byte internal format (Y, Cb, Y, Cr) at full scale to
// blue-green-red pixels at `out`; returns the byte after the last one written.
uint8_t* JpegConvertPairs(const uint8_t* pairs, int32_t count, uint8_t* out);
