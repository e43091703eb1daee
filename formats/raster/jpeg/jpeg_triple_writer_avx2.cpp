// The full-scale 4:4:4 and 4:4:0 MCUs to Y, Cb, Cr triples with byte shuffles: each row's eight
// luminance and eight Cb samples share a register, and two shuffles of it and of the eight Cr
// samples give the row's 24 bytes. A 4:4:0 MCU is two luminance blocks one above the other, and
// each chroma row serves two pixel rows.
#include "formats/raster/jpeg/jpeg_triple_writer_avx2.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "foundation/processor_features.h"

namespace {

constexpr int32_t kBlock = 64;

// `kLumaBlocks` luminance blocks one above the other, then the Cb and the Cr block.
template <int32_t kLumaBlocks>
__attribute__((target("avx2"))) void WriteTriples(const uint8_t* s, uint8_t* out,
                                                  int64_t bytesPerLine) {
  const uint8_t* cb = s + kLumaBlocks * kBlock;
  const uint8_t* cr = cb + kBlock;
  // Bytes 0-15 of a row: from the luminance (0-7) and Cb (8-15) register, then from Cr.
  const __m128i fromLumaCb = _mm_setr_epi8(0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5);
  const __m128i fromCr = _mm_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1);
  // Bytes 16-23.
  const __m128i tailFromLumaCb =
      _mm_setr_epi8(13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i tailFromCr =
      _mm_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1);
  for (int32_t y = 0; y < 8 * kLumaBlocks; ++y) {
    const auto load8 = [](const uint8_t* at) {
      return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
    };
    const int32_t chroma = y / kLumaBlocks * 8;
    const __m128i lumaCb = _mm_unpacklo_epi64(load8(s + 8 * y), load8(cb + chroma));
    const __m128i crRow = load8(cr + chroma);
    uint8_t* row = out + y * bytesPerLine;
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(row),
        _mm_or_si128(_mm_shuffle_epi8(lumaCb, fromLumaCb), _mm_shuffle_epi8(crRow, fromCr)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(row + 16),
                     _mm_or_si128(_mm_shuffle_epi8(lumaCb, tailFromLumaCb),
                                  _mm_shuffle_epi8(crRow, tailFromCr)));
  }
}

}  // namespace

namespace jpeg_triple_writer_avx2 {
T_fnWrite FullScaleIfAvailable(JpegLayout layout) {
  if (!foundation::ProcessorHasAvx2()) return nullptr;
  switch (layout) {
    case JpegLayout::Colour1x1:
      return WriteTriples<1>;
    case JpegLayout::Colour1x2:
      return WriteTriples<2>;
    default:
      return nullptr;
  }
}
}  // namespace jpeg_triple_writer_avx2

#else

namespace jpeg_triple_writer_avx2 {
T_fnWrite FullScaleIfAvailable(JpegLayout) { return nullptr; }
}  // namespace jpeg_triple_writer_avx2

#endif
