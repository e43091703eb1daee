// 16-bit colour TIFFs shown as a grid of one band (the pixel parameters' grid band): the band's
// stored samples are the values, coloured through the ramp over the range of the samples; and
// the raw samples of such pictures when they are not shown as a grid.

#include <algorithm>

#include "formats/raster/byte_order.h"
#include "formats/raster/grid_row_shading.h"
#include "formats/raster/tiff/layer_tiff.h"
#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"

int64_t TGIS_LayerTIFF::LoadStored16(int32_t _row, int32_t _column, int32_t _count,
                                     int32_t _band, int64_t& _stride, int64_t& _offset) {
  const int32_t samples = std::max(samplesPerPixel, 1);
  // Chunky pixels hold every sample side by side; separate planes hold one band each.
  _stride = isPlanar1 ? 2 * int64_t{samples} : 2;
  _offset = isPlanar1 ? 2 * int64_t{_band} : 0;
  storedRow.resize(static_cast<size_t>(_count * _stride));
  return ReadStoredRow(storedRow.data(), _row, isPlanar1 ? 0 : _band, _column * _stride,
                       _count * _stride) /
         _stride;
}

void TGIS_LayerTIFF::LoadGrid48Values(int32_t _row, int32_t _column, int32_t _count) {
  const int32_t band = std::clamp(FGridBand - 1, 0, std::max(samplesPerPixel, 1) - 1);
  OpenFile();
  gridLine.assign(static_cast<size_t>(_count), FNoDataValue);
  int64_t stride = 0;
  int64_t offset = 0;
  const int64_t got = LoadStored16(_row, _column, _count, band, stride, offset);
  for (int64_t k = 0; k < got; ++k)
    gridLine[static_cast<size_t>(k)] =
        GisSampleAt<uint16_t>(storedRow.data() + k * stride + offset, bigEndian);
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
  return ShadeLoadedRow(_buffer, row, 0, pixels);
}

int32_t TGIS_LayerTIFF::ReadRawSamples48(TGIS_SingleArray& _buffer, int32_t _row,
                                         int32_t _column, int32_t _count) {
  if (_row < 0 || _column < 0 || _count <= 0 || _row >= actualBitHeight) return 0;
  const int32_t count = std::min({_count, actualBitWidth - _column,
                                  static_cast<int32_t>(_buffer.size() / 3)});
  if (count <= 0) return 0;
  const int32_t bands = std::min(std::max(samplesPerPixel, 1), 3);
  try {
    OpenFile();
    int64_t got = 0;
    int64_t stride = 0;
    int64_t offset = 0;
    for (int32_t s = 0; s < bands; ++s) {
      // Chunky pixels bring every band with the first read.
      if (s == 0 || !isPlanar1)
        got = LoadStored16(_row, _column, count, s, stride, offset);
      else
        offset = 2 * int64_t{s};
      for (int64_t k = 0; k < got; ++k)
        _buffer[static_cast<size_t>(3 * k + s)] =
            GisSampleAt<uint16_t>(storedRow.data() + k * stride + offset, bigEndian);
    }
  } catch (const std::exception&) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), Path(), 0);
  }
  return count;
}
