#include "formats/raster/jpeg/jpeg_fancy_upsampling.h"

#include <algorithm>

namespace {

// h1v2: each chroma sample three parts its own row and one part its neighbour's, rounded
// towards the neighbour's side as libjpeg rounds (1 above, 2 below, of 4).
void Vertical(const JpegChromaRows& r, int32_t first, int32_t count, uint8_t* out) {
  const int32_t bias = r.neighbourBelow ? 2 : 1;
  const uint8_t* p = r.row + 3 * static_cast<int64_t>(first);
  const uint8_t* n = r.neighbour + 3 * static_cast<int64_t>(first);
  for (int32_t i = 0; i < count; ++i, p += 3, n += 3, out += 3) {
    out[0] = p[0];
    out[1] = static_cast<uint8_t>((3 * p[1] + n[1] + bias) >> 2);
    out[2] = static_cast<uint8_t>((3 * p[2] + n[2] + bias) >> 2);
  }
}

// h2v1 and h2v2 over pairs: the sums of chroma column i (3 parts its own row and 1 its
// neighbour's for h2v2, four times the sample alone for h2v1, so that both share the
// horizontal weights), a left pixel (3 × its own + its left neighbour's) and a right pixel
// (3 × its own + its right neighbour's), over 16 with libjpeg's biases (8 and 7 for h2v2, 4 and
// 8 for h2v1). The first column's left pixel and the last column's right pixel take the
// column's own sum alone.
template <bool kDown>
void Across(const JpegChromaRows& r, int32_t first, int32_t count, uint8_t* out) {
  constexpr int32_t kLeftBias = kDown ? 8 : 4, kRightBias = kDown ? 7 : 8;
  const int32_t last = r.chromaWidth - 1;
  const int64_t pixelBytes = r.pixelBytes, columnBytes = 2 * pixelBytes;
  const auto sum = [&](int32_t i, int32_t k) -> int32_t {
    const int32_t own = r.row[columnBytes * i + k];
    if constexpr (kDown) return 3 * own + r.neighbour[columnBytes * i + k];
    return 4 * own;
  };
  const auto pixel = [&](int32_t x, uint8_t* o) {
    const int32_t i = x >> 1;
    o[0] = r.row[pixelBytes * x];
    for (int32_t k = 1; k <= 3; k += 2) {
      const int32_t t = sum(i, k);
      int32_t v;
      if ((x & 1) == 0)
        v = i == 0 ? (4 * t + 8) >> 4 : (3 * t + sum(i - 1, k) + kLeftBias) >> 4;
      else
        v = i == last ? (4 * t + 7) >> 4 : (3 * t + sum(i + 1, k) + kRightBias) >> 4;
      o[(k + 1) / 2] = static_cast<uint8_t>(v);
    }
  };
  int32_t x = first;
  const int32_t end = first + count;
  // Pixels at the first and last columns, and an odd first pixel, one by one; whole pairs
  // between them with each column's sums taken once.
  for (; x < end && (x < 2 || (x & 1) != 0); ++x, out += 3) pixel(x, out);
  const int32_t pairsEnd = std::min(end, 2 * last) & ~1;
  if (x < pairsEnd) {
    const uint8_t* p = r.row + pixelBytes * x;
    int32_t i = x >> 1;
    int32_t prevB = sum(i - 1, 1), prevR = sum(i - 1, 3);
    int32_t thisB = sum(i, 1), thisR = sum(i, 3);
    for (; x < pairsEnd; x += 2, ++i, p += columnBytes, out += 6) {
      const int32_t nextB = sum(i + 1, 1), nextR = sum(i + 1, 3);
      out[0] = p[0];
      out[1] = static_cast<uint8_t>((3 * thisB + prevB + kLeftBias) >> 4);
      out[2] = static_cast<uint8_t>((3 * thisR + prevR + kLeftBias) >> 4);
      out[3] = p[pixelBytes];
      out[4] = static_cast<uint8_t>((3 * thisB + nextB + kRightBias) >> 4);
      out[5] = static_cast<uint8_t>((3 * thisR + nextR + kRightBias) >> 4);
      prevB = thisB, prevR = thisR, thisB = nextB, thisR = nextR;
    }
  }
  for (; x < end; ++x, out += 3) pixel(x, out);
}

}  // namespace

void JpegUpsampleChroma(const JpegChromaRows& rows, int32_t first, int32_t count,
                        uint8_t* triples) {
  if (count <= 0) return;
  if (rows.bytesPerPixel == 3) {
    Vertical(rows, first, count, triples);
  } else if (rows.neighbour != nullptr) {
    Across<true>(rows, first, count, triples);
  } else {
    Across<false>(rows, first, count, triples);
  }
}
