// The line readers of a pixel layer: the choice of reader, the palette expanders, the base
// readers over the in-memory sources, alpha and shaded rows, single values and the per-row
// hill-shading state. Readers cut every request at the row's end and deliver only what they
// read.

#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/raster/layer_pixel.h"
#include "formats/raster/grid_row_shading.h"
#include "formats/raster/pixel_arith.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "viewer/viewer.h"

// Turns a byte range of one raster row into blue, green, red bytes, or cells into float values.
// PrepareLineReader sets getLineFunc by bit depth: the palette expanders fetch packed indices
// through ReadLine and look them up in bitPalette, other depths use ReadLine directly.
// ReadShadedLine and, for pictures, ReadGridValues call SetShadow first and then getLineFunc.
// Readers installed there take offsets and lengths in output bytes, three to a pixel, while
// ReadAlphaLine counts pixels and ReadGridValues cells.
void TGIS_LayerPixel::PrepareLineReader() {
  ResetCorrection();
  colorsNo = 256;
  if (realBitCount == 1) {
    getLineFunc = [this](uint8_t* _b, int32_t _l, int32_t _s, int32_t _n) {
      return ReadPaletteLine1(_b, _l, _s, _n);
    };
    // The leftmost pixel of a packed byte sits in its highest bit, so ReadPaletteLine1 picks the
    // mask by pixel position modulo 8.
    testMask = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  } else if (realBitCount == 4) {
    getLineFunc = [this](uint8_t* _b, int32_t _l, int32_t _s, int32_t _n) {
      return ReadPaletteLine4(_b, _l, _s, _n);
    };
    testMask = {0xF0, 0x0F, 0, 0, 0, 0, 0, 0};
  } else {
    GetLineReader(getLineFunc);
  }
  workSrcRect = {0, 0, FCellWidth - 1, FCellHeight - 1};
}

void TGIS_LayerPixel::GetLineReader(T_GetLineFunc& _reader) {
  // A reader that is already set, such as the one Build installs, is kept; only the one-bit and
  // four-bit cases of PrepareLineReader replace it.
  if (_reader) return;
  if (realBitCount == 8)
    _reader = [this](uint8_t* _b, int32_t _l, int32_t _s, int32_t _n) {
      return ReadPaletteLine8(_b, _l, _s, _n);
    };
  else
    _reader = [this](uint8_t* _b, int32_t _l, int32_t _s, int32_t _n) {
      return ReadLine(_b, _l, _s, _n);
    };
}

namespace {

void WritePaletteEntry(uint8_t* _out, const TGIS_PaletteEntry& _e) {
  _out[0] = _e.Blue;
  _out[1] = _e.Green;
  _out[2] = _e.Red;
}

}  // namespace

int32_t TGIS_LayerPixel::ReadPaletteLine1(uint8_t* _buffer, int32_t _linenr, int32_t _start,
                                          int32_t _bytes) {
  if (_start < 0 || _bytes < 3 || realLineWidth <= 0) return 0;
  const int32_t p0 = _start / 3;
  const int32_t first = p0 / 8;
  const int32_t last =
      std::min<int64_t>((static_cast<int64_t>(p0) + _bytes / 3) / 8, realLineWidth - 1);
  if (first > last) return 0;
  std::vector<uint8_t> raw(static_cast<size_t>(last - first + 1));
  const int32_t read =
      std::clamp(ReadLine(raw.data(), _linenr, first, last - first + 1), 0, last - first + 1);
  // Pixels of the first byte that lie before p0 do not count. With _start 30 and _bytes 27, nine
  // pixels are wanted from pixel 10 on: bytes 1 and 2 give 2 * 8 - 2 = 14, enough for all nine,
  // while a short read of one byte would leave 6.
  const int32_t n = std::min<int64_t>(_bytes / 3, static_cast<int64_t>(read) * 8 - p0 % 8);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t q = p0 % 8 + k;
    const bool set = (raw[static_cast<size_t>(q / 8)] & testMask[static_cast<size_t>(q % 8)]) != 0;
    WritePaletteEntry(_buffer + 3 * static_cast<int64_t>(k), bitPalette[set ? 1 : 0]);
  }
  return std::max(n, 0) * 3;
}

int32_t TGIS_LayerPixel::ReadPaletteLine4(uint8_t* _buffer, int32_t _linenr, int32_t _start,
                                          int32_t _bytes) {
  if (_start < 0 || _bytes < 3 || realLineWidth <= 0) return 0;
  const int32_t p0 = _start / 3;
  const int32_t first = p0 / 2;
  // The last byte is the one holding the last wanted pixel: _start 9 and _bytes 12 mean pixels 3
  // to 6, so bytes 1 to 3 are read unless the stored row ends earlier.
  const int32_t last =
      std::min<int64_t>((static_cast<int64_t>(p0) + _bytes / 3 - 1) / 2, realLineWidth - 1);
  if (first > last) return 0;
  std::vector<uint8_t> raw(static_cast<size_t>(last - first + 1));
  const int32_t read =
      std::clamp(ReadLine(raw.data(), _linenr, first, last - first + 1), 0, last - first + 1);
  const int32_t n = std::min<int64_t>(_bytes / 3, static_cast<int64_t>(read) * 2 - p0 % 2);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t q = p0 % 2 + k;
    const uint8_t mask = testMask[static_cast<size_t>(q % 2)];
    const uint8_t v = raw[static_cast<size_t>(q / 2)] & mask;
    // Both nibbles must become an index from 0 to 15: of a byte 0xA7 the first pixel masks to 0xA0
    // and is shifted to 10, the second is 7 as it stands.
    WritePaletteEntry(_buffer + 3 * static_cast<int64_t>(k), bitPalette[mask == 0xF0 ? v >> 4 : v]);
  }
  return std::max(n, 0) * 3;
}

int32_t TGIS_LayerPixel::ReadPaletteLine8(uint8_t* _buffer, int32_t _linenr, int32_t _start,
                                          int32_t _bytes) {
  if (_start < 0 || _bytes < 3) return 0;
  const int32_t p0 = _start / 3;
  const int32_t count = std::min(_bytes / 3, realLineWidth - p0);
  if (count <= 0) return 0;
  std::vector<uint8_t> raw(static_cast<size_t>(count));
  const int32_t read = std::clamp(ReadLine(raw.data(), _linenr, p0, count), 0, count);
  for (int32_t k = 0; k < read; ++k)
    WritePaletteEntry(_buffer + 3 * static_cast<int64_t>(k),
                      bitPalette[raw[static_cast<size_t>(k)]]);
  return read * 3;
}

int32_t TGIS_LayerPixel::ReadLine(uint8_t* _buffer, int32_t _linenr, int32_t _start,
                                  int32_t _bytes) {
  if (_linenr < 0 || _start < 0 || _bytes <= 0) return 0;
  if (impBmp) {
    if (_linenr >= impBmp->Height()) return 0;
    const int64_t n = std::min<int64_t>(_bytes, static_cast<int64_t>(impBmp->Width()) * 3 - _start);
    if (n <= 0) return 0;
    std::memcpy(_buffer, impBmp->Row(_linenr) + _start, static_cast<size_t>(n));
    return static_cast<int32_t>(n);
  }
  if (impGrid.empty()) return 0;
  if (_linenr >= baseCellHeight || static_cast<size_t>(_linenr) >= impGrid.size()) return 0;
  const TGIS_SingleArray& row = impGrid[static_cast<size_t>(_linenr)];
  // A cell becomes three bytes, so the request is first turned into cells. In a row of 12 cells,
  // _start 30 and _bytes 15 give s = 10 and n = min(5, 2) = 2, and 6 is returned.
  const int32_t s = _start / 3;
  const int64_t n = std::min<int64_t>(
      {_bytes / 3, static_cast<int64_t>(baseCellWidth) - s, static_cast<int64_t>(row.size()) - s});
  if (n <= 0) return 0;
  // Starts the shading of the row afresh.
  GetColorRamp(FNoDataValue);
  if (formats::ShadeGridRow(row, s, n, FNoDataValue, colorNoData,
                            [this](float _v) { return GetColorRamp(_v); }, _buffer))
    makeTransparent = true;
  return static_cast<int32_t>(3 * n);
}

int32_t TGIS_LayerPixel::ReadAlphaLine(uint8_t* _buffer, int32_t _linenr, int32_t _start,
                                       int32_t _bytes) {
  if (_bytes <= 0) return 0;
  if (defaultPartialTransparent) {
    // Outside the alpha plane (or without one) a pixel is opaque.
    const int64_t base = static_cast<int64_t>(_linenr) * baseCellWidth + _start;
    for (int64_t k = 0; k < _bytes; ++k) {
      const int64_t at = base + k;
      // The column test keeps a request past the row's end from running into the next row of the
      // plane: with 10 columns, row 2, _start 8 and k = 2, index 30 is already the first pixel of
      // row 3, so 255 is written.
      const bool inside = _linenr >= 0 && _start >= 0 && _start + k < baseCellWidth && at >= 0 &&
                          at < static_cast<int64_t>(impAlpha.size());
      _buffer[k] = inside ? impAlpha[static_cast<size_t>(at)] : 255;
    }
  } else if (isPartialTransparent) {
    const int32_t band = GetParams().Pixel().AlphaBand();
    for (int64_t k = 0; k < _bytes; ++k) {
      // Here alpha is one of the three interleaved bytes of a pixel in workAlpha: for band 2,
      // pixel 4 has it at 3 * 4 + 2 - 1 = 13.
      const int64_t at = 3 * k + band - 1;
      const bool inside = workAlpha && band >= 1 && band <= 3 && at < workAlphaBytes;
      _buffer[k] = inside ? workAlpha[at] : 255;
    }
  }
  return _bytes;
}

int32_t TGIS_LayerPixel::ReadShadedLine(uint8_t* _buffer, int32_t _linenr, int32_t _start,
                                        int32_t _bytes) {
  SetShadow(GetParams().Pixel().GridShadow());
  if (!getLineFunc) return 0;
  const int32_t read = std::clamp(getLineFunc(_buffer, _linenr, _start, _bytes), 0, _bytes);
  GridLineToColors(_buffer, read);
  return read;
}

bool TGIS_LayerPixel::GetPixelValues(const TPoint& _pixel, TGIS_DoubleArray& _values) {
  const size_t n = FIsGridImage ? 1 : 3;
  if (_values.size() < n) return false;
  TGIS_SingleArray values(n, 0.0f);
  if (ReadGridValues(values, _pixel.Y, _pixel.X, 1) != 1) return false;
  for (size_t i = 0; i < n; ++i) _values[i] = values[i];
  return true;
}

int32_t TGIS_LayerPixel::ReadGridValues(TGIS_SingleArray& _buffer, int32_t _row, int32_t _column,
                                        int32_t _count) {
  if (_buffer.empty() || _row < 0 || _column < 0 || _count <= 0) return 0;
  int64_t n = std::min<int64_t>(_count, static_cast<int64_t>(baseCellWidth) - _column);
  n = std::min<int64_t>(n, static_cast<int64_t>(_buffer.size()));
  if (n <= 0) return 0;
  if (!impGrid.empty()) {
    if (_row >= baseCellHeight || static_cast<size_t>(_row) >= impGrid.size()) return 0;
    const TGIS_SingleArray& row = impGrid[static_cast<size_t>(_row)];
    n = std::min<int64_t>(n, static_cast<int64_t>(row.size()) - _column);
    for (int64_t k = 0; k < n; ++k)
      _buffer[static_cast<size_t>(k)] = row[static_cast<size_t>(_column + k)];
    return static_cast<int32_t>(std::max<int64_t>(n, 0));
  }
  if (!getLineFunc) return 0;
  // The line holds blue, green, red, so band 2 reads green and band 3 red; other bands, and layers
  // with four or more bands, read byte 0.
  const int32_t idx = FBandsCount >= 4 ? 0 : FGridBand == 2 ? 1 : FGridBand == 3 ? 2 : 0;
  std::vector<uint8_t> line(static_cast<size_t>(3 * static_cast<int64_t>(baseCellWidth) + 1));
  const int64_t wanted =
      std::min<int64_t>(raster::RoundEven(extZoom * n * 3.0), static_cast<int64_t>(line.size()));
  SetShadow(GetParams().Pixel().GridShadow(), _row);
  const int32_t read = getLineFunc(line.data(), _row, 3 * _column, static_cast<int32_t>(wanted));
  // The request is scaled by extZoom, so more pixels can arrive than cells were asked for: at a
  // zoom of 2, five cells request 30 bytes, or ten pixels, and the first five are kept.
  const int64_t pixels = std::min<int64_t>(std::clamp<int64_t>(read, 0, wanted) / 3, n);
  for (int64_t k = 0; k < pixels; ++k) {
    const uint8_t* p = line.data() + 3 * k;
    // The corrected colour serves only the transparency test; the value stored is the uncorrected
    // byte. In a grid image black counts as a value even when it tests as transparent.
    const TGIS_PixelBGR corrected{corRGB[p[0]].B, corRGB[p[1]].G, corRGB[p[2]].R};
    const bool black = corrected == TGIS_PixelBGR{0, 0, 0};
    _buffer[static_cast<size_t>(k)] =
        !IsTransparent(corrected) || (FIsGridImage && black) ? p[idx] : FNoDataValue;
  }
  return static_cast<int32_t>(pixels);
}

// Without gridCol both previous values become no-data; with a usable row they become its first two
// entries. For a negative, out-of-range or too short row prevShadow keeps what the last call left
// in it.
void TGIS_LayerPixel::SetShadow(bool _flag, int32_t _row) {
  if (gridCol.empty()) {
    prevShadow = {FNoDataValue, FNoDataValue};
  } else if (_row >= 0 && static_cast<size_t>(_row) < gridCol.size() &&
             gridCol[static_cast<size_t>(_row)].size() >= 2) {
    prevShadow = {gridCol[static_cast<size_t>(_row)][0], gridCol[static_cast<size_t>(_row)][1]};
  }
  // Shading stays off while the viewer is not in full paint; a layer without a viewer follows
  // _flag alone.
  isShadow = _flag && !(FViewer && !FViewer->FullPaint());
}
