#pragma once

// What the AVX2 colour converters share: sixteen pixels' luminance and chroma as 16-bit words
// turned into 48 bytes of blue-green-red triples, with the arithmetic of the per-pixel conversion
// (the chroma terms as 32-bit products, rounded and shifted). Included only by files built for
// x86.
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

// Luminance plus the chroma term of `weights` for sixteen pixels, limited to bytes.
CORVAXA_AVX2 __m128i Channel(__m256i luma, __m256i chromaLow, __m256i chromaHigh, __m256i weights,
                             int32_t shift) {
  const __m256i rounding = _mm256_set1_epi32(1 << (shift - 1));
  const __m128i count = _mm_cvtsi32_si128(shift);
  const __m256i low =
      _mm256_sra_epi32(_mm256_add_epi32(_mm256_madd_epi16(chromaLow, weights), rounding), count);
  const __m256i high =
      _mm256_sra_epi32(_mm256_add_epi32(_mm256_madd_epi16(chromaHigh, weights), rounding), count);
  // Unpacking and packing both work per 128-bit half, so the terms come back in pixel order.
  const __m256i sums = _mm256_add_epi16(luma, _mm256_packs_epi32(low, high));
  const __m256i bytes = _mm256_packus_epi16(sums, sums);
  return _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0x08));
}

// Sixteen pixels from their luminance and chroma as 16-bit words, to 48 bytes of triples.
CORVAXA_AVX2 void ConvertSixteen(__m256i luma, __m256i cb, __m256i cr, uint8_t* o) {
  const __m256i mid = _mm256_set1_epi16(128);
  using namespace jpeg_colour;
  const __m256i blue = _mm256_set1_epi32(kBlueFromCb);                                      // Cb
  const __m256i green = _mm256_set1_epi32((kGreenFromCr << 16) | (kGreenFromCb & 0xFFFF));  // both
  const __m256i red = _mm256_set1_epi32(kRedFromCr << 16);                                  // Cr
  cb = _mm256_sub_epi16(cb, mid);
  cr = _mm256_sub_epi16(cr, mid);
  const __m256i low = _mm256_unpacklo_epi16(cb, cr), high = _mm256_unpackhi_epi16(cb, cr);
  const __m128i channels[3] = {Channel(luma, low, high, blue, kRedBlueShift),
                               Channel(luma, low, high, green, kGreenShift),
                               Channel(luma, low, high, red, kRedBlueShift)};
  for (int32_t part = 0; part < 3; ++part) {
    __m128i bytes = _mm_setzero_si128();
    for (int32_t c = 0; c < 3; ++c)
      bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(channels[c], Load(kScatter[3 * part + c])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16 * part), bytes);
  }
}

}  // namespace jpeg_convert_sixteen_avx2
