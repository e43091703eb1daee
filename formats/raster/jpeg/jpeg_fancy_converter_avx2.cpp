// Interpolated chroma and the colour conversion of 4:2:2 and 4:2:0 rows with AVX2, eight pairs
// (sixteen pixels) at a time. Each pair is a 32-bit lane whose Cb and Cr, taken out as its two
// 16-bit words, are summed with the neighbour row's (3 to 1; four times alone without one) and
// weighed against the sums of the pairs on either side (loaded one pair earlier and later) into
// the left and the right pixel's chroma, with JpegUpsampleChroma's biases; the luminance bytes are
// already the sixteen pixels' words in order.
#include "formats/raster/jpeg/jpeg_fancy_converter_avx2.h"

#if defined(__x86_64__) || defined(__i386__)

#include "formats/raster/jpeg/jpeg_convert_sixteen_avx2.h"
#include "foundation/processor_features.h"

namespace {

CORVAXA_AVX2 __m256i Load(const uint8_t* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// Cb and Cr of the eight pairs at byte `at` as the words of each pair's lane, summed as the
// upsampling sums a column: 3 × own + neighbour's, or 4 × own.
template <bool kDown>
CORVAXA_AVX2 __m256i Sums(const JpegChromaRows& r, int64_t at) {
  const __m256i own = _mm256_srli_epi16(Load(r.row + at), 8);
  if constexpr (kDown) {
    const __m256i next = _mm256_srli_epi16(Load(r.neighbour + at), 8);
    return _mm256_add_epi16(_mm256_add_epi16(own, _mm256_slli_epi16(own, 1)), next);
  } else {
    return _mm256_slli_epi16(own, 2);
  }
}

template <bool kDown>
__attribute__((target("avx2"))) uint8_t* ConvertPairs(const JpegChromaRows& r, int32_t first,
                                                      int32_t pairs, uint8_t* out) {
  constexpr int16_t kLeftBias = kDown ? 8 : 4, kRightBias = kDown ? 7 : 8;
  const __m256i lumaBytes = _mm256_set1_epi32(0x00FF00FF);
  const __m256i leftBias = _mm256_set1_epi16(kLeftBias), rightBias = _mm256_set1_epi16(kRightBias);
  for (int32_t n = 0; n + 8 <= pairs; n += 8, out += 48) {
    const int64_t at = 4 * static_cast<int64_t>(first + n);
    const __m256i own = Sums<kDown>(r, at);
    const __m256i three = _mm256_add_epi16(own, _mm256_slli_epi16(own, 1));
    // Cb and Cr of each pair's left pixel, and of its right one.
    const __m256i left = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(three, Sums<kDown>(r, at - 4)), leftBias), 4);
    const __m256i right = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(three, Sums<kDown>(r, at + 4)), rightBias), 4);
    const __m256i cb = _mm256_blend_epi16(left, _mm256_slli_epi32(right, 16), 0xAA);
    const __m256i cr = _mm256_blend_epi16(_mm256_srli_epi32(left, 16), right, 0xAA);
    jpeg_convert_sixteen_avx2::ConvertSixteen(_mm256_and_si256(Load(r.row + at), lumaBytes), cb, cr,
                                              out);
  }
  return out;
}

}  // namespace

namespace jpeg_fancy_converter_avx2 {
T_fnConvertFancyPairs ForRowsIfAvailable(bool withNeighbour) {
  if (!foundation::ProcessorHasAvx2()) return nullptr;
  return withNeighbour ? ConvertPairs<true> : ConvertPairs<false>;
}
}  // namespace jpeg_fancy_converter_avx2

#else

namespace jpeg_fancy_converter_avx2 {
T_fnConvertFancyPairs ForRowsIfAvailable(bool) { return nullptr; }
}  // namespace jpeg_fancy_converter_avx2

#endif
