#include "formats/raster/jpeg/jpeg_row_converter.h"

#include <algorithm>
#include <array>

#include "formats/raster/jpeg/jpeg_colour.h"

namespace {

inline uint8_t* PutBgr(uint8_t* out, const JpegRgb& c) {
  out[0] = JpegClampByte(c.b);
  out[1] = JpegClampByte(c.g);
  out[2] = JpegClampByte(c.r);
  return out + 3;
}

int32_t ThreeBytes(const JpegRowRequest& q, uint8_t* out) {
  uint8_t* o = out;
  for (int32_t i = 0; i < q.count; ++i) {
    const uint8_t* p = q.row + 3 * static_cast<int64_t>(q.first + i) * q.scale;
    if (q.componentsJpeg == 2) {
      o[0] = p[2];
      o[1] = p[1];
      o[2] = p[0];
      o += 3;
    } else if (q.componentsJpeg != 0) {
      o[0] = p[0];
      o[1] = p[1];
      o[2] = p[2];
      o += 3;
    } else {
      JpegRgb c = JpegYCbCrToRgb(p[0], p[1], p[2]);
      if (q.fourComponents) {
        int32_t m = std::min({c.r, c.g, c.b});
        m -= m / 3;
        c = {255 - (c.r + m), 255 - (c.g + m), 255 - (c.b + m)};
      }
      o = PutBgr(o, c);
    }
  }
  return static_cast<int32_t>(o - out);
}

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

// Full scale, blue-green-red: the chroma terms are worked out once per pixel pair. Because
// 1024 * y is a multiple of 1024, floor((1024 * y + t) / 1024) is y + (t >> 10); and flooring gives
// the same clamped byte as the truncating quotient, as both lie below 0 exactly when the sum does.
uint8_t* FullScalePairs(const uint8_t* pair, int32_t pairs, uint8_t* o) {
  for (int32_t p = 0; p < pairs; ++p, pair += 4) {
    const int32_t cbd = pair[1] - 128, crd = pair[3] - 128;
    const int32_t red = (1436 * crd) >> 10, green = (-352 * cbd - 731 * crd) >> 10,
                  blue = (1815 * cbd) >> 10;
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

int32_t TwoBytes(const JpegRowRequest& q, uint8_t* out) {
  uint8_t* o = out;
  int32_t i = 0;
  if (q.scale == 1 && !q.oneByte) {
    // An odd first pixel and an odd last one go through the general loop below.
    const int32_t lead = q.first % 2;
    const int32_t pairs = std::max(q.count - lead, 0) / 2;
    if (lead == 0) {
      o = FullScalePairs(q.row + 2 * static_cast<int64_t>(q.first), pairs, o);
      i = 2 * pairs;
    }
  }
  for (; i < q.count; ++i) {
    const int64_t x = static_cast<int64_t>(q.first + i) * q.scale;
    const uint8_t* pair = q.row + 4 * (x / 2);
    const JpegRgb c = JpegYCbCrToRgb(q.row[2 * x], pair[1], pair[3]);
    if (q.oneByte) {
      *o++ = JpegClampByte(c.b);
    } else {
      o = PutBgr(o, c);
    }
  }
  return static_cast<int32_t>(o - out);
}

}  // namespace

int32_t JpegConvertRow(const JpegRowRequest& request, uint8_t* out) {
  return request.bytesPerPixel == 3 ? ThreeBytes(request, out) : TwoBytes(request, out);
}
