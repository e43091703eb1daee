#include "formats/raster/jpeg/jpeg_idct_reduced.h"

#include <algorithm>

#include "formats/raster/jpeg/jpeg_idct_block.h"
#include "formats/raster/jpeg/jpeg_idct_reduced_avx2.h"
#include "formats/raster/jpeg/jpeg_idct_reduced_weights.h"
#include "formats/raster/jpeg/jpeg_standard_tables.h"

namespace {

template <int32_t kStep>
inline const int32_t* WeightsOf(int32_t output) {
  if constexpr (kStep == 2) {
    return jpeg_idct_reduced_weights::kHalf[output];
  } else {
    return jpeg_idct_reduced_weights::kQuarter[output];
  }
}

// The reduced transform of the eight values `x[0]`, `x[stride]`, ...: 8 / kStep outputs, times
// 2^(13 + extra bits), with `bias` added.
template <int32_t kStep>
inline void Reduce(const int32_t* x, int32_t stride, int32_t bias, int32_t* out) {
  constexpr int32_t n = 8 / kStep;
  for (int32_t i = 0; i < n / 2; ++i) {
    const int32_t* w = WeightsOf<kStep>(i);
    int32_t even = bias, odd = 0;
    for (int32_t k = 0; k < 8; k += 2) even += w[k] * x[k * stride];
    for (int32_t k = 1; k < 8; k += 2) odd += w[k] * x[k * stride];
    out[i] = even + odd;
    out[n - 1 - i] = even - odd;
  }
}

// The block's mean, rounded: the DC term over 8, lifted to unsigned samples and limited as
// libjpeg's one-sample transform limits it. That transform has no SIMD form: it looks the sample
// up by its low ten bits in a table that limits values to 0-255 up to 384 past either end and
// wraps beyond (a mean of 640 reads as 0 there, not 255).
uint8_t MeanSample(int32_t dequantizedDc) {
  const int32_t v = ((dequantizedDc + 4) >> 3) + 128;
  const int32_t low = v & 1023;
  return static_cast<uint8_t>(low < 256 ? low : low < 640 ? 255 : 0);
}

void Mean(const int32_t* coefficients, int32_t, const uint16_t* quantization, uint8_t* samples) {
  samples[0] = MeanSample(jpeg_idct_block::Dequantize(coefficients[0], quantization[0]));
}

void MeanDequantized(const int32_t* block, int32_t, uint8_t* samples) {
  samples[0] = MeanSample(block[0]);
}

// The reduced transform down the block's columns, then along the rows of what it gave; each
// sample is written at the first row and column of the square it stands for.
template <int32_t kStep>
void MeanOfSquares(const int32_t* coefficients, int32_t last, const uint16_t* quantization,
                   uint8_t* samples) {
  constexpr int32_t n = 8 / kStep;
  last = jpeg_idct_block::LastNonZero(coefficients, last);
  if (last == 0) {
    const uint8_t flat =
        jpeg_idct_block::FlatSample(jpeg_idct_block::Dequantize(coefficients[0], quantization[0]));
    for (int32_t r = 0; r < 8; r += kStep)
      for (int32_t c = 0; c < 8; c += kStep) samples[8 * r + c] = flat;
    return;
  }
  int32_t block[64] = {};
  for (int32_t k = 0; k <= last; ++k)
    if (coefficients[k] != 0)
      block[jpeg_tables::kZigZagToNatural[k]] =
          jpeg_idct_block::Dequantize(coefficients[k], quantization[k]);

  // Down the columns first, as libjpeg's decoder goes (the other order rounds differently):
  // `rows` receives the n rows of the columns' outputs.
  using namespace jpeg_idct_reduced_weights;
  int32_t rows[n * 8];
  for (int32_t col = 0; col < 8; ++col) {
    int32_t out[n];
    Reduce<kStep>(block + col, 8, kPassOneRounding<kStep>, out);
    for (int32_t i = 0; i < n; ++i)
      rows[8 * i + col] = jpeg_idct_block::PassOneValue<kExtraBits<kStep>>(out[i]);
  }
  for (int32_t row = 0; row < n; ++row) {
    int32_t out[n];
    Reduce<kStep>(rows + 8 * row, 1, kPassTwoBias<kStep>, out);
    for (int32_t j = 0; j < n; ++j)
      samples[8 * kStep * row + kStep * j] = jpeg_idct_block::Sample<kExtraBits<kStep>>(out[j]);
  }
}

}  // namespace

namespace jpeg_idct_reduced {
T_fnIdct ForStep(int32_t step) {
  const T_fnIdct avx2 = step == 2   ? jpeg_idct_reduced_avx2::HalfIfAvailable()
                        : step == 4 ? jpeg_idct_reduced_avx2::QuarterIfAvailable()
                                    : nullptr;
  return avx2 != nullptr ? avx2 : ScalarForStep(step);
}

T_fnIdctDequantized DequantizedTwin(T_fnIdct transform) {
  return transform == Mean ? MeanDequantized : jpeg_idct_reduced_avx2::DequantizedTwin(transform);
}

T_fnIdct ScalarForStep(int32_t step) {
  switch (step) {
    case 2:
      return MeanOfSquares<2>;
    case 4:
      return MeanOfSquares<4>;
    default:
      return Mean;
  }
}
}  // namespace jpeg_idct_reduced
