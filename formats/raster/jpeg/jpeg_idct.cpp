#include "formats/raster/jpeg/jpeg_idct.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "formats/raster/jpeg/jpeg_idct_avx2.h"
#include "formats/raster/jpeg/jpeg_idct_block.h"
#include "formats/raster/jpeg/jpeg_idct_reduced.h"
#include "formats/raster/jpeg/jpeg_standard_tables.h"

namespace {

template <typename T>
struct EvenOddOf {
  T e0, e1, e2, e3, o0, o1, o2, o3;
};
using EvenOdd = EvenOddOf<int32_t>;

// cos(kπ/16)-based factors of the 8-point transform, times 2^13.
constexpr int32_t k0_298631336 = 2446, k0_390180644 = 3196, k0_541196100 = 4433,
                  k0_765366865 = 6270, k0_899976223 = 7373, k1_175875602 = 9633,
                  k1_501321110 = 12299, k1_847759065 = 15137, k1_961570560 = 16069,
                  k2_053119869 = 16819, k2_562915447 = 20995, k3_072711026 = 25172;

// The 8-point inverse transform (Loeffler, Ligtenberg and Moschytz's factorisation: 12 products),
// on one value or on lanes of them: output n is e_n + o_n, output 7 - n is e_n - o_n, all times
// 2^13 and with `bias` added.
template <typename T = int32_t>
inline EvenOddOf<T> EightPoint(T x0, T x1, T x2, T x3, T x4, T x5, T x6, T x7, int32_t bias) {
  constexpr int32_t one = 1 << jpeg_idct_block::kConstantBits;
  const T z = (x2 + x6) * k0_541196100;
  const T even2 = z - x6 * k1_847759065, even3 = z + x2 * k0_765366865;
  const T even0 = (x0 + x4) * one + bias, even1 = (x0 - x4) * one + bias;
  const T z5 = (x7 + x3 + x5 + x1) * k1_175875602;
  const T z1 = (x7 + x1) * -k0_899976223, z2 = (x5 + x3) * -k2_562915447;
  const T z3 = (x7 + x3) * -k1_961570560 + z5, z4 = (x5 + x1) * -k0_390180644 + z5;
  EvenOddOf<T> r;
  r.e0 = even0 + even3;
  r.e3 = even0 - even3;
  r.e1 = even1 + even2;
  r.e2 = even1 - even2;
  r.o3 = x7 * k0_298631336 + z1 + z3;
  r.o2 = x5 * k2_053119869 + z2 + z4;
  r.o1 = x3 * k3_072711026 + z2 + z3;
  r.o0 = x1 * k1_501321110 + z1 + z4;
  return r;
}

// Dequantises the block into natural order; false when only the DC term is present, in which case
// every sample is written already.
bool DequantizeNatural(const int32_t* coefficients, int32_t last, const uint16_t* quantization,
                       int32_t* block, uint8_t* samples) {
  last = jpeg_idct_block::LastNonZero(coefficients, last);
  if (last == 0) {
    std::fill(
        samples, samples + 64,
        jpeg_idct_block::FlatSample(jpeg_idct_block::Dequantize(coefficients[0], quantization[0])));
    return false;
  }
  std::fill(block, block + 64, 0);
  for (int32_t k = 0; k <= last; ++k)
    if (coefficients[k] != 0)
      block[jpeg_tables::kZigZagToNatural[k]] =
          jpeg_idct_block::Dequantize(coefficients[k], quantization[k]);
  return true;
}

// Four columns side by side: the first pass is the same arithmetic in every lane, so the compiler
// turns it into 128-bit SIMD instructions (SSE2 on every x86-64, NEON on ARM).
using Lanes = int32_t __attribute__((vector_size(16)));

inline Lanes LoadLanes(const int32_t* at) {
  Lanes v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// The first pass, down the columns of a dequantised block in natural order, in place (the columns
// first, as libjpeg's decoder goes: the other order rounds differently); false when a value leaves
// the range the fast second passes take (jpeg_idct_block::kPassOneLimit).
bool ColumnPass(int32_t* block) {
  Lanes beyond = {};
  for (int32_t half = 0; half < 8; half += 4) {
    int32_t* x = block + half;
    const EvenOddOf<Lanes> r = EightPoint<Lanes>(
        LoadLanes(x), LoadLanes(x + 8), LoadLanes(x + 16), LoadLanes(x + 24), LoadLanes(x + 32),
        LoadLanes(x + 40), LoadLanes(x + 48), LoadLanes(x + 56), jpeg_idct_block::kPassOneRounding);
    const Lanes v[8] = {r.e0 + r.o0, r.e1 + r.o1, r.e2 + r.o2, r.e3 + r.o3,
                        r.e3 - r.o3, r.e2 - r.o2, r.e1 - r.o1, r.e0 - r.o0};
    for (int32_t row = 0; row < 8; ++row) {
      const Lanes value = v[row] >> jpeg_idct_block::kPassOneShift;
      beyond |=
          (value > jpeg_idct_block::kPassOneLimit) | (value < -jpeg_idct_block::kPassOneLimit);
      std::memcpy(x + 8 * row, &value, sizeof value);
    }
  }
  return (beyond[0] | beyond[1] | beyond[2] | beyond[3]) == 0;
}

// The second pass along the rows of first-pass values, each sample limited to 0-255 only at the
// end; `T` is int64_t for values of any size, int32_t for values within kPassOneLimit.
template <typename T>
void RowPass(const int32_t* block, uint8_t* samples) {
  for (int32_t row = 0; row < 8; ++row) {
    const int32_t* x = block + 8 * row;
    const EvenOddOf<T> r = EightPoint<T>(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7],
                                         jpeg_idct_block::kPassTwoBias);
    const T v[8] = {r.e0 + r.o0, r.e1 + r.o1, r.e2 + r.o2, r.e3 + r.o3,
                    r.e3 - r.o3, r.e2 - r.o2, r.e1 - r.o1, r.e0 - r.o0};
    for (int32_t col = 0; col < 8; ++col)
      samples[8 * row + col] =
          static_cast<uint8_t>(std::clamp<T>(v[col] >> jpeg_idct_block::kPassTwoShift, 0, 255));
  }
}

// The reference transform, exact for every dequantised block.
void IdctReference(const int32_t* coefficients, int32_t last, const uint16_t* quantization,
                   uint8_t* samples) {
  int32_t block[64];
  if (!DequantizeNatural(coefficients, last, quantization, block, samples)) return;
  jpeg_idct::WideTransform(block, samples);
}

void IdctLanes(const int32_t* coefficients, int32_t last, const uint16_t* quantization,
               uint8_t* samples) {
  int32_t block[64];
  if (!DequantizeNatural(coefficients, last, quantization, block, samples)) return;
  if (ColumnPass(block)) {
    RowPass<int32_t>(block, samples);
  } else {
    RowPass<int64_t>(block, samples);
  }
}

}  // namespace

namespace jpeg_idct {
void WideTransform(int32_t* block, uint8_t* samples) {
  ColumnPass(block);
  RowPass<int64_t>(block, samples);
}

T_fnIdct ForStep(int32_t step) {
  if (step > 1) return jpeg_idct_reduced::ForStep(step);
  if (const T_fnIdct avx2 = jpeg_idct_avx2::TransformIfAvailable()) return avx2;
  return IdctLanes;
}

T_fnIdct ReferenceForStep(int32_t step) {
  return step == 1 ? IdctReference : jpeg_idct_reduced::ScalarForStep(step);
}

T_fnIdctDequantized DequantizedTwin(T_fnIdct transform) {
  const T_fnIdct avx2 = jpeg_idct_avx2::TransformIfAvailable();
  if (avx2 != nullptr && transform == avx2)
    return jpeg_idct_avx2::DequantizedTransformIfAvailable();
  return jpeg_idct_reduced::DequantizedTwin(transform);
}

std::vector<T_fnIdct> FullScaleTransforms() {
  std::vector<T_fnIdct> transforms{IdctLanes};
  if (const T_fnIdct avx2 = jpeg_idct_avx2::TransformIfAvailable()) transforms.push_back(avx2);
  return transforms;
}
}  // namespace jpeg_idct
