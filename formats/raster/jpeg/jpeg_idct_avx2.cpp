// The full-scale inverse DCT with AVX2: the row pass runs on all eight rows at once (a lane per
// row, fed by a transposed dequantisation), the block is transposed, and the column pass runs on
// all eight columns at once. Every lane does the reference's 32-bit arithmetic, so the samples are
// the same to the bit.
#include "formats/raster/jpeg/jpeg_idct_avx2.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <algorithm>

#include "formats/raster/jpeg/jpeg_idct_block.h"
#include "formats/raster/jpeg/jpeg_standard_tables.h"

namespace {

#define CORVAXA_AVX2 __attribute__((target("avx2"), always_inline)) inline

CORVAXA_AVX2 __m256i Times(__m256i v, int32_t factor) {
  return _mm256_mullo_epi32(v, _mm256_set1_epi32(factor));
}

// Division by 64 truncating toward zero, like the reference's integer division.
CORVAXA_AVX2 __m256i DivideBy64(__m256i v) {
  const __m256i bias = _mm256_srli_epi32(_mm256_srai_epi32(v, 31), 26);
  return _mm256_srai_epi32(_mm256_add_epi32(v, bias), 6);
}

// One pass over eight lanes: `x` holds inputs 0-7, `out` receives outputs 0-7 before descaling
// (`rounding` added, not yet shifted). The column pass divides the odd terms by 64 before the
// products, the row pass after them.
template <bool kColumnPass>
CORVAXA_AVX2 void Pass(const __m256i* x, int32_t rounding, __m256i* out) {
  const __m256i a0 = _mm256_slli_epi32(x[0], 9), a4 = _mm256_slli_epi32(x[4], 9);
  const __m256i a1 = _mm256_slli_epi32(x[1], 7), a7 = _mm256_slli_epi32(x[7], 7);
  const __m256i a3 = Times(x[3], 181), a5 = Times(x[5], 181);
  const __m256i round = _mm256_set1_epi32(rounding);
  const __m256i s = _mm256_add_epi32(_mm256_add_epi32(a0, a4), round);
  const __m256i d = _mm256_add_epi32(_mm256_sub_epi32(a0, a4), round);
  const __m256i z = Times(_mm256_add_epi32(x[2], x[6]), 277);
  const __m256i e1 = _mm256_add_epi32(z, Times(x[2], 392));
  const __m256i e2 = _mm256_sub_epi32(z, Times(x[6], 946));
  const __m256i E0 = _mm256_add_epi32(s, e1), E3 = _mm256_sub_epi32(s, e1);
  const __m256i E1 = _mm256_add_epi32(d, e2), E2 = _mm256_sub_epi32(d, e2);

  const __m256i p = _mm256_add_epi32(a1, a7), q = _mm256_sub_epi32(a1, a7);
  __m256i P = _mm256_add_epi32(q, a5), Q = _mm256_sub_epi32(q, a5);
  __m256i R = _mm256_add_epi32(a3, p), S = _mm256_sub_epi32(p, a3);
  if constexpr (kColumnPass) {
    P = DivideBy64(P);
    Q = DivideBy64(Q);
    R = DivideBy64(R);
    S = DivideBy64(S);
  }
  const __m256i k1 = Times(_mm256_add_epi32(P, R), 213);
  const __m256i k2 = Times(_mm256_add_epi32(Q, S), 251);
  __m256i O0 = _mm256_sub_epi32(k1, Times(P, 71)), O3 = _mm256_sub_epi32(k1, Times(R, 355));
  __m256i O2 = _mm256_sub_epi32(k2, Times(Q, 301)), O1 = _mm256_sub_epi32(k2, Times(S, 201));
  if constexpr (!kColumnPass) {
    O0 = DivideBy64(O0);
    O1 = DivideBy64(O1);
    O2 = DivideBy64(O2);
    O3 = DivideBy64(O3);
  }
  out[0] = _mm256_add_epi32(E0, O0);
  out[1] = _mm256_add_epi32(E1, O1);
  out[2] = _mm256_add_epi32(E2, O2);
  out[3] = _mm256_add_epi32(E3, O3);
  out[4] = _mm256_sub_epi32(E3, O3);
  out[5] = _mm256_sub_epi32(E2, O2);
  out[6] = _mm256_sub_epi32(E1, O1);
  out[7] = _mm256_sub_epi32(E0, O0);
}

// Transposes the 8 × 8 matrix whose rows are v[0..7].
CORVAXA_AVX2 void Transpose(__m256i* v) {
  const __m256i t0 = _mm256_unpacklo_epi32(v[0], v[1]), t1 = _mm256_unpackhi_epi32(v[0], v[1]);
  const __m256i t2 = _mm256_unpacklo_epi32(v[2], v[3]), t3 = _mm256_unpackhi_epi32(v[2], v[3]);
  const __m256i t4 = _mm256_unpacklo_epi32(v[4], v[5]), t5 = _mm256_unpackhi_epi32(v[4], v[5]);
  const __m256i t6 = _mm256_unpacklo_epi32(v[6], v[7]), t7 = _mm256_unpackhi_epi32(v[6], v[7]);
  const __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
  const __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
  const __m256i u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
  const __m256i u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
  v[0] = _mm256_permute2x128_si256(u0, u4, 0x20);
  v[1] = _mm256_permute2x128_si256(u1, u5, 0x20);
  v[2] = _mm256_permute2x128_si256(u2, u6, 0x20);
  v[3] = _mm256_permute2x128_si256(u3, u7, 0x20);
  v[4] = _mm256_permute2x128_si256(u0, u4, 0x31);
  v[5] = _mm256_permute2x128_si256(u1, u5, 0x31);
  v[6] = _mm256_permute2x128_si256(u2, u6, 0x31);
  v[7] = _mm256_permute2x128_si256(u3, u7, 0x31);
}

// Four rows of descaled column-pass values (+128, limited to 0-255 by the saturating packs) to
// 32 bytes in row order.
CORVAXA_AVX2 void StoreFourRows(const __m256i* rows, uint8_t* out) {
  const __m256i mid = _mm256_set1_epi32(128);
  __m256i r[4];
  for (int32_t i = 0; i < 4; ++i) r[i] = _mm256_add_epi32(_mm256_srai_epi32(rows[i], 11), mid);
  const __m256i bytes =
      _mm256_packus_epi16(_mm256_packs_epi32(r[0], r[1]), _mm256_packs_epi32(r[2], r[3]));
  // The packs work per 128-bit half: put each row's two 4-byte halves back together.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permutevar8x32_epi32(bytes, order));
}

// A bit per coefficient of the eight at `at` that is not zero.
CORVAXA_AVX2 uint32_t NonZeroOf(const int32_t* at) {
  const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i isZero = _mm256_cmpeq_epi32(eight, _mm256_setzero_si256());
  return ~static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(isZero))) & 0xFF;
}

// Both passes over a block dequantised in transposed order.
CORVAXA_AVX2 void TransformColumns(const int32_t* columns, uint8_t* samples) {
  __m256i v[8];
  for (int32_t i = 0; i < 8; ++i)
    v[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + 8 * i));
  __m256i rows[8];
  Pass<false>(v, 512, rows);
  for (int32_t i = 0; i < 8; ++i) rows[i] = _mm256_srai_epi32(rows[i], 10);
  Transpose(rows);
  Pass<true>(rows, 1024, v);
  StoreFourRows(v, samples);
  StoreFourRows(v + 4, samples + 32);
}

__attribute__((target("avx2"))) void Transform(const int32_t* coefficients, int32_t last,
                                               const uint16_t* quantization, uint8_t* samples) {
  // The last non-zero coefficient, eight at a time from the one told downwards.
  int32_t base = last & ~7;
  uint32_t top = NonZeroOf(coefficients + base);
  while (top == 0 && base > 0) top = NonZeroOf(coefficients + (base -= 8));
  last = top == 0 ? 0 : base + 31 - __builtin_clz(top);
  if (last == 0) {
    const int32_t dc = jpeg_idct_block::Dequantize(coefficients[0], quantization[0]);
    std::fill(samples, samples + 64, jpeg_idct_block::FlatSample(dc));
    return;
  }
  // Only the non-zero coefficients are dequantised, found eight at a time.
  alignas(32) int32_t columns[64] = {};
  for (int32_t from = 0; from <= last; from += 8) {
    for (uint32_t nonZero = NonZeroOf(coefficients + from); nonZero != 0; nonZero &= nonZero - 1) {
      const int32_t k = from + __builtin_ctz(nonZero);
      columns[jpeg_tables::kZigZagToTransposed[k]] =
          jpeg_idct_block::Dequantize(coefficients[k], quantization[k]);
    }
  }
  TransformColumns(columns, samples);
}

__attribute__((target("avx2"))) void TransformDequantized(const int32_t* columns, int32_t last,
                                                          uint8_t* samples) {
  if (last == 0) {
    std::fill(samples, samples + 64, jpeg_idct_block::FlatSample(columns[0]));
    return;
  }
  TransformColumns(columns, samples);
}

}  // namespace

namespace jpeg_idct_avx2 {
bool Available() {
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return available;
}
T_fnIdct TransformIfAvailable() { return Available() ? Transform : nullptr; }
T_fnIdctDequantized DequantizedTransformIfAvailable() {
  return Available() ? TransformDequantized : nullptr;
}
}  // namespace jpeg_idct_avx2

#else

namespace jpeg_idct_avx2 {
T_fnIdct TransformIfAvailable() { return nullptr; }
T_fnIdctDequantized DequantizedTransformIfAvailable() { return nullptr; }
}  // namespace jpeg_idct_avx2

#endif
