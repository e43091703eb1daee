#pragma once

#include "formats/raster/jpeg/jpeg_pair_converter.h"

namespace jpeg_pair_converter_avx2 {
// The pair converter with AVX2, 32 pixels a step; null where the processor has no AVX2.
T_fnConvertPairs ConverterIfAvailable();
}  // namespace jpeg_pair_converter_avx2
