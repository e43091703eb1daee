#pragma once

#include "formats/raster/jpeg/jpeg_idct.h"

namespace jpeg_idct_reduced {
// The transform of a picture decoded at 1/`step` of its size (`step` 2, 4 or 8): each of the
// (8 / step)² samples it yields stands for a square of step × step samples of the full block,
// and is written at that square's first row and column: the rounded mean of the block's full
// inverse transform over the square (at step 8 the DC term alone gives it, with no transform).
T_fnIdct ForStep(int32_t step);
}  // namespace jpeg_idct_reduced
