#pragma once

#include <cstdint>

// Dequantisation and the integer inverse DCT of one 8 × 8 block.
//
// `coefficients` and `quantization` are in zig-zag order; `samples` receives the block's samples
// (0-255) in row order. `step` (1, 2, 4 or 8) asks only for the samples whose row and column are
// multiples of it; those equal the full transform's exactly, the others are left as they were.
using T_fnIdct = void (*)(const int32_t* coefficients, const uint16_t* quantization,
                          uint8_t* samples);

namespace jpeg_idct {
// The transform that yields the samples at multiples of `step`.
T_fnIdct ForStep(int32_t step);
// The same transform column by column, without SIMD: the yardstick the fast one must match.
T_fnIdct ReferenceForStep(int32_t step);
}  // namespace jpeg_idct
