#include "formats/raster/jpeg/jpeg_pair_converter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "formats/raster/jpeg/jpeg_colour.h"
#include "formats/raster/jpeg/jpeg_pair_converter_avx2.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Limits y + t to a byte by one look-up: y is 0-255 and the chroma terms t of the pair loop lie
// within -227..226, so indices -256..511 cover every sum.
struct ByteLimiter {
  static constexpr int32_t kBelow = 256;
  std::array<uint8_t, 768> table{};
  constexpr ByteLimiter() {
    for (int32_t i = 0; i < 768; ++i)
      table[i] = static_cast<uint8_t>(std::clamp(i - kBelow, 0, 255));
  }
  uint8_t operator()(int32_t v) const { return table[static_cast<size_t>(v + kBelow)]; }
};
constexpr ByteLimiter kLimit;

// The chroma terms are worked out once per pixel pair.
uint8_t* ConvertPairs(const uint8_t* pair, int32_t pairs, uint8_t* o) {
  for (int32_t p = 0; p < pairs; ++p, pair += 4) {
    const int32_t cbd = pair[1] - 128, crd = pair[3] - 128;
    const int32_t red = jpeg_colour::RedTerm(crd), green = jpeg_colour::GreenTerm(cbd, crd),
                  blue = jpeg_colour::BlueTerm(cbd);
    const int32_t y0 = pair[0], y1 = pair[2];
    o[0] = kLimit(y0 + blue);
    o[1] = kLimit(y0 + green);
    o[2] = kLimit(y0 + red);
    o[3] = kLimit(y1 + blue);
    o[4] = kLimit(y1 + green);
    o[5] = kLimit(y1 + red);
    o += 6;
  }
  return o;
}

#if defined(__SSE2__)

// One chroma term of four pairs: the (Cb - 128, Cr - 128) words times `weights`, summed per pair
// in 32 bits, rounded and shifted by `shift`, exactly as the scalar terms.
inline __m128i ChromaTerm(__m128i chroma, __m128i weights, int32_t shift) {
  const __m128i sums =
      _mm_add_epi32(_mm_madd_epi16(chroma, weights), _mm_set1_epi32(1 << (shift - 1)));
  return _mm_sra_epi32(sums, _mm_cvtsi32_si128(shift));
}

// Four pixels held as 32-bit words (blue, green, red, 0) to twelve bytes at the bottom of the
// register: each 64-bit half drops its two zero bytes, then the upper half moves down by two.
inline __m128i Pack4Pixels(__m128i pixels) {
  const __m128i first = _mm_set1_epi64x(0x0000000000FFFFFF);
  const __m128i second = _mm_set1_epi64x(0x0000FFFFFF000000);
  const __m128i halves =
      _mm_or_si128(_mm_and_si128(pixels, first), _mm_and_si128(_mm_srli_epi64(pixels, 8), second));
  const __m128i low6 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i next6 = _mm_setr_epi8(0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0);
  return _mm_or_si128(_mm_and_si128(halves, low6), _mm_and_si128(_mm_srli_si128(halves, 2), next6));
}

// Eight pairs (sixteen pixels) per step.
uint8_t* ConvertPairsSse2(const uint8_t* pair, int32_t pairs, uint8_t* o) {
  const __m128i lowBytes = _mm_set1_epi16(0x00FF);
  const __m128i mid = _mm_set1_epi16(128);
  using namespace jpeg_colour;
  // Each 32-bit lane holds the words (Cb weight, Cr weight).
  const __m128i redWeights = _mm_set1_epi32(kRedFromCr << 16);
  const __m128i greenWeights = _mm_set1_epi32((kGreenFromCr << 16) | (kGreenFromCb & 0xFFFF));
  const __m128i blueWeights = _mm_set1_epi32(kBlueFromCb);
  const __m128i zero = _mm_setzero_si128();
  for (int32_t p = 0; p + 8 <= pairs; p += 8, pair += 32, o += 48) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pair));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pair + 16));
    // As 16-bit words each byte pair is Y + 256 × chroma, in pixel order.
    const __m128i lumaA = _mm_and_si128(a, lowBytes), lumaB = _mm_and_si128(b, lowBytes);
    const __m128i chromaA = _mm_sub_epi16(_mm_srli_epi16(a, 8), mid);
    const __m128i chromaB = _mm_sub_epi16(_mm_srli_epi16(b, 8), mid);
    __m128i channel[3];  // blue, green, red bytes of the sixteen pixels
    const __m128i weights[3] = {blueWeights, greenWeights, redWeights};
    const int32_t shifts[3] = {kRedBlueShift, kGreenShift, kRedBlueShift};
    for (int32_t c = 0; c < 3; ++c) {
      const __m128i terms = _mm_packs_epi32(ChromaTerm(chromaA, weights[c], shifts[c]),
                                            ChromaTerm(chromaB, weights[c], shifts[c]));
      const __m128i first = _mm_add_epi16(lumaA, _mm_unpacklo_epi16(terms, terms));
      const __m128i second = _mm_add_epi16(lumaB, _mm_unpackhi_epi16(terms, terms));
      channel[c] = _mm_packus_epi16(first, second);
    }
    const __m128i blueGreenLow = _mm_unpacklo_epi8(channel[0], channel[1]);
    const __m128i blueGreenHigh = _mm_unpackhi_epi8(channel[0], channel[1]);
    const __m128i redLow = _mm_unpacklo_epi8(channel[2], zero);
    const __m128i redHigh = _mm_unpackhi_epi8(channel[2], zero);
    const __m128i quads[4] = {
        _mm_unpacklo_epi16(blueGreenLow, redLow), _mm_unpackhi_epi16(blueGreenLow, redLow),
        _mm_unpacklo_epi16(blueGreenHigh, redHigh), _mm_unpackhi_epi16(blueGreenHigh, redHigh)};
    // Each store of sixteen bytes overlaps the next one's start; the last writes twelve exactly.
    for (int32_t i = 0; i < 3; ++i)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 12 * i), Pack4Pixels(quads[i]));
    const __m128i tail = Pack4Pixels(quads[3]);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 36), tail);
    const int32_t lastFour = _mm_cvtsi128_si32(_mm_srli_si128(tail, 8));
    std::memcpy(o + 44, &lastFour, 4);
  }
  const int32_t done = pairs / 8 * 8;
  return ConvertPairs(pair, pairs - done, o);
}

#endif

}  // namespace

uint8_t* JpegConvertPairsPortably(const uint8_t* pairs, int32_t count, uint8_t* out) {
#if defined(__SSE2__)
  return ConvertPairsSse2(pairs, count, out);
#else
  return ConvertPairs(pairs, count, out);
#endif
}

uint8_t* JpegConvertPairs(const uint8_t* pairs, int32_t count, uint8_t* out) {
  static const T_fnConvertPairs fastest = [] {
    const T_fnConvertPairs avx2 = jpeg_pair_converter_avx2::ConverterIfAvailable();
    return avx2 != nullptr ? avx2 : JpegConvertPairsPortably;
  }();
  return fastest(pairs, count, out);
}

std::vector<T_fnConvertPairs> JpegPairConverters() {
  std::vector<T_fnConvertPairs> converters{JpegConvertPairsPortably};
  if (const T_fnConvertPairs avx2 = jpeg_pair_converter_avx2::ConverterIfAvailable())
    converters.push_back(avx2);
  return converters;
}
