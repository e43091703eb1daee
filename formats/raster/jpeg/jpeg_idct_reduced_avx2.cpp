// The transforms to half and quarter size with AVX2: the reduced transform down the columns runs
// on all eight columns at once (a lane per column, each register a row of the block). At half size
// it gives four rows, transposed into four registers whose halves hold the terms of two columns
// each, so the transform along the rows takes four products per output pair; at quarter size the
// two rows it gives are finished one value at a time. Every lane does the scalar transform's
// 32-bit arithmetic, so the samples are the same to the bit.
#include "formats/raster/jpeg/jpeg_idct_reduced_avx2.h"

#if defined(__x86_64__) || defined(__i386__)

#include "formats/raster/jpeg/jpeg_idct_avx2_block.h"
#include "formats/raster/jpeg/jpeg_idct_reduced_weights.h"
#include "foundation/processor_features.h"

namespace {

using jpeg_idct_avx2_block::Add;
using jpeg_idct_avx2_block::Sub;
using jpeg_idct_avx2_block::Term;
using jpeg_idct_avx2_block::Times;
using jpeg_idct_reduced_weights::kHalf;
using jpeg_idct_reduced_weights::kQuarter;
namespace weights = jpeg_idct_reduced_weights;

// The weights of output `i` for terms `low` (low half) and `high` (high half).
CORVAXA_AVX2 __m256i PairWeights(int32_t i, int32_t low, int32_t high) {
  return _mm256_setr_epi32(kHalf[i][low], kHalf[i][low], kHalf[i][low], kHalf[i][low],
                           kHalf[i][high], kHalf[i][high], kHalf[i][high], kHalf[i][high]);
}

// The sum of a register's two halves.
CORVAXA_AVX2 __m128i Halves(__m256i v) {
  return _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

// Both passes at half size over a block dequantised in natural order.
CORVAXA_AVX2 void HalfOfBlock(const int32_t* block, uint8_t* samples) {
  // Down the columns: row u of the block holds term u of every column (term 4 weighs nothing);
  // a[i] receives output row i of every column.
  const __m256i x0 = Term(block, 0), x1 = Term(block, 1), x2 = Term(block, 2), x3 = Term(block, 3),
                x5 = Term(block, 5), x6 = Term(block, 6), x7 = Term(block, 7);
  const __m256i rounding = _mm256_set1_epi32(weights::kPassOneRounding<2>);
  __m256i a[4];
  for (int32_t i = 0; i < 2; ++i) {
    const __m256i even = Add(Add(Times(x0, kHalf[i][0]), rounding),
                             Add(Times(x2, kHalf[i][2]), Times(x6, kHalf[i][6])));
    const __m256i odd = Add(Add(Times(x1, kHalf[i][1]), Times(x3, kHalf[i][3])),
                            Add(Times(x5, kHalf[i][5]), Times(x7, kHalf[i][7])));
    a[i] = jpeg_idct_avx2_block::PassOneValues<1>(Add(even, odd));
    a[3 - i] = jpeg_idct_avx2_block::PassOneValues<1>(Sub(even, odd));
  }

  // Transposed: columns v and v + 4 of the four rows in the halves of r[v].
  const __m256i t0 = _mm256_unpacklo_epi32(a[0], a[1]), t1 = _mm256_unpackhi_epi32(a[0], a[1]);
  const __m256i t2 = _mm256_unpacklo_epi32(a[2], a[3]), t3 = _mm256_unpackhi_epi32(a[2], a[3]);
  const __m256i r04 = _mm256_unpacklo_epi64(t0, t2), r15 = _mm256_unpackhi_epi64(t0, t2);
  const __m256i r26 = _mm256_unpacklo_epi64(t1, t3), r37 = _mm256_unpackhi_epi64(t1, t3);

  // Along the rows: output columns j and 3 - j from the even and the odd columns' terms.
  const __m128i bias = _mm_set1_epi32(weights::kPassTwoBias<2>);
  __m128i out[4];
  for (int32_t j = 0; j < 2; ++j) {
    const __m128i even = _mm_add_epi32(Halves(Add(_mm256_mullo_epi32(r04, PairWeights(j, 0, 4)),
                                                  _mm256_mullo_epi32(r26, PairWeights(j, 2, 6)))),
                                       bias);
    const __m128i odd = Halves(Add(_mm256_mullo_epi32(r15, PairWeights(j, 1, 5)),
                                   _mm256_mullo_epi32(r37, PairWeights(j, 3, 7))));
    out[j] = _mm_srai_epi32(_mm_add_epi32(even, odd), weights::kPassTwoShift<2>);
    out[3 - j] = _mm_srai_epi32(_mm_sub_epi32(even, odd), weights::kPassTwoShift<2>);
  }
  // Sixteen samples limited to 0-255 by the saturating packs, column by column, turned into rows,
  // each row's four spread over the even columns of an even row.
  const __m128i byColumn =
      _mm_packus_epi16(_mm_packs_epi32(out[0], out[1]), _mm_packs_epi32(out[2], out[3]));
  const __m128i bytes = _mm_shuffle_epi8(
      byColumn, _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_unpacklo_epi8(bytes, zero), bottom = _mm_unpackhi_epi8(bytes, zero);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(samples), top);
  _mm_storeh_pd(reinterpret_cast<double*>(samples + 16), _mm_castsi128_pd(top));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(samples + 32), bottom);
  _mm_storeh_pd(reinterpret_cast<double*>(samples + 48), _mm_castsi128_pd(bottom));
}

// Both passes at quarter size over a block dequantised in natural order.
CORVAXA_AVX2 void QuarterOfBlock(const int32_t* block, uint8_t* samples) {
  // Down the columns: the two output rows of every column (terms 2, 4 and 6 weigh nothing).
  const __m256i even =
      Add(Times(Term(block, 0), kQuarter[0][0]), _mm256_set1_epi32(weights::kPassOneRounding<4>));
  const __m256i odd =
      Add(Add(Times(Term(block, 1), kQuarter[0][1]), Times(Term(block, 3), kQuarter[0][3])),
          Add(Times(Term(block, 5), kQuarter[0][5]), Times(Term(block, 7), kQuarter[0][7])));
  alignas(32) int32_t row[2][8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(row[0]),
                     jpeg_idct_avx2_block::PassOneValues<2>(Add(even, odd)));
  _mm256_store_si256(reinterpret_cast<__m256i*>(row[1]),
                     jpeg_idct_avx2_block::PassOneValues<2>(Sub(even, odd)));
  // Along the rows, as the scalar transform does.
  for (int32_t i = 0; i < 2; ++i) {
    const int32_t* a = row[i];
    const int32_t e = kQuarter[0][0] * a[0] + weights::kPassTwoBias<4>;
    const int32_t o = kQuarter[0][1] * a[1] + kQuarter[0][3] * a[3] + kQuarter[0][5] * a[5] +
                      kQuarter[0][7] * a[7];
    samples[32 * i] = jpeg_idct_block::Sample<2>(e + o);
    samples[32 * i + 4] = jpeg_idct_block::Sample<2>(e - o);
  }
}

template <int32_t kStep>
CORVAXA_AVX2 void Flat(uint8_t flat, uint8_t* samples) {
  for (int32_t r = 0; r < 8; r += kStep)
    for (int32_t c = 0; c < 8; c += kStep) samples[8 * r + c] = flat;
}

// The transform of zig-zag coefficients, dequantised into natural order first.
template <int32_t kStep>
__attribute__((target("avx2"))) void FromCoefficients(const int32_t* coefficients, int32_t last,
                                                      const uint16_t* quantization,
                                                      uint8_t* samples) {
  last = jpeg_idct_avx2_block::LastNonZero(coefficients, last);
  if (last == 0) {
    Flat<kStep>(
        jpeg_idct_block::FlatSample(jpeg_idct_block::Dequantize(coefficients[0], quantization[0])),
        samples);
    return;
  }
  alignas(32) int32_t block[64] = {};
  jpeg_idct_avx2_block::DequantizeNatural(coefficients, last, quantization, block);
  if constexpr (kStep == 2) {
    HalfOfBlock(block, samples);
  } else {
    QuarterOfBlock(block, samples);
  }
}

// The same transform of a block its decoder dequantised.
template <int32_t kStep>
__attribute__((target("avx2"))) void FromDequantized(const int32_t* block, int32_t last,
                                                     uint8_t* samples) {
  if (last == 0) {
    Flat<kStep>(jpeg_idct_block::FlatSample(block[0]), samples);
  } else if constexpr (kStep == 2) {
    HalfOfBlock(block, samples);
  } else {
    QuarterOfBlock(block, samples);
  }
}

bool Available() { return foundation::ProcessorHasAvx2(); }

}  // namespace

namespace jpeg_idct_reduced_avx2 {
T_fnIdct HalfIfAvailable() { return Available() ? FromCoefficients<2> : nullptr; }
T_fnIdct QuarterIfAvailable() { return Available() ? FromCoefficients<4> : nullptr; }
T_fnIdctDequantized DequantizedTwin(T_fnIdct transform) {
  if (!Available()) return nullptr;
  if (transform == FromCoefficients<2>) return FromDequantized<2>;
  if (transform == FromCoefficients<4>) return FromDequantized<4>;
  return nullptr;
}
}  // namespace jpeg_idct_reduced_avx2

#else

namespace jpeg_idct_reduced_avx2 {
T_fnIdct HalfIfAvailable() { return nullptr; }
T_fnIdct QuarterIfAvailable() { return nullptr; }
T_fnIdctDequantized DequantizedTwin(T_fnIdct) { return nullptr; }
}  // namespace jpeg_idct_reduced_avx2

#endif
