#include "formats/raster/tiff/tiff_horizontal_predictor.h"

#include <cstddef>
#include <utility>

namespace {

template <typename T, int Bytes>
T loadSample(const uint8_t* p, bool bigEndian) {
  T v = 0;
  for (int i = 0; i < Bytes; ++i) {
    const int shift = 8 * (bigEndian ? Bytes - 1 - i : i);
    v = static_cast<T>(v | static_cast<T>(static_cast<T>(p[i]) << shift));
  }
  return v;
}

template <typename T, int Bytes>
void storeSample(uint8_t* p, T v, bool bigEndian) {
  for (int i = 0; i < Bytes; ++i) {
    const int shift = 8 * (bigEndian ? Bytes - 1 - i : i);
    p[i] = static_cast<uint8_t>(v >> shift);
  }
}

template <typename T, int Bytes>
void accumulate(uint8_t* row, uint32_t rowBytes, uint32_t stride, bool bigEndian) {
  const uint32_t samples = rowBytes / Bytes;
  for (uint32_t i = stride; i < samples; ++i) {
    uint8_t* cur = row + static_cast<size_t>(i) * Bytes;
    const uint8_t* prev = cur - static_cast<size_t>(stride) * Bytes;
    const T sum = static_cast<T>(loadSample<T, Bytes>(cur, bigEndian) +
                                 loadSample<T, Bytes>(prev, bigEndian));
    storeSample<T, Bytes>(cur, sum, bigEndian);
  }
}

}  // namespace

void TiffUndoHorizontalDifferencing(uint8_t* _row, uint32_t _rowBytes, uint16_t _bitsPerSample,
                                    uint16_t _samplesPerPixel, bool _bigEndian) {
  const uint32_t stride = _samplesPerPixel == 0 ? 1 : _samplesPerPixel;
  switch (_bitsPerSample) {
    case 8:
      accumulate<uint8_t, 1>(_row, _rowBytes, stride, _bigEndian);
      break;
    case 16:
      accumulate<uint16_t, 2>(_row, _rowBytes, stride, _bigEndian);
      break;
    case 32:
      accumulate<uint32_t, 4>(_row, _rowBytes, stride, _bigEndian);
      break;
    default:
      break;
  }
}

void TiffSwapRedBlue(uint8_t* _row, uint32_t _pixels) {
  for (uint32_t i = 0; i < _pixels; ++i) std::swap(_row[3 * i], _row[3 * i + 2]);
}
