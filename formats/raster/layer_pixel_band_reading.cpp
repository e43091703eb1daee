// Filling a band buffer from source rows, and the row resamplers it and the renderers use. A
// band is filled by stepping nearest pixels with an accumulator, or from the source pixels named
// one by one (those under the screen's centres); only the source rows that reach the buffer are
// read.

#include <algorithm>
#include <cmath>
#include <vector>

#include "formats/raster/layer_pixel.h"
#include "formats/raster/pixel_arith.h"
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
  if (rows <= 0 || columns <= 0 || w <= 0 || 3 * w > INT32_MAX || !getLineFunc) return;
  const double step =
      static_cast<double>(_rows) / (std::abs(static_cast<int64_t>(_rect.Bottom) - _rect.Top) + 1);
  std::vector<uint8_t> line(static_cast<size_t>(3 * w));
  std::vector<uint8_t> alphaLine(isPartialTransparent ? static_cast<size_t>(w) : 0);
  const int32_t lastRow = std::max(_rect.Top, _rect.Bottom);

  double acc = 1;
  int32_t d = _rect.Top;
  for (int32_t i = 0; i < rows;) {
    if (acc < 1) {
      acc += step;
      ++d;
      continue;
    }
    ReadBandSourceRow(line.data(), isPartialTransparent ? alphaLine.data() : nullptr,
                      std::min(d, lastRow), _rect.Left, w);
    if (isPartialTransparent)
      StretchAlphaRow(alphaLine.data(), _buffer.HasAlpha() ? _buffer.AlphaRow(i) : nullptr,
                      static_cast<double>(w), columns, 1);
    uint8_t* row = _buffer.Row(i);
    ResampleRow(line.data(), row, static_cast<double>(w), columns, 1);
    CorrectBandRow(row, columns);
    acc -= 1;
    ++i;
  }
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

void TGIS_LayerPixel::ResampleRow(const uint8_t* _source, uint8_t* _target, double _srcCount,
                                  double _dstCount, double _phase) {
  if (!(_srcCount >= 1) || !(_dstCount > 0)) return;
  const TGIS_BandRemap remap = BandRemap();
  const int64_t lastSource = static_cast<int64_t>(std::floor(_srcCount)) - 1;
  const auto output = [&](int64_t _j, int32_t _k) -> uint8_t {
    return remap.present[_k] ? _source[3 * _j + remap.source[_k]] : 0;
  };
  const double x = _dstCount / _srcCount;
  double acc = _phase;
  int64_t i = 0;
  int64_t j = 0;
  if (realBitCount == 1) {
    // A reduction keeps the darkest of the merged pixels, so thin black lines survive.
    uint8_t darkest[3] = {255, 255, 255};
    while (i < _dstCount) {
      for (int32_t k = 0; k < 3; ++k) darkest[k] &= output(j, k);
      if (acc >= 1) {
        for (int32_t k = 0; k < 3; ++k) {
          _target[3 * i + k] = darkest[k];
          darkest[k] = 255;
        }
        acc -= 1;
        ++i;
      } else {
        acc += x;
        j = std::min(j + 1, lastSource);
      }
    }
    return;
  }
  while (i < _dstCount) {
    if (acc >= 1) {
      for (int32_t k = 0; k < 3; ++k) _target[3 * i + k] = output(j, k);
      acc -= 1;
      ++i;
    } else {
      acc += x;
      j = std::min(j + 1, lastSource);
    }
  }
}

void TGIS_LayerPixel::StretchAlphaRow(const uint8_t* _source, uint8_t* _target, double _srcCount,
                                      double _dstCount, double _phase) {
  if (!_target || !(_srcCount >= 1) || !(_dstCount > 0)) return;
  const double c = extZoom > 1 ? 1 / extZoom : 1;
  const double stepIn = _dstCount / _srcCount;
  // The source index stays within the row and the picture's width.
  int64_t last = static_cast<int64_t>(std::floor(_srcCount)) - 1;
  if (baseCellWidth > 0) last = std::min<int64_t>(last, baseCellWidth - 1);
  double acc = _phase;
  int64_t i = 0;
  int64_t j = 0;
  while (i < _dstCount) {
    if (acc >= 1) {
      _target[i++] = _source[j];
      acc -= c;
    } else {
      j = std::min(j + 1, std::max<int64_t>(last, 0));
      acc += stepIn;
    }
  }
}
