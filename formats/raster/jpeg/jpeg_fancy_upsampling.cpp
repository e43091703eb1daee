#include "formats/raster/jpeg/jpeg_fancy_upsampling.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// h1v2: each sample sampled down three parts its own row and one part its neighbour's, rounded
// towards the neighbour's side as libjpeg rounds (1 above, 2 below, of 4). Pixels of three or
// four bytes, the first never sampled down.
void Vertical(const JpegChromaRows& r, int32_t first, int32_t count, uint8_t* out, int32_t stride) {
  const int32_t bias = r.neighbourBelow ? 2 : 1, bytes = r.bytesPerPixel;
  const uint8_t* p = r.row + bytes * static_cast<int64_t>(first);
  const uint8_t* n = r.neighbour + bytes * static_cast<int64_t>(first);
  for (int32_t i = 0; i < count; ++i, p += bytes, n += bytes, out += stride) {
    out[0] = p[0];
    for (int32_t k = 1; k < bytes; ++k)
      out[k == bytes - 1 ? stride - 1 : k] = static_cast<uint8_t>((3 * p[k] + n[k] + bias) >> 2);
  }
}

#if defined(__SSE2__)
// Four full-size pairs at a time into pixels of four bytes, from pair `_i` on while pairs up to
// `_end` (exclusive, each with a right neighbour) remain; returns the first pair not done.
template <bool kDown>
int32_t PairsOfFour(const JpegChromaRows& r, int32_t _i, int32_t _end, uint8_t*& _out) {
  constexpr int32_t kLeftBias = kDown ? 8 : 4, kRightBias = kDown ? 7 : 8;
  const __m128i zero = _mm_setzero_si128();
  const __m128i leftBias = _mm_set1_epi16(kLeftBias), rightBias = _mm_set1_epi16(kRightBias);
  const __m128i lumaLane = _mm_set_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  const __m128i chromaLanes = _mm_set_epi16(-1, 0, -1, 0, -1, 0, -1, 0);
  // The column sums of the 16 bytes at `_at` (four pairs), as two halves of 16-bit lanes.
  const auto sums = [&](int64_t _at, __m128i& _lo, __m128i& _hi) {
    const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.row + _at));
    _lo = _mm_unpacklo_epi8(own, zero);
    _hi = _mm_unpackhi_epi8(own, zero);
    if constexpr (kDown) {
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.neighbour + _at));
      _lo =
          _mm_add_epi16(_mm_add_epi16(_lo, _mm_slli_epi16(_lo, 1)), _mm_unpacklo_epi8(next, zero));
      _hi =
          _mm_add_epi16(_mm_add_epi16(_hi, _mm_slli_epi16(_hi, 1)), _mm_unpackhi_epi8(next, zero));
    } else {
      _lo = _mm_slli_epi16(_lo, 2);
      _hi = _mm_slli_epi16(_hi, 2);
    }
  };
  const auto half = [&](__m128i _luma, __m128i _prev, __m128i _this, __m128i _next) {
    const __m128i three = _mm_add_epi16(_this, _mm_slli_epi16(_this, 1));
    const __m128i left = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(three, _prev), leftBias), 4);
    const __m128i right = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(three, _next), rightBias), 4);
    // The second pixel's Y (lane 2 of each pair) to lane 0.
    const __m128i secondLuma = _mm_shufflehi_epi16(
        _mm_shufflelo_epi16(_luma, _MM_SHUFFLE(3, 2, 1, 2)), _MM_SHUFFLE(3, 2, 1, 2));
    const __m128i first =
        _mm_or_si128(_mm_and_si128(_luma, lumaLane), _mm_and_si128(left, chromaLanes));
    const __m128i second =
        _mm_or_si128(_mm_and_si128(secondLuma, lumaLane), _mm_and_si128(right, chromaLanes));
    return _mm_packus_epi16(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second));
  };
  for (; _i + 4 <= _end; _i += 4, _out += 32) {
    const int64_t at = 4 * static_cast<int64_t>(_i);
    const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.row + at));
    const __m128i lumaLo = _mm_unpacklo_epi8(own, zero), lumaHi = _mm_unpackhi_epi8(own, zero);
    __m128i prevLo, prevHi, thisLo, thisHi, nextLo, nextHi;
    sums(at - 4, prevLo, prevHi);
    sums(at, thisLo, thisHi);
    sums(at + 4, nextLo, nextHi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(_out), half(lumaLo, prevLo, thisLo, nextLo));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(_out + 16), half(lumaHi, prevHi, thisHi, nextHi));
  }
  return _i;
}
#endif

// h2v1 and h2v2 over pairs: the sums of chroma column i (3 parts its own row and 1 its
// neighbour's for h2v2, four times the sample alone for h2v1, so that both share the
// horizontal weights), a left pixel (3 × its own + its left neighbour's) and a right pixel
// (3 × its own + its right neighbour's), over 16 with libjpeg's biases (8 and 7 for h2v2, 4 and
// 8 for h2v1). The first column's left pixel and the last column's right pixel take the
// column's own sum alone.
template <bool kDown>
void Across(const JpegChromaRows& r, int32_t first, int32_t count, uint8_t* out, int32_t stride) {
  constexpr int32_t kLeftBias = kDown ? 8 : 4, kRightBias = kDown ? 7 : 8;
  const int32_t last = r.chromaWidth - 1;
  const int64_t pixelBytes = r.pixelBytes, columnBytes = 2 * pixelBytes;
  const auto sum = [&](int32_t i, int32_t k) -> int32_t {
    const int32_t own = r.row[columnBytes * i + k];
    if constexpr (kDown) return 3 * own + r.neighbour[columnBytes * i + k];
    return 4 * own;
  };
  // Pairs and reduced pixels hold Cb and Cr at bytes 1 and 3 (Cr written last), fours their three
  // at bytes 1 to 3.
  const int32_t step = r.foursAcross ? 1 : 2;
  const auto pixel = [&](int32_t x, uint8_t* o) {
    const int32_t i = x >> 1;
    o[0] = r.row[pixelBytes * x];
    for (int32_t k = 1; k <= 3; k += step) {
      const int32_t t = sum(i, k);
      int32_t v;
      if ((x & 1) == 0)
        v = i == 0 ? (4 * t + 8) >> 4 : (3 * t + sum(i - 1, k) + kLeftBias) >> 4;
      else
        v = i == last ? (4 * t + 7) >> 4 : (3 * t + sum(i + 1, k) + kRightBias) >> 4;
      o[k == 3 ? stride - 1 : k] = static_cast<uint8_t>(v);
    }
  };
  int32_t x = first;
  const int32_t end = first + count;
  if (r.foursAcross) {
    for (; x < end; ++x, out += stride) pixel(x, out);
    return;
  }
  // Pixels at the first and last columns, and an odd first pixel, one by one; whole pairs
  // between them with each column's sums taken once.
  for (; x < end && (x < 2 || (x & 1) != 0); ++x, out += stride) pixel(x, out);
  const int32_t pairsEnd = std::min(end, 2 * last) & ~1;
#if defined(__SSE2__)
  if (stride == 4 && pixelBytes == 2 && x < pairsEnd)
    x = 2 * PairsOfFour<kDown>(r, x >> 1, pairsEnd >> 1, out);
#endif
  // Each pair on its own (no sum carried from one to the next), so that the compiler can take
  // several at once.
  const int32_t firstPair = x >> 1, pairs = std::max(pairsEnd - x, 0) >> 1;
  for (int32_t n = 0; n < pairs; ++n) {
    const int32_t i = firstPair + n;
    const int32_t prevB = sum(i - 1, 1), prevR = sum(i - 1, 3);
    const int32_t thisB = sum(i, 1), thisR = sum(i, 3);
    const int32_t nextB = sum(i + 1, 1), nextR = sum(i + 1, 3);
    uint8_t* o = out + 2 * stride * static_cast<int64_t>(n);
    o[0] = r.row[columnBytes * i];
    o[1] = static_cast<uint8_t>((3 * thisB + prevB + kLeftBias) >> 4);
    o[stride - 1] = static_cast<uint8_t>((3 * thisR + prevR + kLeftBias) >> 4);
    o[stride] = r.row[columnBytes * i + pixelBytes];
    o[stride + 1] = static_cast<uint8_t>((3 * thisB + nextB + kRightBias) >> 4);
    o[2 * stride - 1] = static_cast<uint8_t>((3 * thisR + nextR + kRightBias) >> 4);
  }
  x += 2 * pairs;
  out += 2 * stride * static_cast<int64_t>(pairs);
  for (; x < end; ++x, out += stride) pixel(x, out);
}

}  // namespace

void JpegUpsampleChroma(const JpegChromaRows& rows, int32_t first, int32_t count, uint8_t* pixels,
                        int32_t stride) {
  if (count <= 0) return;
  if (rows.bytesPerPixel >= 3 && !rows.foursAcross) {
    Vertical(rows, first, count, pixels, stride);
  } else if (rows.neighbour != nullptr) {
    Across<true>(rows, first, count, pixels, stride);
  } else {
    Across<false>(rows, first, count, pixels, stride);
  }
}
