#include "formats/raster/tiff/tiff_horizontal_predictor.h"

#include <cstddef>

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
    case 64:
      accumulate<uint64_t, 8>(_row, _rowBytes, stride, _bigEndian);
      break;
    default:
      break;
  }
}

#if defined(__x86_64__)
namespace {

// Five pixels at a time: shifted adds sum each channel along the sixteen bytes loaded (the
// prefix sums of five pixels), the last pixel of the five before is added to all of them, and one
// shuffle turns them into blue, green, red. The sixteenth byte is the next pixel's first, stored
// back as it was read. Returns the pixels done; `_last` receives the last of them, red first.
__attribute__((target("ssse3"))) uint32_t UndoDifferencingSsse3(const uint8_t* _in, uint8_t* _out,
                                                                uint32_t _pixels, uint8_t* _last) {
  const __m128i lastPixel =
      _mm_setr_epi8(12, 13, 14, 12, 13, 14, 12, 13, 14, 12, 13, 14, 12, 13, 14, 12);
  const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
  const __m128i sixteenth = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1);
  __m128i carry = _mm_setzero_si128();
  uint32_t i = 0;
  // Each load is made before the store of the sixteen bytes before it (the two share a byte,
  // written back as read), so a row decoded in place does not wait at every step.
  __m128i next = _pixels >= 6
                     ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(_in))
                     : _mm_setzero_si128();
  for (; i + 6 <= _pixels; i += 5) {
    const __m128i read = next;
    if (i + 11 <= _pixels)
      next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(_in + 3 * size_t{i + 5}));
    __m128i v = _mm_add_epi8(read, _mm_slli_si128(read, 3));
    v = _mm_add_epi8(v, _mm_slli_si128(v, 6));
    v = _mm_add_epi8(_mm_add_epi8(v, _mm_slli_si128(v, 12)), carry);
    carry = _mm_shuffle_epi8(v, lastPixel);
    const __m128i swapped = _mm_shuffle_epi8(v, order);
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(_out + 3 * size_t{i}),
        _mm_or_si128(_mm_andnot_si128(sixteenth, swapped), _mm_and_si128(sixteenth, read)));
  }
  const uint32_t rgb = static_cast<uint32_t>(_mm_cvtsi128_si32(carry));
  _last[0] = static_cast<uint8_t>(rgb);
  _last[1] = static_cast<uint8_t>(rgb >> 8);
  _last[2] = static_cast<uint8_t>(rgb >> 16);
  return i;
}

}  // namespace
#endif

void TiffUndoFloatingPointDifferencing(uint8_t* _row, uint32_t _rowBytes, uint16_t _bitsPerSample,
                                       uint16_t _samplesPerPixel, bool _bigEndian,
                                       std::vector<uint8_t>& _planes) {
  const uint32_t bytes = _bitsPerSample / 8u;
  if (_bitsPerSample % 8 != 0 || bytes < 2 || bytes > 8 || bytes == 5 || bytes == 6 ||
      bytes == 7)
    return;
  const uint32_t stride = _samplesPerPixel == 0 ? 1 : _samplesPerPixel;
  for (uint32_t i = stride; i < _rowBytes; ++i)
    _row[i] = static_cast<uint8_t>(_row[i] + _row[i - stride]);
  const uint32_t samples = _rowBytes / bytes;
  _planes.assign(_row, _row + static_cast<size_t>(samples) * bytes);
  for (uint32_t k = 0; k < samples; ++k)
    for (uint32_t b = 0; b < bytes; ++b)
      _row[static_cast<size_t>(k) * bytes + (_bigEndian ? b : bytes - 1 - b)] =
          _planes[static_cast<size_t>(b) * samples + k];
}

void TiffUndoDifferencingToBlueGreenRed(const uint8_t* _in, uint8_t* _out, uint32_t _pixels) {
  uint8_t red = 0, green = 0, blue = 0;
  size_t i = 0;
#if defined(__x86_64__)
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3) {
    uint8_t last[3];
    i = UndoDifferencingSsse3(_in, _out, _pixels, last);
    red = last[0], green = last[1], blue = last[2];
  }
#endif
  for (; i < _pixels; ++i) {
    red = static_cast<uint8_t>(red + _in[3 * i]);
    green = static_cast<uint8_t>(green + _in[3 * i + 1]);
    blue = static_cast<uint8_t>(blue + _in[3 * i + 2]);
    _out[3 * i] = blue;
    _out[3 * i + 1] = green;
    _out[3 * i + 2] = red;
  }
}
