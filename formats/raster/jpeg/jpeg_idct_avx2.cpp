// The full-scale inverse DCT with AVX2: the column pass runs on all eight columns at once (a lane
// per column, each register a row of the block), the block is transposed, the row pass runs on all
// eight rows at once, and its results are transposed back into rows. Every lane does the
// reference's arithmetic in 32 bits, so the samples are the same to the bit; a block whose first
// pass leaves 16 bits goes to the exact transform.
#include "formats/raster/jpeg/jpeg_idct_avx2.h"

#if defined(__x86_64__) || defined(__i386__)

#include <algorithm>

#include "formats/raster/jpeg/jpeg_idct_avx2_block.h"
#include "foundation/processor_features.h"

namespace {

using jpeg_idct_avx2_block::Add;
using jpeg_idct_avx2_block::Sub;

// The lanes' values (each within 16 bits) as pairs for _mm256_madd_epi16: `a` in the low half of
// each lane, `b` in the high half.
CORVAXA_AVX2 __m256i Pair(__m256i a, __m256i b) {
  return _mm256_blend_epi16(a, _mm256_slli_epi32(b, 16), 0xAA);
}

// The sums a·`ka` + b·`kb` of the pairs (a, b) of each lane.
CORVAXA_AVX2 __m256i Products(__m256i pairs, int32_t ka, int32_t kb) {
  return _mm256_madd_epi16(
      pairs,
      _mm256_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(kb) << 16) | (ka & 0xFFFF))));
}

// One pass of the reference's 8-point transform over eight lanes: `x` holds inputs 0-7, `out`
// receives outputs 0-7 times 2^13 with `bias` added, not yet descaled. The products come in pairs
// from one multiply-add each: the reference's terms regrouped, so the sums are the same integers
// (every input and every sum of two inputs lies within 16 bits).
CORVAXA_AVX2 void Pass(const __m256i* x, int32_t bias, __m256i* out) {
  // Even half: x2·(c + c3) + x6·c and x2·c + x6·(c - c2), with c = 0.541…, c2 = 1.847…,
  // c3 = 0.765….
  const __m256i p26 = Pair(x[2], x[6]);
  const __m256i even2 = Products(p26, 4433, 4433 - 15137);
  const __m256i even3 = Products(p26, 4433 + 6270, 4433);
  const __m256i rounding = _mm256_set1_epi32(bias);
  const __m256i even0 = Add(_mm256_slli_epi32(Add(x[0], x[4]), 13), rounding);
  const __m256i even1 = Add(_mm256_slli_epi32(Sub(x[0], x[4]), 13), rounding);
  const __m256i e0 = Add(even0, even3), e3 = Sub(even0, even3);
  const __m256i e1 = Add(even1, even2), e2 = Sub(even1, even2);

  // Odd half: z3 = x7 + x3 and z4 = x5 + x1 share z5 = (z3 + z4)·1.175…
  const __m256i p34 = Pair(Add(x[7], x[3]), Add(x[5], x[1]));
  const __m256i z3 = Products(p34, 9633 - 16069, 9633);
  const __m256i z4 = Products(p34, 9633, 9633 - 3196);
  const __m256i p71 = Pair(x[7], x[1]), p53 = Pair(x[5], x[3]);
  const __m256i o3 = Add(Products(p71, 2446 - 7373, -7373), z3);
  const __m256i o0 = Add(Products(p71, -7373, 12299 - 7373), z4);
  const __m256i o2 = Add(Products(p53, 16819 - 20995, -20995), z4);
  const __m256i o1 = Add(Products(p53, -20995, 25172 - 20995), z3);
  out[0] = Add(e0, o0);
  out[1] = Add(e1, o1);
  out[2] = Add(e2, o2);
  out[3] = Add(e3, o3);
  out[4] = Sub(e3, o3);
  out[5] = Sub(e2, o2);
  out[6] = Sub(e1, o1);
  out[7] = Sub(e0, o0);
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

// Four rows of second-pass values, descaled (their bias holds mid-grey) and limited to 0-255 by the
// saturating packs, to 32 bytes in row order.
CORVAXA_AVX2 void StoreFourRows(const __m256i* rows, uint8_t* out) {
  __m256i r[4];
  for (int32_t i = 0; i < 4; ++i) r[i] = _mm256_srai_epi32(rows[i], jpeg_idct_block::kPassTwoShift);
  const __m256i bytes =
      _mm256_packus_epi16(_mm256_packs_epi32(r[0], r[1]), _mm256_packs_epi32(r[2], r[3]));
  // The packs work per 128-bit half: put each row's two 4-byte halves back together.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permutevar8x32_epi32(bytes, order));
}

// The exact transform of a block dequantised in natural order, for one whose first-pass values
// leave the 16-bit pairs of the second pass.
void TransformWide(const int32_t* dequantized, uint8_t* samples) {
  int32_t block[64];
  std::copy(dequantized, dequantized + 64, block);
  jpeg_idct::WideTransform(block, samples);
}

// Both passes over a block dequantised in natural order.
CORVAXA_AVX2 void TransformBlock(const int32_t* block, uint8_t* samples) {
  using jpeg_idct_avx2_block::Term;
  __m256i v[8] = {Term(block, 0), Term(block, 1), Term(block, 2), Term(block, 3),
                  Term(block, 4), Term(block, 5), Term(block, 6), Term(block, 7)};
  __m256i rows[8];
  Pass(v, jpeg_idct_block::kPassOneRounding, rows);
  __m256i highest = _mm256_setzero_si256(), lowest = _mm256_setzero_si256();
  for (int32_t i = 0; i < 8; ++i) {
    rows[i] = _mm256_srai_epi32(rows[i], jpeg_idct_block::kPassOneShift);
    highest = _mm256_max_epi32(highest, rows[i]);
    lowest = _mm256_min_epi32(lowest, rows[i]);
  }
  const __m256i beyond = _mm256_or_si256(
      _mm256_cmpgt_epi32(highest, _mm256_set1_epi32(jpeg_idct_block::kPassOneLimit)),
      _mm256_cmpgt_epi32(_mm256_set1_epi32(-jpeg_idct_block::kPassOneLimit), lowest));
  if (!_mm256_testz_si256(beyond, beyond)) [[unlikely]] {
    TransformWide(block, samples);
    return;
  }
  Transpose(rows);
  Pass(rows, jpeg_idct_block::kPassTwoBias, v);
  Transpose(v);
  StoreFourRows(v, samples);
  StoreFourRows(v + 4, samples + 32);
}

__attribute__((target("avx2"))) void Transform(const int32_t* coefficients, int32_t last,
                                               const uint16_t* quantization, uint8_t* samples) {
  last = jpeg_idct_avx2_block::LastNonZero(coefficients, last);
  if (last == 0) {
    const int32_t dc = jpeg_idct_block::Dequantize(coefficients[0], quantization[0]);
    std::fill(samples, samples + 64, jpeg_idct_block::FlatSample(dc));
    return;
  }
  // Only the non-zero coefficients are dequantised, found eight at a time.
  alignas(32) int32_t block[64] = {};
  jpeg_idct_avx2_block::DequantizeNatural(coefficients, last, quantization, block);
  TransformBlock(block, samples);
}

__attribute__((target("avx2"))) void TransformDequantized(const int32_t* block, int32_t last,
                                                          uint8_t* samples) {
  if (last == 0) {
    std::fill(samples, samples + 64, jpeg_idct_block::FlatSample(block[0]));
    return;
  }
  TransformBlock(block, samples);
}

}  // namespace

namespace jpeg_idct_avx2 {
bool Available() { return foundation::ProcessorHasAvx2(); }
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
