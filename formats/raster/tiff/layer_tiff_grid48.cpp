// 16-bit colour TIFFs shown as a grid of one band (the pixel parameters' grid band): the band's
// stored samples are the values, coloured through the ramp over the range of the samples; and
// the raw samples of such pictures when they are not shown as a grid.

#include <algorithm>

#include "formats/raster/grid_row_shading.h"
#include "formats/raster/tiff/layer_tiff.h"
#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"

namespace {

uint16_t Sample16(const uint8_t* _p, bool _bigEndian) {
  return static_cast<uint16_t>(_bigEndian ? (_p[0] << 8 | _p[1]) : (_p[0] | _p[1] << 8));
}

}  // namespace

void TGIS_LayerTIFF::LoadGrid48Values(int32_t _row, int32_t _column, int32_t _count) {
  const int32_t samples = std::max(samplesPerPixel, 1);
  const int32_t band = std::clamp(FGridBand - 1, 0, samples - 1);
  OpenFile();
  gridLine.assign(static_cast<size_t>(_count), FNoDataValue);
  // Chunky pixels hold every sample side by side; separate planes hold one band each.
  const int64_t stride = isPlanar1 ? 2 * int64_t{samples} : 2;
  const int64_t offset = isPlanar1 ? 2 * int64_t{band} : 0;
  storedRow.resize(static_cast<size_t>(_count * stride));
  const int64_t got = ReadStoredRow(storedRow.data(), _row, isPlanar1 ? 0 : band,
                                    _column * stride, _count * stride) /
                      stride;
  for (int64_t k = 0; k < got; ++k)
    gridLine[static_cast<size_t>(k)] = Sample16(storedRow.data() + k * stride + offset, bigEndian);
  // The row cache belongs to native grids.
  lineInBuffer = -1;
}

int32_t TGIS_LayerTIFF::ReadGrid48Values(TGIS_SingleArray& _buffer, int32_t _row,
                                         int32_t _column, int32_t _count) {
  if (_row < 0 || _column < 0 || _count <= 0 || _row >= actualBitHeight) return 0;
  const int32_t count = std::min({_count, actualBitWidth - _column,
                                  static_cast<int32_t>(_buffer.size())});
  if (count <= 0) return 0;
  try {
    LoadGrid48Values(_row, _column, count);
  } catch (const std::exception&) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), Path(), 0);
  }
  for (int32_t k = 0; k < count; ++k)
    _buffer[static_cast<size_t>(k)] = static_cast<float>(gridLine[static_cast<size_t>(k)]);
  return count;
}

int32_t TGIS_LayerTIFF::ReadGrid48Line(uint8_t* _buffer, int32_t _linenr, int32_t _start,
                                       int32_t _bytes) {
  const int32_t first = _start / 3;
  const int32_t pixels = std::min(_bytes / 3, actualBitWidth - first);
  if (first < 0 || pixels <= 0) return 0;
  const int32_t row = std::clamp(_linenr, 0, actualBitHeight - 1);
  LoadGrid48Values(row, first, pixels);
  SetShadow(GetParams().Pixel().GridShadow(), row);
  // Starts the shading of the row afresh.
  GetColorRamp(FNoDataValue);
  if (formats::ShadeGridRow(gridLine, 0, pixels, FNoDataValue, colorNoData,
                            [this](float _v) { return GetColorRamp(_v); }, _buffer))
    makeTransparent = true;
  return 3 * pixels;
}

int32_t TGIS_LayerTIFF::ReadRawSamples48(TGIS_SingleArray& _buffer, int32_t _row,
                                         int32_t _column, int32_t _count) {
  if (_row < 0 || _column < 0 || _count <= 0 || _row >= actualBitHeight) return 0;
  const int32_t count = std::min({_count, actualBitWidth - _column,
                                  static_cast<int32_t>(_buffer.size() / 3)});
  if (count <= 0) return 0;
  const int32_t samples = std::max(samplesPerPixel, 1);
  try {
    OpenFile();
    if (isPlanar1) {
      const int64_t stride = 2 * int64_t{samples};
      storedRow.resize(static_cast<size_t>(count * stride));
      const int64_t got =
          ReadStoredRow(storedRow.data(), _row, 0, _column * stride, count * stride) / stride;
      for (int64_t k = 0; k < got; ++k)
        for (int64_t s = 0; s < std::min(samples, 3); ++s)
          _buffer[static_cast<size_t>(3 * k + s)] =
              Sample16(storedRow.data() + k * stride + 2 * s, bigEndian);
    } else {
      storedRow.resize(static_cast<size_t>(count) * 2);
      for (int32_t s = 0; s < std::min(samples, 3); ++s) {
        const int64_t got = ReadStoredRow(storedRow.data(), _row, s, int64_t{_column} * 2,
                                          int64_t{count} * 2) / 2;
        for (int64_t k = 0; k < got; ++k)
          _buffer[static_cast<size_t>(3 * k + s)] = Sample16(storedRow.data() + 2 * k, bigEndian);
      }
    }
  } catch (const std::exception&) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), Path(), 0);
  }
  return count;
}
