#include "formats/raster/jpeg/jpeg_row_converter.h"

#include <algorithm>
#include <vector>

#include "formats/raster/jpeg/jpeg_colour.h"
#include "formats/raster/jpeg/jpeg_fancy_converter_avx2.h"
#include "formats/raster/jpeg/jpeg_fancy_upsampling.h"
#include "formats/raster/jpeg/jpeg_pair_converter.h"
#include "formats/raster/jpeg/jpeg_triple_converter_avx2.h"

namespace {

inline uint8_t* PutBgr(uint8_t* out, const JpegRgb& c) {
  out[0] = JpegClampByte(c.b);
  out[1] = JpegClampByte(c.g);
  out[2] = JpegClampByte(c.r);
  return out + 3;
}

// Three-component YCbCr without branches per pixel.
uint8_t* ConvertYCbCr(const uint8_t* p, int64_t stride, int32_t count, uint8_t* o) {
  static const T_fnConvertPixels packed = jpeg_triple_converter_avx2::TriplesIfAvailable();
  if (stride == 3 && packed != nullptr) {
    // Packed triples go sixteen at a time; the rest below.
    const int32_t whole = count / 16 * 16;
    o = packed(p, whole, o);
    p += 3 * static_cast<int64_t>(whole);
    count -= whole;
  }
  const auto limit = [](int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
  for (int32_t i = 0; i < count; ++i, p += stride, o += 3) {
    const int32_t y = p[0], cbd = p[1] - 128, crd = p[2] - 128;
    o[0] = limit(y + jpeg_colour::BlueTerm(cbd));
    o[1] = limit(y + jpeg_colour::GreenTerm(cbd, crd));
    o[2] = limit(y + jpeg_colour::RedTerm(crd));
  }
  return o;
}

int32_t ThreeBytes(const JpegRowRequest& q, uint8_t* out) {
  if (q.componentsJpeg == 0) {
    const uint8_t* first = q.row + 3 * static_cast<int64_t>(q.first) * q.scale;
    return static_cast<int32_t>(
        ConvertYCbCr(first, 3 * static_cast<int64_t>(q.scale), q.count, out) - out);
  }
  uint8_t* o = out;
  for (int32_t i = 0; i < q.count; ++i) {
    const uint8_t* p = q.row + 3 * static_cast<int64_t>(q.first + i) * q.scale;
    if (q.componentsJpeg == 2) {
      o[0] = p[2];
      o[1] = p[1];
      o[2] = p[0];
      o += 3;
    } else {
      o[0] = p[0];
      o[1] = p[1];
      o[2] = p[2];
      o += 3;
    }
  }
  return static_cast<int32_t>(o - out);
}

int32_t TwoBytes(const JpegRowRequest& q, uint8_t* out) {
  static const T_fnConvertPixels quads = jpeg_triple_converter_avx2::QuadsIfAvailable();
  uint8_t* o = out;
  int32_t i = 0;
  // Samples that are not YCbCr (red, green and blue subsampled like luminance and chroma) go
  // through the general loop below.
  const bool stored = q.componentsJpeg != 0;
  if (!stored && q.scale == 1 && !q.oneByte) {
    // An odd first pixel and an odd last one go through the general loop below.
    const int32_t lead = q.first % 2;
    const int32_t pairs = std::max(q.count - lead, 0) / 2;
    if (lead == 0) {
      o = JpegConvertPairs(q.row + 2 * static_cast<int64_t>(q.first), pairs, o);
      i = 2 * pairs;
    }
  } else if (!stored && q.scale == 2 && !q.oneByte && quads != nullptr) {
    // Pixels of a reduced picture each fill a pair: sixteen at a time, the rest below.
    i = q.count / 16 * 16;
    o = quads(q.row + 4 * static_cast<int64_t>(q.first), i, o);
  }
  for (; i < q.count; ++i) {
    const int64_t x = static_cast<int64_t>(q.first + i) * q.scale;
    const uint8_t* pair = q.row + 4 * (x / 2);
    JpegRgb c;
    if (q.componentsJpeg == 2) {
      c = {q.row[2 * x], pair[1], pair[3]};
    } else if (stored) {
      c = {pair[3], pair[1], q.row[2 * x]};
    } else {
      c = JpegYCbCrToRgb(q.row[2 * x], pair[1], pair[3]);
    }
    if (q.oneByte) {
      *o++ = JpegClampByte(c.b);
    } else {
      o = PutBgr(o, c);
    }
  }
  return static_cast<int32_t>(o - out);
}

// Pixels `first` to `first + count - 1` of full-size YCbCr pairs, their chroma interpolated into
// four bytes a pixel, then converted sixteen at a time and the rest one by one.
uint8_t* InterpolatedQuads(const JpegChromaRows& rows, int32_t first, int32_t count, uint8_t* o,
                           T_fnConvertPixels quads) {
  thread_local std::vector<uint8_t> quadruples;
  if (count <= 0) return o;
  if (quadruples.size() < 4 * static_cast<size_t>(count))
    quadruples.resize(4 * static_cast<size_t>(count));
  JpegUpsampleChroma(rows, first, count, quadruples.data(), 4);
  const int32_t whole = count / 16 * 16;
  o = quads(quadruples.data(), whole, o);
  for (int32_t i = whole; i < count; ++i) {
    const uint8_t* p = quadruples.data() + 4 * static_cast<int64_t>(i);
    o = PutBgr(o, JpegYCbCrToRgb(p[0], p[1], p[3]));
  }
  return o;
}

// Chroma interpolated into pixels of their own first, then converted as such pixels are: YCbCr
// pairs at full size in one pass where the machine has one (the pairs with a neighbour pair on
// both sides) and into four bytes a pixel for the sixteen-at-a-time converter otherwise, the rest
// into triples.
int32_t Interpolated(const JpegRowRequest& q, uint8_t* out) {
  static const T_fnConvertPixels quads = jpeg_triple_converter_avx2::QuadsIfAvailable();
  static const T_fnConvertFancyPairs across = jpeg_fancy_converter_avx2::ForRowsIfAvailable(false);
  static const T_fnConvertFancyPairs down = jpeg_fancy_converter_avx2::ForRowsIfAvailable(true);
  thread_local std::vector<uint8_t> triples;
  thread_local std::vector<uint8_t> colours;
  const auto count = static_cast<size_t>(std::max(q.count, 0));
  JpegChromaRows rows;
  rows.row = q.row;
  rows.bytesPerPixel = q.bytesPerPixel;
  rows.pixelBytes = q.bytesPerPixel == 2 ? 2 * q.scale : 3;
  rows.neighbour = q.chromaNeighbour;
  rows.neighbourBelow = q.neighbourBelow;
  rows.chromaWidth = q.chromaWidth;
  if (quads != nullptr && q.bytesPerPixel == 2 && q.scale == 1 && q.componentsJpeg == 0 &&
      !q.oneByte) {
    const T_fnConvertFancyPairs fused = rows.neighbour != nullptr ? down : across;
    int32_t x = q.first;
    const int32_t end = q.first + q.count;
    uint8_t* o = out;
    // Whole pairs past the first chroma column and before the last, eight at a time.
    const int32_t from = std::max(x + (x & 1), 2);
    const int32_t until = std::min(end, 2 * (q.chromaWidth - 1)) & ~1;
    const int32_t pairs = fused != nullptr && until > from ? (until - from) / 16 * 8 : 0;
    if (pairs > 0) {
      o = InterpolatedQuads(rows, x, from - x, o, quads);
      o = fused(rows, from / 2, pairs, o);
      x = from + 2 * pairs;
    }
    o = InterpolatedQuads(rows, x, end - x, o, quads);
    return static_cast<int32_t>(o - out);
  }
  if (triples.size() < 3 * count) triples.resize(3 * count);
  JpegUpsampleChroma(rows, q.first, q.count, triples.data());
  JpegRowRequest whole = q;
  whole.row = triples.data();
  whole.bytesPerPixel = 3;
  whole.scale = 1;
  whole.first = 0;
  if (!q.oneByte) return ThreeBytes(whole, out);
  if (colours.size() < 3 * count) colours.resize(3 * count);
  ThreeBytes(whole, colours.data());
  for (size_t i = 0; i < count; ++i) out[i] = colours[3 * i];
  return q.count;
}

template <JpegInk kInk>
void PutInks(const uint8_t* fours, int32_t count, uint8_t* out) {
  for (int32_t i = 0; i < count; ++i, fours += 4, out += 3)
    JpegPutInk<kInk>(fours[0], fours[1], fours[2], fours[3], out);
}

// Four samples a pixel: those sampled down interpolated (or repeated), all four combined into red,
// green and blue as the writers of 4:4:4 store them, then handed out as those are.
int32_t Inks(const JpegRowRequest& q, uint8_t* out) {
  thread_local std::vector<uint8_t> fours;
  thread_local std::vector<uint8_t> triples;
  const auto count = static_cast<size_t>(std::max(q.count, 0));
  const uint8_t* pixels = q.row + 4 * static_cast<int64_t>(q.first);
  if (q.fancy) {
    if (fours.size() < 4 * count) fours.resize(4 * count);
    JpegChromaRows rows;
    rows.row = q.row;
    rows.bytesPerPixel = 4;
    rows.pixelBytes = 4;
    rows.foursAcross = q.chromaAcross;
    rows.chromaWidth = q.chromaWidth;
    rows.neighbour = q.chromaNeighbour;
    rows.neighbourBelow = q.neighbourBelow;
    JpegUpsampleChroma(rows, q.first, q.count, fours.data(), 4);
    pixels = fours.data();
  }
  if (triples.size() < 3 * count) triples.resize(3 * count);
  switch (q.ink) {
    case JpegInk::Ycck: PutInks<JpegInk::Ycck>(pixels, q.count, triples.data()); break;
    case JpegInk::PlainCmyk: PutInks<JpegInk::PlainCmyk>(pixels, q.count, triples.data()); break;
    case JpegInk::PlainYcck: PutInks<JpegInk::PlainYcck>(pixels, q.count, triples.data()); break;
    default: PutInks<JpegInk::Cmyk>(pixels, q.count, triples.data()); break;
  }
  JpegRowRequest whole = q;
  whole.row = triples.data();
  whole.bytesPerPixel = 3;
  whole.scale = 1;
  whole.first = 0;
  return ThreeBytes(whole, out);
}

}  // namespace

int32_t JpegConvertRow(const JpegRowRequest& request, uint8_t* out) {
  if (request.bytesPerPixel == 4) return Inks(request, out);
  if (request.fancy) return Interpolated(request, out);
  return request.bytesPerPixel == 3 ? ThreeBytes(request, out) : TwoBytes(request, out);
}
