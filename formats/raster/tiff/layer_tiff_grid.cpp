// The values of TIFF grids (16-bit integers, 16-, 32- and 64-bit floats, stripped or tiled, plain
// or compressed) and of single pixels, grid rows coloured through the ramp, and the value range
// sampled from rows when the file does not state it.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>

#include "formats/raster/byte_order.h"
#include "formats/raster/grid_row_shading.h"
#include "formats/raster/half_float.h"
#include "formats/raster/tiff/layer_tiff.h"
#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"

namespace {

// Rows the range scan reads at most.
constexpr int32_t kMaxScannedRows = 300;
// Floats at or beyond these mark missing values.
constexpr double kFloatLimit = 3.4e38;

}  // namespace

void TGIS_LayerTIFF::LoadGridValues(int32_t _row, int32_t _column, int32_t _count) {
  // A pixel of several samples (a value and an alpha or other extra sample) gives its first.
  const int32_t bytes = StoredPixelBytes();
  OpenFile();
  storedRow.resize(static_cast<size_t>(_count) * bytes);
  const int64_t got =
      ReadStoredRow(storedRow.data(), _row, 0, int64_t{_column} * bytes, int64_t{_count} * bytes) /
      bytes;
  gridLine.assign(static_cast<size_t>(_count), FNoDataValue);
  const bool floats = gridSampleFormat == 3 || (gridBits == 32 && gridSampleFormat != 1 &&
                                                gridSampleFormat != 2);
  for (int64_t k = 0; k < got; ++k) {
    const uint8_t* p = storedRow.data() + k * bytes;
    double v;
    // Each kind is widened on its own: a conditional joining signed and unsigned samples would
    // make the signed ones unsigned.
    if (gridBits == 16)
      v = floats        ? static_cast<double>(GisHalfToFloat(GisSampleAt<uint16_t>(p, bigEndian)))
          : signed16Bits ? static_cast<double>(GisSampleAt<int16_t>(p, bigEndian))
                         : static_cast<double>(GisSampleAt<uint16_t>(p, bigEndian));
    else if (gridBits == 32)
      v = floats                  ? static_cast<double>(GisSampleAt<float>(p, bigEndian))
          : gridSampleFormat == 2 ? static_cast<double>(GisSampleAt<int32_t>(p, bigEndian))
                                  : static_cast<double>(GisSampleAt<uint32_t>(p, bigEndian));
    else
      v = floats ? GisSampleAt<double>(p, bigEndian)
          : gridSampleFormat == 2 ? static_cast<double>(GisSampleAt<int64_t>(p, bigEndian))
                                  : static_cast<double>(GisSampleAt<uint64_t>(p, bigEndian));
    // Infinite, undefined and extreme floats mark missing values; an integer is missing only
    // where it is the no-data value itself (depths below it are depths).
    if (floats && !(std::abs(v) < kFloatLimit)) v = FNoDataValue;
    gridLine[static_cast<size_t>(k)] = v;
  }
  lineInBuffer = _column == 0 && _count == actualBitWidth ? _row : -1;
}

int32_t TGIS_LayerTIFF::ReadGridValues(TGIS_SingleArray& _buffer, int32_t _row, int32_t _column,
                                       int32_t _count) {
  if (!FIsNativeGridImage) {
    if (FIsGridImage && is48BitsPerPixel) return ReadGrid48Values(_buffer, _row, _column, _count);
    if (FIsGridImage) return TGIS_LayerPixel::ReadGridValues(_buffer, _row, _column, _count);
    if (is48BitsPerPixel) return ReadRawSamples48(_buffer, _row, _column, _count);
    return 0;
  }
  if (_row < 0 || _column < 0 || _count <= 0 || _row >= actualBitHeight) return 0;
  const int32_t count = std::min(_count, actualBitWidth - _column);
  if (count <= 0) return 0;
  try {
    int32_t from = 0;
    if (lineInBuffer == _row) {
      from = _column;
    } else if (_buffer.empty() || count == actualBitWidth) {
      LoadGridValues(_row, 0, actualBitWidth);
      from = _column;
    } else {
      LoadGridValues(_row, _column, count);
    }
    const int32_t n = std::min<int32_t>(count, static_cast<int32_t>(_buffer.size()));
    for (int32_t k = 0; k < n; ++k)
      _buffer[static_cast<size_t>(k)] = static_cast<float>(gridLine[static_cast<size_t>(from + k)]);
    return _buffer.empty() ? count : n;
  } catch (const std::exception&) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), Path(), 0);
  }
}

int32_t TGIS_LayerTIFF::ReadShadedLine(uint8_t* _buffer, int32_t _linenr, int32_t _start,
                                       int32_t _bytes) {
  if (!likeGrid) return TGIS_LayerPixel::ReadShadedLine(_buffer, _linenr, _start, _bytes);
  const int32_t first = _start / 3;
  const int32_t pixels = std::min(_bytes / 3, actualBitWidth - first);
  if (first < 0 || pixels <= 0) return 0;
  const int32_t row = std::clamp(_linenr, 0, actualBitHeight - 1);
  // The range is found on first drawing (opening stays quick); the zones follow it.
  if (mustPrepareMinMaxZ) {
    PrepareMinMaxZ(-1);
    PrepareAltitudeMapZones();
  }
  if (lineInBuffer != row) {
    TGIS_SingleArray none;
    ReadGridValues(none, row, 0, actualBitWidth);
  }
  return ShadeLoadedRow(_buffer, row, first, pixels);
}

int32_t TGIS_LayerTIFF::ShadeLoadedRow(uint8_t* _buffer, int32_t _row, int32_t _first,
                                       int32_t _pixels) {
  SetShadow(GetParams().Pixel().GridShadow(), _row);
  // Starts the shading of the row afresh.
  GetColorRamp(FNoDataValue);
  if (formats::ShadeGridRow(gridLine, _first, _pixels, FNoDataValue, colorNoData,
                            [this](float _v) { return GetColorRamp(_v); }, _buffer))
    makeTransparent = true;
  return 3 * _pixels;
}

bool TGIS_LayerTIFF::GetPixelValues(const TPoint& _pixel, TGIS_DoubleArray& _values) {
  if (_pixel.X < 0 || _pixel.Y < 0 || _pixel.X >= actualBitWidth || _pixel.Y >= actualBitHeight)
    return false;
  if (FIsNativeGridImage) {
    if (_values.empty()) return false;
    double v;
    if (lineInBuffer == _pixel.Y) {
      v = gridLine[static_cast<size_t>(_pixel.X)];
    } else {
      TGIS_SingleArray one(1);
      if (ReadGridValues(one, _pixel.Y, _pixel.X, 1) != 1) return false;
      v = gridLine[0];
    }
    _values[0] = v;
    return static_cast<float>(v) != FNoDataValue;
  }
  if (FIsGridImage) return TGIS_LayerPixel::GetPixelValues(_pixel, _values);
  // A picture answers with its stored samples: blue, green, red of colour, or the index or grey
  // value of an 8-bit pixel.
  const size_t n = realBitCount == 24 ? 3 : 1;
  if (_values.size() < n || (realBitCount != 24 && realBitCount != 8)) return false;
  uint8_t bytes[3] = {};
  const int32_t read = ReadLine(bytes, _pixel.Y, _pixel.X * static_cast<int32_t>(n),
                                static_cast<int32_t>(n));
  if (read != static_cast<int32_t>(n)) return false;
  for (size_t i = 0; i < n; ++i) _values[i] = bytes[i];
  return true;
}

void TGIS_LayerTIFF::PrepareMinMaxZ(double _fraction) {
  mustPrepareMinMaxZ = false;
  if (actualBitHeight <= 0) return;
  int32_t samples = _fraction > 0 && _fraction <= 1
                        ? std::max(1, static_cast<int32_t>(std::lround(actualBitHeight * _fraction)))
                        : std::min(actualBitHeight, kMaxScannedRows);
  samples = std::min(samples, actualBitHeight);
  float lo = 3.4e38f;
  float hi = -3.4e38f;
  for (int32_t i = 0; i < samples; ++i) {
    const int32_t row =
        static_cast<int32_t>(static_cast<double>(actualBitHeight) / samples * i);
    try {
      LoadGridValues(row, 0, actualBitWidth);
    } catch (const std::exception&) {
      continue;  // damaged rows count for nothing here; reading them reports the damage
    }
    for (const double d : gridLine) {
      const float v = static_cast<float>(d);
      if (v == FNoDataValue) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  if (lo <= hi) {
    FMinZ = lo;
    FMaxZ = hi;
  }
}
