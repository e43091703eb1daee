#pragma once

#include "formats/raster/jpeg/jpeg_mcu_writer.h"

namespace jpeg_triple_writer_avx2 {
// The full-scale writer of a three-byte layout (4:4:4 or 4:4:0: each pixel its Y, Cb and Cr) with
// byte shuffles; null for the other layouts and where the processor has no AVX2.
T_fnWrite FullScaleIfAvailable(JpegLayout layout);
}  // namespace jpeg_triple_writer_avx2
