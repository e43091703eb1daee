// Filling a band buffer from source rows, and the row resamplers it and the renderers use. A
// band is filled by stepping nearest pixels with an accumulator, or from the source pixels named
// one by one (those under the screen's centres); only the source rows that reach the buffer are
// read.

#include <algorithm>
#include <cmath>
#include <vector>

#include "formats/raster/layer_pixel.h"
#include "formats/raster/pixel_arith.h"
#include "formats/raster/pixel_render_plan.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "viewer/viewer.h"

bool TGIS_LayerPixel::WaitForBandArea(const TRect& _rect) {
  bool interrupted = false;
  bool ready = false;
  bool pending = false;
  CheckAreaRead(interrupted, ready, pending);
  const bool onScreen = FViewer && FViewer->InScreenContext();
  if (pending || !onScreen) {
    // Waits while the source has data on the way. A source with nothing pending has given all it
    // will, so the wait ends even when it never reports ready.
    CheckAreaRead(interrupted, ready, pending);
    while (pending) {
      if (!useCallBack) StartAreaRead(_rect);
      CheckAreaRead(interrupted, ready, pending);
      if (pending && HourglassShake()) {
        interrupted = true;
        CheckAreaRead(interrupted, ready, pending);
        break;
      }
    }
  }
  return ready;
}

bool TGIS_LayerPixel::ReadBandWhenReady(TGIS_PixelBuffer& _buffer, const TRect& _rect,
                                        int32_t _rows, int32_t _columns) {
  const bool wasReady = WaitForBandArea(_rect);
  ReadBand(_buffer, _rect, _rows, _columns);
  return wasReady;
}

bool TGIS_LayerPixel::ReadBandWhenReady(TGIS_PixelBuffer& _buffer, const TRect& _rect,
                                        const TGIS_BandSamples& _samples) {
  const bool wasReady = WaitForBandArea(_rect);
  ReadBandSamples(_buffer, _samples);
  return wasReady;
}

void TGIS_LayerPixel::ReadBandSourceRow(uint8_t* _line, uint8_t* _alpha, int32_t _row,
                                        int32_t _left, int64_t _width) {
  std::fill_n(_line, 3 * _width, 0);
  SetShadow(GetParams().Pixel().GridShadow(), _row);
  getLineFunc(_line, _row, 3 * _left, static_cast<int32_t>(3 * _width));
  if (_alpha) {
    if (!defaultPartialTransparent) {
      workAlpha = _line;
      workAlphaBytes = 3 * _width;
    }
    ReadAlphaLine(_alpha, _row, _left, static_cast<int32_t>(_width));
    workAlpha = nullptr;
    workAlphaBytes = 0;
  }
  if (FIsGridImage && !FIsNativeGridImage && !is48BitsPerPixel)
    GridLineToColors(_line, 3 * _width);
  else if (!FIsGridImage && !impBmp && realBitCount == 24)
    LiftZeroColours(_line, 3 * _width);
}

void TGIS_LayerPixel::CorrectBandRow(uint8_t* _row, int32_t _columns) {
  const int64_t bytes = 3 * static_cast<int64_t>(_columns);
  if (GetParams().Pixel().GrayScale())
    ApplyGrayScale(_row, bytes);
  else if (makeSomeCorrection)
    ApplyCorrection(_row, bytes);
  if (makeFullRGBMap) ApplyFullRGBMap(_row, bytes);
}

void TGIS_LayerPixel::ReadBand(TGIS_PixelBuffer& _buffer, const TRect& _rect, int32_t _rows,
                               int32_t _columns) {
  const int32_t rows = std::min(_rows, _buffer.Height());
  const int32_t columns = std::min(_columns, _buffer.Width());
  const int64_t w = static_cast<int64_t>(_rect.Right) - _rect.Left + 1;
  const int64_t h = std::abs(static_cast<int64_t>(_rect.Bottom) - _rect.Top) + 1;
  if (rows <= 0 || columns <= 0 || w <= 0 || 3 * w > INT32_MAX || h > INT32_MAX || !getLineFunc)
    return;
  // Each buffer pixel takes the source pixel under its centre, the buffer spread evenly over the
  // rectangle: where it lies is then known, and the warp looks it up there (BandPixels).
  const std::vector<int32_t> sourceRows = BandPixels(h, _rows);
  const std::vector<int32_t> sourceColumns = BandPixels(w, _columns);
  std::vector<uint8_t> line(static_cast<size_t>(3 * w));
  std::vector<uint8_t> alphaLine(isPartialTransparent ? static_cast<size_t>(w) : 0);
  const int32_t lastRow = std::max(_rect.Top, _rect.Bottom);
  int32_t lineRow = -1;
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t d = std::min(_rect.Top + sourceRows[static_cast<size_t>(i)], lastRow);
    if (d != lineRow) {
      lineRow = d;
      ReadBandSourceRow(line.data(), isPartialTransparent ? alphaLine.data() : nullptr, d,
                        _rect.Left, w);
    }
    if (isPartialTransparent && _buffer.HasAlpha()) {
      uint8_t* alpha = _buffer.AlphaRow(i);
      for (int32_t j = 0; j < columns; ++j)
        alpha[j] = alphaLine[static_cast<size_t>(sourceColumns[static_cast<size_t>(j)])];
    }
    uint8_t* row = _buffer.Row(i);
    ResampleRow(line.data(), w, row, sourceColumns, columns);
    CorrectBandRow(row, columns);
  }
}

std::vector<int32_t> TGIS_LayerPixel::BandPixels(int64_t _count, int32_t _cells) {
  return raster::NearestSourcePixelsOfWindow(0, static_cast<double>(_count), _cells, 0,
                                             static_cast<double>(_count),
                                             static_cast<int32_t>(_count));
}

void TGIS_LayerPixel::ReadBandSamples(TGIS_PixelBuffer& _buffer, const TGIS_BandSamples& _s) {
  const auto rows = static_cast<int32_t>(std::min<size_t>(_s.rows.size(), _buffer.Height()));
  const auto columns =
      static_cast<int32_t>(std::min<size_t>(_s.columns.size(), _buffer.Width()));
  const int64_t w = _s.width;
  if (rows <= 0 || columns <= 0 || w <= 0 || 3 * w > INT32_MAX || !getLineFunc) return;
  std::vector<uint8_t> line(static_cast<size_t>(3 * w));
  std::vector<uint8_t> alphaLine(isPartialTransparent ? static_cast<size_t>(w) : 0);
  const TGIS_BandRemap remap = BandRemap();
  // A band at the picture's own size with its bands in place is a copy of the line.
  bool copies = realBitCount != 1 && remap.Identity();
  for (int32_t c = 1; c < columns && copies; ++c)
    copies = _s.columns[static_cast<size_t>(c)] == _s.columns[0] + c;
  int32_t lineRow = -1;
  for (int32_t i = 0; i < rows; ++i) {
    // A source row is read once for the run of buffer rows it gives.
    const int32_t source = _s.rows[static_cast<size_t>(i)];
    if (source != lineRow) {
      lineRow = source;
      ReadBandSourceRow(line.data(), isPartialTransparent ? alphaLine.data() : nullptr, source,
                        _s.left, w);
    }
    if (isPartialTransparent && _buffer.HasAlpha()) {
      uint8_t* alpha = _buffer.AlphaRow(i);
      for (int32_t c = 0; c < columns; ++c)
        alpha[c] = alphaLine[static_cast<size_t>(_s.columns[static_cast<size_t>(c)])];
    }
    uint8_t* row = _buffer.Row(i);
    if (copies)
      std::copy_n(line.data() + 3 * int64_t{_s.columns[0]}, 3 * int64_t{columns}, row);
    else
      remap.Pick(line.data(), row, _s.columns.data(), columns, realBitCount == 1);
    CorrectBandRow(row, columns);
  }
}

bool TGIS_LayerPixel::TGIS_BandRemap::Identity() const {
  return present[0] && present[1] && present[2] && source[0] == 0 && source[1] == 1 &&
         source[2] == 2;
}

TGIS_LayerPixel::TGIS_BandRemap TGIS_LayerPixel::BandRemap() const {
  const TGIS_ParamsPixel& pixel = GetParams().Pixel();
  TGIS_BandRemap r;
  if (FIsGridImage) {
    r.present[0] = r.present[1] = r.present[2] = pixel.GridBand() != -1;
  } else {
    r.present[0] = pixel.BlueBand() != -1;
    r.present[1] = pixel.GreenBand() != -1;
    r.present[2] = pixel.RedBand() != -1;
  }
  for (size_t k = 0; k < 3; ++k) r.source[k] = std::clamp(bandsIdxReMapArray[k], 0, 2);
  return r;
}

void TGIS_LayerPixel::TGIS_BandRemap::Pick(const uint8_t* _line, uint8_t* _target,
                                           const int32_t* _columns, int32_t _count,
                                           bool _darkest) const {
  for (int32_t i = 0; i < _count; ++i) {
    const int32_t at = _columns[i];
    // A reduced two-colour picture keeps the darkest of the pixels each one stands for (from
    // the one after the previous pixel's), so thin black lines survive.
    const int32_t from = _darkest && i > 0 ? std::min(_columns[i - 1] + 1, at) : at;
    for (int32_t k = 0; k < 3; ++k) {
      uint8_t v = 255;
      for (int32_t j = from; j <= at; ++j)
        v &= present[k] ? _line[3 * int64_t{j} + source[k]] : 0;
      _target[3 * i + k] = v;
    }
  }
}

void TGIS_LayerPixel::ResampleRow(const uint8_t* _source, int64_t _width, uint8_t* _target,
                                  const std::vector<int32_t>& _columns, int32_t _count) {
  const TGIS_BandRemap remap = BandRemap();
  const auto output = [&](int64_t _j, int32_t _k) -> uint8_t {
    return remap.present[_k] ? _source[3 * _j + remap.source[_k]] : 0;
  };
  for (int32_t i = 0; i < _count; ++i) {
    const int32_t j = _columns[static_cast<size_t>(i)];
    if (realBitCount == 1) {
      // A reduction keeps the darkest of the pixels merged into this one (those nearer its own
      // than its neighbours'), so thin black lines survive.
      const int64_t from = i > 0 ? (int64_t{_columns[static_cast<size_t>(i - 1)]} + j) / 2 + 1 : 0;
      const int64_t to =
          i + 1 < _count ? (int64_t{j} + _columns[static_cast<size_t>(i + 1)]) / 2 : _width - 1;
      for (int32_t k = 0; k < 3; ++k) {
        uint8_t darkest = output(j, k);
        for (int64_t m = from; m <= to; ++m) darkest &= output(m, k);
        _target[3 * i + k] = darkest;
      }
      continue;
    }
    for (int32_t k = 0; k < 3; ++k) _target[3 * i + k] = output(j, k);
  }
}
