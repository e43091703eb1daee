#pragma once

#include "formats/raster/jpeg/jpeg_idct.h"

namespace jpeg_idct_reduced_avx2 {
// The transforms to half and quarter size on eight lanes of 32 bits, the same arithmetic as the
// scalar ones (jpeg_idct_reduced.h); null where the processor has no AVX2.
T_fnIdct HalfIfAvailable();
T_fnIdct QuarterIfAvailable();
// The twin of one of them that takes blocks dequantised by their decoder; null for any other.
T_fnIdctDequantized DequantizedTwin(T_fnIdct transform);
}  // namespace jpeg_idct_reduced_avx2
