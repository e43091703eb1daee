// The direct renderer into a bitmap: each destination pixel takes the source pixel under its
// centre. Each source row is read once and reused for every destination row it covers; when the
// destination is coarser, rows and pixels are skipped without reading.

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/raster/layer_pixel.h"
#include "formats/raster/pixel_render_plan.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"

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

// Writes destination pixels `_first` .. `_last` of a row: `_columns` gives each destination
// pixel's pixel in the buffered source line. Pure black is written as (1, 1, 1), so black in the
// result only stands where nothing was painted; pixels of the colour key `_key` (blue, green, red;
// none when null) are transparent and left unpainted.
void PaintRow(const uint8_t* _line, const std::vector<int32_t>& _columns, uint8_t* _row,
              int32_t _first, int32_t _last, bool _oneToOne, const uint8_t* _key) {
  const uint8_t* from = _line + 3 * int64_t{_columns[static_cast<size_t>(_first)]};
  uint8_t* to = _row + 3 * int64_t{_first};
  if (_oneToOne && !_key) {
    // One destination pixel per source pixel: a picture shown at its own size (or dumped whole)
    // is copied as it stands.
    CopyLiftingBlack(from, to, int64_t{_last} - _first + 1);
    return;
  }
  for (int32_t i = _first; i <= _last; ++i, to += 3)
    PaintPixel(_line + 3 * int64_t{_columns[static_cast<size_t>(i)]}, to, _key);
}

}  // namespace

void TGIS_LayerPixel::WaitForSourceArea() {
  bool ready = false;
  bool pending = true;
  CheckAreaRead(false, ready, pending);
  while (pending && !HourglassShake()) CheckAreaRead(false, ready, pending);
}

bool TGIS_LayerPixel::RenderToBitmap(const TGIS_Extent& _extent, TGIS_PixelBuffer& _bitmap,
                                     double _turn) {
  const int32_t width = _bitmap.Width();
  const int32_t height = _bitmap.Height();
  const TGIS_Extent turned{_extent.XMin + _turn, _extent.YMin, _extent.XMax + _turn,
                           _extent.YMax};
  if (!raster::IsProperExtent(_extent) || !raster::ExtentsTouch(turned, FExtent) ||
      FCellWidth == 0 || FCellHeight == 0 || width == 0 || height == 0 || !getLineFunc ||
      baseCellWidth <= 0 || baseCellHeight <= 0)
    return false;
  Alive();
  rowsNr = 1;
  // Each destination pixel takes the source pixel under its centre.
  NearestPixelPlan plan;
  if (!PlanNearestPixels(_extent, width, height, plan, _turn)) return false;
  std::vector<int32_t>& columns = plan.columns;
  const std::vector<int32_t>& rows = plan.rows;
  const int32_t c0 = plan.c0, c1 = plan.c1, r0 = plan.r0, r1 = plan.r1;

  // Columns become places in the line buffer, which holds the span of source columns painted.
  const int32_t srcCol = columns[static_cast<size_t>(c0)];
  const int32_t readCols = columns[static_cast<size_t>(c1)] - srcCol + 1;
  bool oneToOne = true;
  for (int32_t i = c0; i <= c1; ++i) {
    int32_t& column = columns[static_cast<size_t>(i)];
    column -= srcCol;
    oneToOne = oneToOne && column == i - c0;
  }
  const int32_t nDstCols = c1 - c0 + 1;

  std::vector<uint8_t> line(static_cast<size_t>(readCols) * 3 + 12, 0);
  const bool withAlpha = isPartialTransparent && !alphaBuffer.empty();
  std::vector<uint8_t> alphaLine(withAlpha ? static_cast<size_t>(readCols) : 0);
  size_t alphaAt = 0;
  const size_t alphaRowBytes = static_cast<size_t>(nDstCols);

  partSrcRect = {srcCol, rows[static_cast<size_t>(r0)], srcCol + readCols - 1,
                 rows[static_cast<size_t>(r1)]};
  StartAreaRead(partSrcRect);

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
  int32_t lineRow = -1;
  for (int32_t k = r0; k <= r1; ++k) {
    // Each source row is read once, for the run of destination rows it gives.
    const int32_t j = rows[static_cast<size_t>(k)];
    if (j != lineRow) {
      lineRow = j;
      SetShadow(shadow, j);
      WaitForSourceArea();
      getLineFunc(line.data(), j, 3 * srcCol, 3 * readCols);
      if (withAlpha) {
        if (!defaultPartialTransparent) {
          workAlpha = line.data();
          workAlphaBytes = 3 * int64_t{readCols};
        }
        ReadAlphaLine(alphaLine.data(), j, srcCol, readCols);
        workAlpha = nullptr;
        workAlphaBytes = 0;
      }
    }
    // One alpha row of the painted columns for every destination row.
    if (withAlpha && alphaAt + alphaRowBytes <= alphaBuffer.size()) {
      for (int32_t i = c0; i <= c1; ++i)
        alphaBuffer[alphaAt + static_cast<size_t>(i - c0)] =
            alphaLine[static_cast<size_t>(columns[static_cast<size_t>(i)])];
      alphaAt += alphaRowBytes;
    }
    PaintRow(line.data(), columns, _bitmap.Row(k), c0, c1, oneToOne, key);
  }
  return true;
}
