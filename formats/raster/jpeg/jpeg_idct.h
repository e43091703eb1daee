#pragma once

#include <cstdint>
#include <vector>

// Dequantisation and the integer inverse DCT of one 8 × 8 block.
//
// `coefficients` (64 of them) and `quantization` are in zig-zag order; `last` is the zig-zag index
// of the last non-zero coefficient, or any larger index (63 when unknown). `samples`
// receives the block's samples (0-255) in row order. `step` (1, 2, 4 or 8) is the reduction of a
// picture decoded at 1/step of its size: only the samples whose row and column are multiples of
// it are written, each standing for the step × step square it starts (jpeg_idct_reduced.h); the
// others may be overwritten.
using T_fnIdct = void (*)(const int32_t* coefficients, int32_t last, const uint16_t* quantization,
                          uint8_t* samples);

// The transform of a block whose decoder already dequantised it: `block` holds the 64 dequantised
// values (each limited like the transform's own) in natural order (row × 8 + column); `last` is 0
// when only the DC term may be non-zero, or any larger zig-zag index.
using T_fnIdctDequantized = void (*)(const int32_t* block, int32_t last, uint8_t* samples);

namespace jpeg_idct {
// The full-scale transform of a block dequantised in natural order (row × 8 + column), which it
// overwrites, exact whatever the values: the fast transforms keep their first-pass values within
// 16 bits and hand a block whose values leave that range to this one.
void WideTransform(int32_t* block, uint8_t* samples);
// The fastest transform this machine runs for pictures decoded at 1/`step` of their size.
T_fnIdct ForStep(int32_t step);
// The same transform without SIMD (at full scale column by column): the yardstick the fast ones
// must match.
T_fnIdct ReferenceForStep(int32_t step);
// Every full-scale transform this machine can run, so each can be held to the yardstick.
std::vector<T_fnIdct> FullScaleTransforms();
// The twin of `transform` that takes blocks dequantised by their decoder; null when it has none.
T_fnIdctDequantized DequantizedTwin(T_fnIdct transform);
}  // namespace jpeg_idct
