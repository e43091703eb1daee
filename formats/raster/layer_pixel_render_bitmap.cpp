// The direct renderer into a bitmap: nearest-neighbour stepping with one accumulator for rows
// and one for columns. Each source row is read once and reused for every destination row it
// covers; when the destination is coarser, rows and pixels are skipped without reading.

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/raster/layer_pixel.h"
#include "formats/raster/pixel_arith.h"
#include "formats/raster/pixel_render_plan.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"

using raster::RoundEven;
using raster::Trunc;

namespace {

// Copies one pixel, writing pure black as (1, 1, 1).
void CopyPixelLiftingBlack(const uint8_t* _from, uint8_t* _to) {
  if ((_from[0] | _from[1] | _from[2]) == 0) std::memset(_to, 1, 3);
  else std::memcpy(_to, _from, 3);
}

// Copies `_count` pixels, writing pure black as (1, 1, 1). Sixteen pixels go at a time: three
// loads, and three compares that find no zero byte in nearly all of a photo's.
void CopyLiftingBlack(const uint8_t* _from, uint8_t* _to, int64_t _count) {
  int64_t i = 0;
#if defined(__SSE2__)
  // A pixel is black where its three bytes are zero: three set bits from a pixel's first byte
  // on in the mask of zero bytes.
  constexpr uint64_t kPixelStarts = 0x249249249249;
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= _count; i += 16) {
    const uint8_t* s = _from + 3 * i;
    uint8_t* d = _to + 3 * i;
    const auto copyZeros = [&](int32_t at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at), v);
      const int32_t mask = _mm_movemask_epi8(_mm_cmpeq_epi8(v, zero));
      return static_cast<uint64_t>(static_cast<uint32_t>(mask));
    };
    const uint64_t zeros = copyZeros(0) | copyZeros(16) << 16 | copyZeros(32) << 32;
    for (uint64_t black = zeros & zeros >> 1 & zeros >> 2 & kPixelStarts; black != 0;
         black &= black - 1)
      std::memset(d + std::countr_zero(black), 1, 3);
  }
#endif
  for (; i < _count; ++i) CopyPixelLiftingBlack(_from + 3 * i, _to + 3 * i);
}

// Whether a pixel is the colour key `_key` (blue, green, red), compared as drawing compares it:
// with every zero component raised to 1, as the key's own are.
bool IsKeyColour(const uint8_t* _pixel, const uint8_t* _key) {
  return std::max<uint8_t>(_pixel[0], 1) == _key[0] && std::max<uint8_t>(_pixel[1], 1) == _key[1] &&
         std::max<uint8_t>(_pixel[2], 1) == _key[2];
}

// Copies one pixel as PaintRow does; a pixel of the colour key `_key` (none when null) is not
// painted.
void PaintPixel(const uint8_t* _from, uint8_t* _to, const uint8_t* _key) {
  if (_key && IsKeyColour(_from, _key)) return;
  CopyPixelLiftingBlack(_from, _to);
}

// Writes one destination row from the buffered source pixels: `_kx` destination pixels per
// source pixel, starting at column `_dstCol`, until `_count` pixels are written or the row
// ends. Pure black is written as (1, 1, 1), so black in the result only stands where nothing
// was painted; pixels of the colour key `_key` (blue, green, red; none when null) are
// transparent and left unpainted.
void PaintRow(const uint8_t* _line, int64_t _srcCount, uint8_t* _row, int32_t _width,
              int32_t _dstCol, int64_t _count, double _kx, double _xacc0, const uint8_t* _key) {
  if (_kx == 1 && _xacc0 >= 1 && _xacc0 < 2) {
    // One destination pixel per source pixel, as the stepping below would give: a picture shown
    // at its own size (or dumped whole) is copied without the accumulator.
    const int64_t count = std::min<int64_t>(_count, int64_t{_width} - _dstCol);
    if (count <= 0) return;
    uint8_t* d = _row + 3 * int64_t{_dstCol};
    const int64_t copied = std::min(count, _srcCount);
    if (copied <= 0) return;
    if (_key) {
      for (int64_t i = 0; i < count; ++i)
        PaintPixel(_line + 3 * std::min(i, copied - 1), d + 3 * i, _key);
      return;
    }
    CopyLiftingBlack(_line, d, copied);
    // Past the source's end its last pixel repeats.
    for (int64_t i = copied; i < count; ++i) std::memcpy(d + 3 * i, d + 3 * (copied - 1), 3);
    return;
  }
  double xacc = _xacc0;
  int64_t written = 0;
  int64_t column = _dstCol;
  int64_t pixel = 0;
  while (written < _count) {
    while (xacc >= 1) {
      PaintPixel(_line + 3 * pixel, _row + 3 * column, _key);
      if (++column >= _width) return;
      ++written;
      xacc -= 1;
    }
    if (pixel + 1 < _srcCount) ++pixel;
    xacc += _kx;
  }
}

}  // namespace

void TGIS_LayerPixel::WaitForSourceArea() {
  bool ready = false;
  bool pending = true;
  CheckAreaRead(false, ready, pending);
  while (pending && !HourglassShake()) CheckAreaRead(false, ready, pending);
}

bool TGIS_LayerPixel::RenderToBitmap(const TGIS_Extent& _extent, TGIS_PixelBuffer& _bitmap) {
  const int32_t width = _bitmap.Width();
  const int32_t height = _bitmap.Height();
  if (!raster::IsProperExtent(_extent) || !raster::ExtentsTouch(_extent, FExtent) ||
      FCellWidth == 0 || FCellHeight == 0 || width == 0 || height == 0 || !getLineFunc)
    return false;
  Alive();
  rowsNr = 1;
  raster::DirectRenderPlan g;
  if (!g.Plan(_extent, FExtent, width, height, baseCellWidth, baseCellHeight)) return false;

  int32_t nDstCols = RoundEven((g.cx1 - g.cx0) / g.dx);
  int32_t nSrcCols = Trunc(g.cx1 / g.sx) - Trunc(g.cx0 / g.sx) + 1;
  if (nSrcCols <= 0) return false;
  if (static_cast<int64_t>(g.srcCol) + nSrcCols > baseCellWidth) {
    if (g.srcCol < baseCellWidth)
      nSrcCols = baseCellWidth - g.srcCol;
    else
      g.srcCol = std::max(baseCellWidth - nSrcCols, 0);
  }
  int32_t nSrcRows = RoundEven((g.cy1 - g.cy0) / g.sy);

  const double z = SetFileScale(nDstCols, nSrcCols);
  Alive();
  int32_t lastRow = baseCellHeight - 1;
  int32_t lineWidth = baseCellWidth;
  if (z < 1) {
    g.ReduceSource(z, nSrcCols, nSrcRows);
    lastRow = RoundEven(baseCellHeight * z) - 1;
    lineWidth = std::max(RoundEven(baseCellWidth * z), nSrcCols);
  }

  int32_t nDstRows = RoundEven((g.cy1 - g.cy0) / g.dy);
  if (nDstCols <= 0 || nDstRows <= 0) return false;
  nDstCols = std::min(nDstCols, width - g.dstCol);
  nDstRows = std::min(nDstRows, height - g.dstRow);
  // A layer that starts at the raster's very edge leaves nothing to paint.
  if (nDstCols <= 0 || nDstRows <= 0 || nSrcCols <= 0) return false;

  double yacc = raster::AccumulatorStart(g.ky, g.yph, g.srcRow);
  const double xacc0 = raster::AccumulatorStart(g.kx, g.xph, g.srcCol);
  int32_t j = g.srcRow;
  int32_t k = g.dstRow;
  int32_t alphaRowsLeft = height;

  std::vector<uint8_t> line(static_cast<size_t>(lineWidth) * 3 + 12, 0);
  const int64_t readCols = std::min<int64_t>(nSrcCols, lineWidth);
  const bool withAlpha = isPartialTransparent && !alphaBuffer.empty();
  std::vector<uint8_t> alphaLine(withAlpha ? static_cast<size_t>(readCols) : 0);
  size_t alphaAt = 0;
  const size_t alphaRowBytes = static_cast<size_t>(nDstCols);

  partSrcRect = {g.srcCol, g.srcRow, g.srcCol + nDstCols - 1, g.srcRow + nSrcRows - 1};
  StartAreaRead(partSrcRect);
  if (nSrcRows > nDstRows && j > 0) ++j;

  const bool shadow = GetParams().Pixel().GridShadow();
  // A picture with a colour key (a transparent colour of its file) leaves its key's pixels
  // unpainted, as drawing does. A key with a zero component is the marker that black is
  // transparent, which lifting black already keeps apart.
  const uint8_t keyColour[3] = {internalTransparentColor.Blue, internalTransparentColor.Green,
                                internalTransparentColor.Red};
  const uint8_t* key = internalTransparentColor.Reserved == 255 && !FIsGridImage &&
                               keyColour[0] != 0 && keyColour[1] != 0 && keyColour[2] != 0
                           ? keyColour
                           : nullptr;
  for (int32_t i = 0; i < nDstRows;) {
    if (yacc >= 1) {
      // Cut to the picture, not to the announced rectangle: its row count is rounded, and an
      // extent that straddles source rows touches one row more than it says.
      j = std::clamp(j, 0, std::max(lastRow, 0));
      SetShadow(shadow, j);
      WaitForSourceArea();
      getLineFunc(line.data(), j, 3 * g.srcCol, static_cast<int32_t>(3 * readCols));
      if (withAlpha) {
        if (!defaultPartialTransparent) {
          workAlpha = line.data();
          workAlphaBytes = 3 * readCols;
        }
        ReadAlphaLine(alphaLine.data(), j, g.srcCol, static_cast<int32_t>(readCols));
        workAlpha = nullptr;
        workAlphaBytes = 0;
        // One alpha row for every destination row this source row gives.
        for (double t = yacc; t >= 1 && alphaRowsLeft > 0; t -= 1) {
          if (alphaAt + alphaRowBytes > alphaBuffer.size()) break;
          StretchAlphaRow(alphaLine.data(), alphaBuffer.data() + alphaAt,
                          static_cast<double>(readCols), nDstCols, xacc0);
          alphaAt += alphaRowBytes;
          --alphaRowsLeft;
        }
      }
    }
    while (yacc >= 1) {
      PaintRow(line.data(), readCols, _bitmap.Row(k), width, g.dstCol, nDstCols, g.kx, xacc0,
               key);
      if (++k >= height) break;
      yacc -= 1;
      ++i;
    }
    if (k >= height) break;
    if (j < lastRow) ++j;
    yacc += g.ky;
  }

  // Rows the rendering did not reach stay fully transparent.
  if (withAlpha && alphaRowsLeft > 0) {
    const size_t end = std::min(alphaBuffer.size(), alphaRowBytes * static_cast<size_t>(nDstRows));
    if (alphaAt < end) std::fill(alphaBuffer.begin() + alphaAt, alphaBuffer.begin() + end, 0);
  }
  return true;
}
