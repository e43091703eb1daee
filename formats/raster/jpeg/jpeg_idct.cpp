#include "formats/raster/jpeg/jpeg_idct.h"

#include <algorithm>
#include <cstring>

#include "formats/raster/jpeg/jpeg_idct_avx2.h"
#include "formats/raster/jpeg/jpeg_idct_block.h"
#include "formats/raster/jpeg/jpeg_idct_reduced.h"
#include "formats/raster/jpeg/jpeg_standard_tables.h"

namespace {

using jpeg_idct_block::Sample;

template <typename T>
struct EvenOddOf {
  T e0, e1, e2, e3, o0, o1, o2, o3;
};
using EvenOdd = EvenOddOf<int32_t>;

// The even and odd halves shared by both passes, on one value or on lanes of them; the column pass
// divides the odd terms by 64 before the products (column pass) instead of after them (row pass).
template <bool kColumnPass, typename T = int32_t>
inline EvenOddOf<T> Butterfly(T x0, T x1, T x2, T x3, T x4, T x5, T x6, T x7) {
  const T a0 = 512 * x0, a4 = 512 * x4, a1 = 128 * x1, a7 = 128 * x7;
  const T a3 = 181 * x3, a5 = 181 * x5;
  const T s = a0 + a4, d = a0 - a4;
  const T z = 277 * (x2 + x6);
  const T e1 = z + 392 * x2, e2 = z - 946 * x6;
  const T p = a1 + a7, q = a1 - a7;
  T P = q + a5, Q = q - a5, R = a3 + p, S = p - a3;
  EvenOddOf<T> r;
  r.e0 = s + e1;
  r.e3 = s - e1;
  r.e1 = d + e2;
  r.e2 = d - e2;
  if constexpr (kColumnPass) {
    P /= 64;
    Q /= 64;
    R /= 64;
    S /= 64;
    const T k1 = 213 * (P + R), k2 = 251 * (Q + S);
    r.o0 = k1 - 71 * P;
    r.o3 = k1 - 355 * R;
    r.o2 = k2 - 301 * Q;
    r.o1 = k2 - 201 * S;
  } else {
    const T k1 = 213 * (P + R), k2 = 251 * (Q + S);
    r.o0 = (k1 - 71 * P) / 64;
    r.o3 = (k1 - 355 * R) / 64;
    r.o2 = (k2 - 301 * Q) / 64;
    r.o1 = (k2 - 201 * S) / 64;
  }
  return r;
}

// Dequantises the block into natural order and runs the row pass; false when only the DC term
// is present, in which case every sample is `flat`.
bool RowPass(const int32_t* coefficients, int32_t last, const uint16_t* quantization,
             int32_t* block, uint8_t& flat) {
  // The coefficients of a photo's block end early in zig-zag order: only those up to the last
  // non-zero one are dequantised.
  last = jpeg_idct_block::LastNonZero(coefficients, last);
  if (last == 0) {
    flat =
        jpeg_idct_block::FlatSample(jpeg_idct_block::Dequantize(coefficients[0], quantization[0]));
    return false;
  }
  std::fill(block, block + 64, 0);
  for (int32_t k = 0; k <= last; ++k)
    if (coefficients[k] != 0)
      block[jpeg_tables::kZigZagToNatural[k]] =
          jpeg_idct_block::Dequantize(coefficients[k], quantization[k]);

  for (int32_t row = 0; row < 8; ++row) {
    int32_t* x = block + 8 * row;
    if ((x[1] | x[2] | x[3] | x[4] | x[5] | x[6] | x[7]) == 0) {
      // Most rows of a photo hold only their first term; the butterfly reduces to one value.
      const int32_t value = (512 * x[0] + 512) >> 10;
      std::fill(x, x + 8, value);
      continue;
    }
    const EvenOdd r = Butterfly<false>(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7]);
    x[0] = (r.e0 + 512 + r.o0) >> 10;
    x[1] = (r.e1 + 512 + r.o1) >> 10;
    x[2] = (r.e2 + 512 + r.o2) >> 10;
    x[3] = (r.e3 + 512 + r.o3) >> 10;
    x[4] = (r.e3 + 512 - r.o3) >> 10;
    x[5] = (r.e2 + 512 - r.o2) >> 10;
    x[6] = (r.e1 + 512 - r.o1) >> 10;
    x[7] = (r.e0 + 512 - r.o0) >> 10;
  }
  return true;
}

// The reference transform, one column at a time.
void IdctReference(const int32_t* coefficients, int32_t last, const uint16_t* quantization,
                   uint8_t* samples) {
  int32_t block[64];
  uint8_t flat = 0;
  if (!RowPass(coefficients, last, quantization, block, flat)) {
    std::fill(samples, samples + 64, flat);
    return;
  }
  for (int32_t col = 0; col < 8; ++col) {
    const int32_t* x = block + col;
    uint8_t* out = samples + col;
    if ((x[8] | x[16] | x[24] | x[32] | x[40] | x[48] | x[56]) == 0) {
      const uint8_t value = Sample(512 * x[0] + 1024);
      for (int32_t row = 0; row < 8; ++row) out[8 * row] = value;
      continue;
    }
    const EvenOdd r = Butterfly<true>(x[0], x[8], x[16], x[24], x[32], x[40], x[48], x[56]);
    const int32_t v[8] = {r.e0 + 1024 + r.o0, r.e1 + 1024 + r.o1, r.e2 + 1024 + r.o2,
                          r.e3 + 1024 + r.o3, r.e3 + 1024 - r.o3, r.e2 + 1024 - r.o2,
                          r.e1 + 1024 - r.o1, r.e0 + 1024 - r.o0};
    for (int32_t row = 0; row < 8; ++row) out[8 * row] = Sample(v[row]);
  }
}

// Four columns side by side: the column pass is the same arithmetic in every lane, so the
// compiler turns it into 128-bit SIMD instructions (SSE2 on every x86-64, NEON on ARM).
using Lanes = int32_t __attribute__((vector_size(16)));

inline Lanes LoadLanes(const int32_t* at) {
  Lanes v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

inline void StoreSamples(Lanes v, uint8_t* out) {
  v = (v >> 11) + 128;
  v &= ~(v >> 31);  // below 0: 0
  const Lanes high = v > 255;
  v = (v & ~high) | (high & 255);
  for (int32_t i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v[i]);
}

void IdctLanes(const int32_t* coefficients, int32_t last, const uint16_t* quantization,
               uint8_t* samples) {
  int32_t block[64];
  uint8_t flat = 0;
  if (!RowPass(coefficients, last, quantization, block, flat)) {
    std::fill(samples, samples + 64, flat);
    return;
  }
  for (int32_t half = 0; half < 8; half += 4) {
    const int32_t* x = block + half;
    uint8_t* out = samples + half;
    const EvenOddOf<Lanes> r = Butterfly<true, Lanes>(
        LoadLanes(x), LoadLanes(x + 8), LoadLanes(x + 16), LoadLanes(x + 24), LoadLanes(x + 32),
        LoadLanes(x + 40), LoadLanes(x + 48), LoadLanes(x + 56));
    StoreSamples(r.e0 + 1024 + r.o0, out);
    StoreSamples(r.e1 + 1024 + r.o1, out + 8);
    StoreSamples(r.e2 + 1024 + r.o2, out + 16);
    StoreSamples(r.e3 + 1024 + r.o3, out + 24);
    StoreSamples(r.e3 + 1024 - r.o3, out + 32);
    StoreSamples(r.e2 + 1024 - r.o2, out + 40);
    StoreSamples(r.e1 + 1024 - r.o1, out + 48);
    StoreSamples(r.e0 + 1024 - r.o0, out + 56);
  }
}

}  // namespace

namespace jpeg_idct {
T_fnIdct ForStep(int32_t step) {
  if (step > 1) return jpeg_idct_reduced::ForStep(step);
  if (const T_fnIdct avx2 = jpeg_idct_avx2::TransformIfAvailable()) return avx2;
  return IdctLanes;
}

T_fnIdct ReferenceForStep(int32_t step) { return step == 1 ? IdctReference : ForStep(step); }

T_fnIdctDequantized DequantizedTwin(T_fnIdct transform) {
  const T_fnIdct avx2 = jpeg_idct_avx2::TransformIfAvailable();
  return avx2 != nullptr && transform == avx2 ? jpeg_idct_avx2::DequantizedTransformIfAvailable()
                                              : nullptr;
}

std::vector<T_fnIdct> FullScaleTransforms() {
  std::vector<T_fnIdct> transforms{IdctLanes};
  if (const T_fnIdct avx2 = jpeg_idct_avx2::TransformIfAvailable()) transforms.push_back(avx2);
  return transforms;
}
}  // namespace jpeg_idct
