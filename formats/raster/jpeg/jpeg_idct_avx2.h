#pragma once

#include "formats/raster/jpeg/jpeg_idct.h"

namespace jpeg_idct_avx2 {
// The full-scale transform on eight lanes of 32 bits, the same arithmetic as the reference; null
// where the processor has no AVX2.
T_fnIdct TransformIfAvailable();
// The same transform of a block already dequantised in transposed order; null without AVX2.
T_fnIdctDequantized DequantizedTransformIfAvailable();
}  // namespace jpeg_idct_avx2
