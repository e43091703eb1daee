#pragma once

#include <cstdint>
#include <vector>

// Converts `count` pixel pairs of the two-byte internal format (Y, Cb, Y, Cr) at full scale to
// blue-green-red pixels at `out`; returns the byte after the last one written.
using T_fnConvertPairs = uint8_t* (*)(const uint8_t* pairs, int32_t count, uint8_t* out);

// The fastest converter this machine runs.
uint8_t* JpegConvertPairs(const uint8_t* pairs, int32_t count, uint8_t* out);
// The converter without AVX2: SSE2 where the build targets it, else one pair at a time.
uint8_t* JpegConvertPairsPortably(const uint8_t* pairs, int32_t count, uint8_t* out);
// Every converter this machine can run, so each can be held to the per-pixel conversion.
std::vector<T_fnConvertPairs> JpegPairConverters();
