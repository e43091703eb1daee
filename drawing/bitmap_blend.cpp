/*
 * Combines overlay bitmaps byte by byte and checks a bitmap for pixels of another colour. The
 * three blend functions share ForDrawnPixels, which handles layouts, bounds and the skipping of
 * black, and give it just the arithmetic for one pixel. Percentages go through a 256-entry table
 * built once per call, so no division is done per pixel. Bitmaps that are neither 24 nor 32 bits
 * deep are left alone.
 */
#include "drawing/bitmap_blend.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cstdint>

namespace {

using Table = std::array<std::uint8_t, 256>;

// t(i) = i * percent div 100, the percent clamped to 0..100.
Table PercentTable(int percent) {
  percent = std::clamp(percent, 0, 100);
  Table table{};
  for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * percent / 100);
  return table;
}

// 3 or 4 for the layouts taken here, 0 for any other.
int BytesPerPixel(const QImage& image) {
  const int depth = image.depth();
  return depth == 24 || depth == 32 ? depth / 8 : 0;
}

// Calls `pixel(s, d)` for every source pixel that is not black, over the common part.
template <class Pixel>
void ForDrawnPixels(const TBitmap& source, TBitmap& target, Pixel pixel) {
  const QImage& in = *source.Pixels();
  QImage& out = *target.Pixels();
  // Separate steps let a 24-bit source go onto a 32-bit target and the reverse.
  const int s_step = BytesPerPixel(in);
  const int d_step = BytesPerPixel(out);
  if (in.isNull() || out.isNull() || s_step == 0 || d_step == 0) return;
  const int rows = std::min(in.height(), out.height());
  const int columns = std::min(in.width(), out.width());
  for (int y = 0; y < rows; ++y) {
    // Pointers are fetched anew for each row, since rows can end in padding bytes. constScanLine
    // also keeps a shared source image from being copied.
    const std::uint8_t* s = in.constScanLine(y);
    std::uint8_t* d = out.scanLine(y);
    for (int x = 0; x < columns; ++x, s += s_step, d += d_step) {
      if ((s[0] | s[1] | s[2]) != 0) pixel(s, d);
    }
  }
}

}  // namespace

void GisBlendMix(const TBitmap& _source, TBitmap& _target, int _opacity) {
  const Table t = PercentTable(_opacity);
  ForDrawnPixels(_source, _target, [&t](const std::uint8_t* s, std::uint8_t* d) {
    // No clamping is needed: t(d) never exceeds d, and d - t(d) is at most 255 - t(255). At 50
    // percent, s = 200 and d = 101 give 101 + 100 - 50 = 151.
    for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(d[c] + t[s[c]] - t[d[c]]);
  });
}

void GisBlendAdd(const TBitmap& _source, TBitmap& _target, int _opacity, int _addition) {
  const Table ta = PercentTable(_opacity);
  const Table tb = PercentTable(_addition);
  ForDrawnPixels(_source, _target, [&](const std::uint8_t* s, std::uint8_t* d) {
    // The sum is formed in int and capped before narrowing: s = 150 at 50 percent on d = 200 at
    // 100 percent is 275, stored as 255.
    for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(std::min(255, tb[s[c]] + ta[d[c]]));
  });
}

void GisBlendCompose(const TBitmap& _source, TBitmap& _target) {
  ForDrawnPixels(_source, _target, [](const std::uint8_t* s, std::uint8_t* d) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  });
}

bool GisHasForeignPixel(const TBitmap& _bitmap, TColor _color) {
  const QImage& pixels = *_bitmap.Pixels();
  const int step = BytesPerPixel(pixels);
  if (pixels.isNull() || step == 0) return false;
  // TColor has red in its low byte while pixels start with blue, so 0x0000FF matches the bytes 0,
  // 0, 255.
  const std::uint8_t red = _color & 0xFF;
  const std::uint8_t green = (_color >> 8) & 0xFF;
  const std::uint8_t blue = (_color >> 16) & 0xFF;
  for (int y = 0; y < pixels.height(); ++y) {
    const std::uint8_t* p = pixels.constScanLine(y);
    for (int x = 0; x < pixels.width(); ++x, p += step) {
      if (p[0] != blue || p[1] != green || p[2] != red) return true;
    }
  }
  return false;
}
