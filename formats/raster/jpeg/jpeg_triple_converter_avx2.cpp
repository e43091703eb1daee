// Pixels with their own Y, Cb and Cr to blue-green-red with AVX2: byte shuffles or shifts gather
// each channel of sixteen pixels, the chroma terms are the scalar loop's integers
// (jpeg_convert_sixteen_avx2.h), and shuffles lay the channels out again as triples.
#include "formats/raster/jpeg/jpeg_triple_converter_avx2.h"

#if defined(__x86_64__) || defined(__i386__)

#include <array>

#include "formats/raster/jpeg/jpeg_convert_sixteen_avx2.h"
#include "foundation/processor_features.h"

namespace {

using jpeg_convert_sixteen_avx2::ConvertSixteen;
using jpeg_convert_sixteen_avx2::Load;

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

constexpr auto kGather = jpeg_convert_sixteen_avx2::Masks(GatherMask);

// Channel `channel` of the sixteen pixels in `parts`.
CORVAXA_AVX2 __m128i Gather(const __m128i (&parts)[3], int32_t channel) {
  return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(parts[0], Load(kGather[channel])),
                                   _mm_shuffle_epi8(parts[1], Load(kGather[3 + channel]))),
                      _mm_shuffle_epi8(parts[2], Load(kGather[6 + channel])));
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

}  // namespace

namespace jpeg_triple_converter_avx2 {
T_fnConvertPixels TriplesIfAvailable() { return foundation::ProcessorHasAvx2() ? ConvertTriples : nullptr; }
T_fnConvertPixels QuadsIfAvailable() { return foundation::ProcessorHasAvx2() ? ConvertQuads : nullptr; }
}  // namespace jpeg_triple_converter_avx2

#else

namespace jpeg_triple_converter_avx2 {
T_fnConvertPixels TriplesIfAvailable() { return nullptr; }
T_fnConvertPixels QuadsIfAvailable() { return nullptr; }
}  // namespace jpeg_triple_converter_avx2

#endif
