#pragma once

#include "formats/raster/jpeg/jpeg_idct.h"

namespace jpeg_idct_reduced {
// The transform of a picture decoded at 1/`step` of its size (`step` 2, 4 or 8): each of the
// (8 / step)² samples it yields stands for a square of step × step samples of the full block,
// and is written at that square's first row and column: the mean of the block's inverse transform
// over the square, worked out from the coefficients by a transform of 8 / step points along each
// side (at step 8 the DC term alone gives it).
T_fnIdct ForStep(int32_t step);
// The same transforms without SIMD: the yardstick the fast ones must match.
T_fnIdct ScalarForStep(int32_t step);
// The twin of a reduced transform that takes blocks dequantised by their decoder; null when it
// has none.
T_fnIdctDequantized DequantizedTwin(T_fnIdct transform);
}  // namespace jpeg_idct_reduced
