#pragma once

#include "formats/raster/jpeg/jpeg_mcu_writer.h"

namespace jpeg_triple_writer_avx2 {
// The full-scale writer of the 4:4:4 layout (each pixel its Y, Cb and Cr) with byte shuffles; null
// where the processor has no AVX2.
T_fnWrite FullScaleIfAvailable();
}  // namespace jpeg_triple_writer_avx2
