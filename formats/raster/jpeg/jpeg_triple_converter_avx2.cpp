// Pixels with their own Y, Cb and Cr to blue-green-red with AVX2: byte shuffles or shifts gather
// each channel of sixteen pixels, the chroma terms are the scalar loop's 32-bit products rounded
// and shifted, and the shuffles of the pair converter lay the channels out again as triples.
#include "formats/raster/jpeg/jpeg_triple_converter_avx2.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <array>

#include "formats/raster/jpeg/jpeg_colour.h"

namespace {

#define CORVAXA_AVX2 __attribute__((target("avx2"), always_inline)) inline

// For byte i of the sixteen at byte `from` of 48 interleaved ones: its place among the sixteen
// bytes of channel `channel` (to gather), or 0x80 where the byte belongs to another channel.
constexpr std::array<uint8_t, 16> GatherMask(int32_t from, int32_t channel) {
  std::array<uint8_t, 16> mask{};
  mask.fill(0x80);
  for (int32_t pixel = 0; pixel < 16; ++pixel) {
    const int32_t at = 3 * pixel + channel - from;
    if (at >= 0 && at < 16) mask[pixel] = static_cast<uint8_t>(at);
  }
  return mask;
}

// For output byte i of sixteen (starting at byte `from` of 48), the byte of channel `channel` to
// take, or 0x80 where another channel's byte goes.
constexpr std::array<uint8_t, 16> ScatterMask(int32_t from, int32_t channel) {
  std::array<uint8_t, 16> mask{};
  for (int32_t i = 0; i < 16; ++i)
    mask[i] = (from + i) % 3 == channel ? static_cast<uint8_t>((from + i) / 3) : 0x80;
  return mask;
}

template <typename Make>
constexpr std::array<std::array<uint8_t, 16>, 9> Masks(Make make) {
  std::array<std::array<uint8_t, 16>, 9> masks{};
  for (int32_t part = 0; part < 3; ++part)
    for (int32_t channel = 0; channel < 3; ++channel)
      masks[3 * part + channel] = make(16 * part, channel);
  return masks;
}

constexpr auto kGather = Masks(GatherMask);
constexpr auto kScatter = Masks(ScatterMask);

CORVAXA_AVX2 __m128i Load(const std::array<uint8_t, 16>& mask) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask.data()));
}

// Channel `channel` of the sixteen pixels in `parts`.
CORVAXA_AVX2 __m128i Gather(const __m128i (&parts)[3], int32_t channel) {
  return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(parts[0], Load(kGather[channel])),
                                   _mm_shuffle_epi8(parts[1], Load(kGather[3 + channel]))),
                      _mm_shuffle_epi8(parts[2], Load(kGather[6 + channel])));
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
  const __m256i blue = _mm256_set1_epi32(kBlueFromCb);                                  // Cb
  const __m256i green = _mm256_set1_epi32((kGreenFromCr << 16) | (kGreenFromCb & 0xFFFF));  // both
  const __m256i red = _mm256_set1_epi32(kRedFromCr << 16);                              // Cr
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

__attribute__((target("avx2"))) uint8_t* ConvertTriples(const uint8_t* in, int32_t count,
                                                        uint8_t* o) {
  for (int32_t p = 0; p + 16 <= count; p += 16, in += 48, o += 48) {
    const __m128i parts[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32))};
    ConvertSixteen(_mm256_cvtepu8_epi16(Gather(parts, 0)), _mm256_cvtepu8_epi16(Gather(parts, 1)),
                   _mm256_cvtepu8_epi16(Gather(parts, 2)), o);
  }
  return o;
}

// One byte of each of sixteen four-byte pixels (at `shift` bits in its 32-bit word) as words in
// pixel order: the 32-bit packing works per 128-bit half, which the permutation puts right.
CORVAXA_AVX2 __m256i Field(__m256i first, __m256i second, int32_t shift) {
  const __m256i byte = _mm256_set1_epi32(0xFF);
  const __m256i a = _mm256_and_si256(_mm256_srli_epi32(first, shift), byte);
  const __m256i b = _mm256_and_si256(_mm256_srli_epi32(second, shift), byte);
  return _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
}

__attribute__((target("avx2"))) uint8_t* ConvertQuads(const uint8_t* in, int32_t count,
                                                      uint8_t* o) {
  for (int32_t p = 0; p + 16 <= count; p += 16, in += 64, o += 48) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32));
    ConvertSixteen(Field(first, second, 0), Field(first, second, 8), Field(first, second, 24), o);
  }
  return o;
}

bool HaveAvx2() {
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return available;
}

}  // namespace

namespace jpeg_triple_converter_avx2 {
T_fnConvertPixels TriplesIfAvailable() { return HaveAvx2() ? ConvertTriples : nullptr; }
T_fnConvertPixels QuadsIfAvailable() { return HaveAvx2() ? ConvertQuads : nullptr; }
}  // namespace jpeg_triple_converter_avx2

#else

namespace jpeg_triple_converter_avx2 {
T_fnConvertPixels TriplesIfAvailable() { return nullptr; }
T_fnConvertPixels QuadsIfAvailable() { return nullptr; }
}  // namespace jpeg_triple_converter_avx2

#endif
