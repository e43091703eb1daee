#include "formats/raster/tiff/tiff_horizontal_predictor.h"

#include <cstddef>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

#if defined(__x86_64__)
namespace {

// Sixteen bytes at a time, five whole pixels of each: one byte shuffle swaps their first and
// third bytes and leaves the sixteenth byte where it is.
__attribute__((target("ssse3"))) uint32_t SwapRedBlueSsse3(uint8_t* _row, uint32_t _pixels) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
  uint32_t i = 0;
  for (; i + 6 <= _pixels; i += 5) {
    __m128i* at = reinterpret_cast<__m128i*>(_row + 3 * static_cast<size_t>(i));
    _mm_storeu_si128(at, _mm_shuffle_epi8(_mm_loadu_si128(at), order));
  }
  return i;
}

}  // namespace
#endif

void TiffSwapRedBlue(uint8_t* _row, uint32_t _pixels) {
  uint32_t i = 0;
#if defined(__x86_64__)
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3) i = SwapRedBlueSsse3(_row, _pixels);
#endif
  for (; i < _pixels; ++i) std::swap(_row[3 * i], _row[3 * i + 2]);
}

void TiffUndoDifferencingToBlueGreenRed(const uint8_t* _in, uint8_t* _out, uint32_t _pixels) {
  uint8_t red = 0, green = 0, blue = 0;
  for (size_t i = 0; i < _pixels; ++i) {
    red = static_cast<uint8_t>(red + _in[3 * i]);
    green = static_cast<uint8_t>(green + _in[3 * i + 1]);
    blue = static_cast<uint8_t>(blue + _in[3 * i + 2]);
    _out[3 * i] = blue;
    _out[3 * i + 1] = green;
    _out[3 * i + 2] = red;
  }
}
