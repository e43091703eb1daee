#include "formats/raster/red_blue_swap.h"

#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)
// Sixteen bytes at a time, five whole pixels of each: one byte shuffle swaps their first and
// third bytes and leaves the sixteenth byte where it is. Each load is made before the store
// of the sixteen bytes before it, which write its first byte back unchanged: a load that
// overlaps a store still under way waits for it (a stall at every step, over half of a plain
// row's time).
__attribute__((target("ssse3"))) uint32_t SwapRedBlueSsse3(uint8_t* _row, uint32_t _pixels) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
  const auto at = [_row](uint32_t pixel) {
    return reinterpret_cast<__m128i*>(_row + 3 * static_cast<size_t>(pixel));
  };
  uint32_t i = 0;
  __m128i next = _pixels >= 6 ? _mm_loadu_si128(at(0)) : _mm_setzero_si128();
  for (; i + 6 <= _pixels; i += 5) {
    const __m128i block = next;
    if (i + 11 <= _pixels) next = _mm_loadu_si128(at(i + 5));
    _mm_storeu_si128(at(i), _mm_shuffle_epi8(block, order));
  }
  return i;
}
#endif

}  // namespace

namespace raster {

void SwapRedBlue(uint8_t* _row, uint32_t _pixels) {
  uint32_t i = 0;
#if defined(__x86_64__)
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3) i = SwapRedBlueSsse3(_row, _pixels);
#endif
  for (; i < _pixels; ++i) std::swap(_row[3 * i], _row[3 * i + 2]);
}

}  // namespace raster
