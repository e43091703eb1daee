// Pixel pairs to blue-green-red with AVX2: the same 32-bit chroma terms as the scalar loop, and
// byte shuffles that lay the three channels out as blue-green-red triples.
#include "formats/raster/jpeg/jpeg_pair_converter_avx2.h"

#include "formats/raster/jpeg/jpeg_colour.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <array>

#include "foundation/processor_features.h"

namespace {

#define CORVAXA_AVX2 __attribute__((target("avx2"), always_inline)) inline

// For output byte i of sixteen (starting at byte `from` of 48), the byte of channel `channel` to
// take, or 0x80 (zero) where another channel's byte goes.
constexpr std::array<uint8_t, 16> TripleMask(int32_t from, int32_t channel) {
  std::array<uint8_t, 16> mask{};
  for (int32_t i = 0; i < 16; ++i)
    mask[i] = (from + i) % 3 == channel ? static_cast<uint8_t>((from + i) / 3) : 0x80;
  return mask;
}

constexpr std::array<std::array<uint8_t, 16>, 9> kTripleMasks = {
    TripleMask(0, 0),  TripleMask(0, 1),  TripleMask(0, 2),  TripleMask(16, 0), TripleMask(16, 1),
    TripleMask(16, 2), TripleMask(32, 0), TripleMask(32, 1), TripleMask(32, 2)};

CORVAXA_AVX2 __m128i Mask(int32_t index) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTripleMasks[index].data()));
}

// Sixteen pixels' blue, green and red bytes to 48 bytes of triples.
CORVAXA_AVX2 void StoreTriples(__m128i blue, __m128i green, __m128i red, uint8_t* out) {
  for (int32_t part = 0; part < 3; ++part) {
    const __m128i bytes = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(blue, Mask(3 * part)),
                                                    _mm_shuffle_epi8(green, Mask(3 * part + 1))),
                                       _mm_shuffle_epi8(red, Mask(3 * part + 2)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * part), bytes);
  }
}

// The (Cb - 128, Cr - 128) words times `weights`, summed per pair, rounded and shifted by
// `shift`, exactly as the scalar terms.
CORVAXA_AVX2 __m256i ChromaTerm(__m256i chroma, __m256i weights, int32_t shift) {
  const __m256i sums =
      _mm256_add_epi32(_mm256_madd_epi16(chroma, weights), _mm256_set1_epi32(1 << (shift - 1)));
  return _mm256_sra_epi32(sums, _mm_cvtsi32_si128(shift));
}

__attribute__((target("avx2"))) uint8_t* ConvertPairs(const uint8_t* pair, int32_t pairs,
                                                      uint8_t* o) {
  const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
  const __m256i mid = _mm256_set1_epi16(128);
  using namespace jpeg_colour;
  const __m256i weights[3] = {
      _mm256_set1_epi32(kBlueFromCb),                                       // blue: Cb
      _mm256_set1_epi32((kGreenFromCr << 16) | (kGreenFromCb & 0xFFFF)),  // green
      _mm256_set1_epi32(kRedFromCr << 16)};                                 // red: Cr
  const int32_t shifts[3] = {kRedBlueShift, kGreenShift, kRedBlueShift};
  int32_t p = 0;
  for (; p + 16 <= pairs; p += 16, pair += 64, o += 96) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pair));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pair + 32));
    // As 16-bit words each byte pair is Y + 256 × chroma, in pixel order within each half.
    const __m256i lumaA = _mm256_and_si256(a, lowBytes), lumaB = _mm256_and_si256(b, lowBytes);
    const __m256i chromaA = _mm256_sub_epi16(_mm256_srli_epi16(a, 8), mid);
    const __m256i chromaB = _mm256_sub_epi16(_mm256_srli_epi16(b, 8), mid);
    __m128i channel[3][2];  // per channel: pixels 0-15 and 16-31
    for (int32_t c = 0; c < 3; ++c) {
      const __m256i terms =
          _mm256_packs_epi32(ChromaTerm(chromaA, weights[c], shifts[c]),
                             ChromaTerm(chromaB, weights[c], shifts[c]));
      const __m256i first = _mm256_add_epi16(lumaA, _mm256_unpacklo_epi16(terms, terms));
      const __m256i second = _mm256_add_epi16(lumaB, _mm256_unpackhi_epi16(terms, terms));
      // The packs work per 128-bit half: pixels 0-7, 16-23 | 8-15, 24-31 until reordered.
      const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
      channel[c][0] = _mm256_castsi256_si128(bytes);
      channel[c][1] = _mm256_extracti128_si256(bytes, 1);
    }
    StoreTriples(channel[0][0], channel[1][0], channel[2][0], o);
    StoreTriples(channel[0][1], channel[1][1], channel[2][1], o + 48);
  }
  return JpegConvertPairsPortably(pair, pairs - p, o);
}

}  // namespace

namespace jpeg_pair_converter_avx2 {
T_fnConvertPairs ConverterIfAvailable() {
  return foundation::ProcessorHasAvx2() ? ConvertPairs : nullptr;
}
}  // namespace jpeg_pair_converter_avx2

#else

namespace jpeg_pair_converter_avx2 {
T_fnConvertPairs ConverterIfAvailable() { return nullptr; }
}  // namespace jpeg_pair_converter_avx2

#endif
