#include "formats/raster/jpeg/jpeg_idct_reduced.h"

#include <algorithm>

#include "formats/raster/jpeg/jpeg_idct_block.h"

namespace {

// The block's mean, rounded: the DC term over 8, lifted to unsigned samples.
void Mean(const int32_t* coefficients, int32_t, const uint16_t* quantization, uint8_t* samples) {
  const int32_t dc = jpeg_idct_block::Dequantize(coefficients[0], quantization[0]);
  samples[0] = static_cast<uint8_t>(std::clamp(((dc + 4) >> 3) + 128, 0, 255));
}

// The full transform (the fastest this machine runs), then each square's rounded mean at its
// first sample.
template <int32_t kStep>
void MeanOfFull(const int32_t* coefficients, int32_t last, const uint16_t* quantization,
                uint8_t* samples) {
  static const T_fnIdct full = jpeg_idct::ForStep(1);
  full(coefficients, last, quantization, samples);
  constexpr int32_t count = kStep * kStep;
  for (int32_t r = 0; r < 8; r += kStep) {
    for (int32_t c = 0; c < 8; c += kStep) {
      int32_t sum = 0;
      for (int32_t y = r; y < r + kStep; ++y)
        for (int32_t x = c; x < c + kStep; ++x) sum += samples[8 * y + x];
      samples[8 * r + c] = static_cast<uint8_t>((sum + count / 2) / count);
    }
  }
}

}  // namespace

namespace jpeg_idct_reduced {
T_fnIdct ForStep(int32_t step) {
  switch (step) {
    case 2:
      return MeanOfFull<2>;
    case 4:
      return MeanOfFull<4>;
    default:
      return Mean;
  }
}
}  // namespace jpeg_idct_reduced
