#pragma once

// What the AVX2 colour converters share: sixteen pixels' luminance and chroma as 16-bit words
// turned into 48 bytes of blue-green-red triples, with the arithmetic of the per-pixel conversion
// (each chroma term a product rounded and shifted). Included only by files built for x86.
#include <immintrin.h>

#include <array>
#include <cstdint>

#include "formats/raster/jpeg/jpeg_colour.h"

#define CORVAXA_AVX2 __attribute__((target("avx2"), always_inline)) inline

namespace jpeg_convert_sixteen_avx2 {

// For output byte i of sixteen (starting at byte `from` of 48), the byte of channel `channel` to
// take, or 0x80 where another channel's byte goes.
constexpr std::array<uint8_t, 16> ScatterMask(int32_t from, int32_t channel) {
  std::array<uint8_t, 16> mask{};
  for (int32_t i = 0; i < 16; ++i)
    mask[i] = (from + i) % 3 == channel ? static_cast<uint8_t>((from + i) / 3) : 0x80;
  return mask;
}

// The masks `make` gives for each channel of each sixteen bytes of 48.
template <typename Make>
constexpr std::array<std::array<uint8_t, 16>, 9> Masks(Make make) {
  std::array<std::array<uint8_t, 16>, 9> masks{};
  for (int32_t part = 0; part < 3; ++part)
    for (int32_t channel = 0; channel < 3; ++channel)
      masks[3 * part + channel] = make(16 * part, channel);
  return masks;
}

inline constexpr auto kScatter = Masks(ScatterMask);

CORVAXA_AVX2 __m128i Load(const std::array<uint8_t, 16>& mask) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask.data()));
}

// Sixteen words limited to bytes, in order.
CORVAXA_AVX2 __m128i Bytes(__m256i words) {
  const __m256i bytes = _mm256_packus_epi16(words, words);
  return _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0x08));
}

// Red's and blue's terms, (weight × chroma + 2^13) >> 14, as one rounding multiply of words:
// (2 × chroma × weight + 2^14) >> 15 is the same integer.
static_assert(jpeg_colour::kRedBlueShift == 14);
CORVAXA_AVX2 __m256i RedBlueTerm(__m256i chroma, int32_t weight) {
  return _mm256_mulhrs_epi16(_mm256_slli_epi16(chroma, 1),
                             _mm256_set1_epi16(static_cast<int16_t>(weight)));
}

// Green's term from both chroma words, in 32-bit products rounded and shifted.
CORVAXA_AVX2 __m256i GreenTerm(__m256i cb, __m256i cr) {
  using namespace jpeg_colour;
  const __m256i weights =
      _mm256_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(kGreenFromCr) << 16) |
                                             (static_cast<uint32_t>(kGreenFromCb) & 0xFFFF)));
  const __m256i rounding = _mm256_set1_epi32(1 << (kGreenShift - 1));
  const __m256i low = _mm256_srai_epi32(
      _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(cb, cr), weights), rounding),
      kGreenShift);
  const __m256i high = _mm256_srai_epi32(
      _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(cb, cr), weights), rounding),
      kGreenShift);
  // Unpacking and packing both work per 128-bit half, so the terms come back in pixel order.
  return _mm256_packs_epi32(low, high);
}

// Sixteen pixels from their luminance and chroma as 16-bit words, to 48 bytes of triples.
CORVAXA_AVX2 void ConvertSixteen(__m256i luma, __m256i cb, __m256i cr, uint8_t* o) {
  const __m256i mid = _mm256_set1_epi16(128);
  cb = _mm256_sub_epi16(cb, mid);
  cr = _mm256_sub_epi16(cr, mid);
  const __m128i channels[3] = {
      Bytes(_mm256_add_epi16(luma, RedBlueTerm(cb, jpeg_colour::kBlueFromCb))),
      Bytes(_mm256_add_epi16(luma, GreenTerm(cb, cr))),
      Bytes(_mm256_add_epi16(luma, RedBlueTerm(cr, jpeg_colour::kRedFromCr)))};
  for (int32_t part = 0; part < 3; ++part) {
    __m128i bytes = _mm_setzero_si128();
    for (int32_t c = 0; c < 3; ++c)
      bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(channels[c], Load(kScatter[3 * part + c])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16 * part), bytes);
  }
}

}  // namespace jpeg_convert_sixteen_avx2
