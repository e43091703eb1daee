#pragma once

// What the AVX2 transforms share: finding a block's non-zero coefficients eight at a time and
// dequantising them into natural order. Included only by files built for x86.
#include <immintrin.h>

#include <cstdint>

#include "formats/raster/jpeg/jpeg_idct_block.h"
#include "formats/raster/jpeg/jpeg_standard_tables.h"

#define CORVAXA_AVX2 __attribute__((target("avx2"), always_inline)) inline

namespace jpeg_idct_avx2_block {

// A bit per coefficient of the eight at `at` that is not zero.
CORVAXA_AVX2 uint32_t NonZeroOf(const int32_t* at) {
  const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i isZero = _mm256_cmpeq_epi32(eight, _mm256_setzero_si256());
  return ~static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(isZero))) & 0xFF;
}

// The zig-zag index of the last non-zero coefficient at or below `last` (0 when only DC is left),
// searched eight at a time from the one told downwards.
CORVAXA_AVX2 int32_t LastNonZero(const int32_t* coefficients, int32_t last) {
  int32_t base = last & ~7;
  uint32_t top = NonZeroOf(coefficients + base);
  while (top == 0 && base > 0) top = NonZeroOf(coefficients + (base -= 8));
  return top == 0 ? 0 : base + 31 - __builtin_clz(top);
}

// Dequantises the non-zero coefficients up to `last` into `block` (zeroed by the caller) at their
// natural places (row × 8 + column).
CORVAXA_AVX2 void DequantizeNatural(const int32_t* coefficients, int32_t last,
                                    const uint16_t* quantization, int32_t* block) {
  for (int32_t from = 0; from <= last; from += 8) {
    for (uint32_t nonZero = NonZeroOf(coefficients + from); nonZero != 0; nonZero &= nonZero - 1) {
      const int32_t k = from + __builtin_ctz(nonZero);
      block[jpeg_tables::kZigZagToNatural[k]] =
          jpeg_idct_block::Dequantize(coefficients[k], quantization[k]);
    }
  }
}

// Term `u` of every column (row `u`) of a block dequantised in natural order. The terms are loaded
// one by one where they are used: a loop of loads into an array is taken for a copy of the block
// onto the stack in halves, and every whole load from that copy stalls.
CORVAXA_AVX2 __m256i Term(const int32_t* block, int32_t u) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 8 * u));
}

// First-pass values descaled and limited, as jpeg_idct_block::PassOneValue does.
template <int32_t kExtraBits>
CORVAXA_AVX2 __m256i PassOneValues(__m256i v) {
  const __m256i high = _mm256_set1_epi32(jpeg_idct_block::kPassOneLimit);
  const __m256i low = _mm256_set1_epi32(-jpeg_idct_block::kPassOneLimit);
  return _mm256_max_epi32(
      _mm256_min_epi32(_mm256_srai_epi32(v, jpeg_idct_block::kPassOneShift + kExtraBits), high),
      low);
}

CORVAXA_AVX2 __m256i Times(__m256i v, int32_t factor) {
  return _mm256_mullo_epi32(v, _mm256_set1_epi32(factor));
}
CORVAXA_AVX2 __m256i Add(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
CORVAXA_AVX2 __m256i Sub(__m256i a, __m256i b) { return _mm256_sub_epi32(a, b); }

}  // namespace jpeg_idct_avx2_block
