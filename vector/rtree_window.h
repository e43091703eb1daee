#pragma once

#include <cstddef>

#include "foundation/point.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vector {

// A search window set up for testing many entries against it: the same test as
// GisExtentsOverlap (bounds inclusive, a NaN meets nothing), without a branch per bound, since
// in a search most entries fail on one bound or another at random. Where the processor has
// two-double registers, the x and y bounds are compared side by side.
class RTreeWindow {
 public:
#if defined(__SSE2__)
  explicit RTreeWindow(const TGIS_Extent& _ext)
      : lowest(_mm_set_pd(_ext.YMin, _ext.XMin)), highest(_mm_set_pd(_ext.YMax, _ext.XMax)) {}
#else
  explicit RTreeWindow(const TGIS_Extent& _ext) : window(_ext) {}
#endif

  bool Meets(const TGIS_Extent& _entry) const {
#if defined(__SSE2__)
    static_assert(offsetof(TGIS_Extent, YMin) == offsetof(TGIS_Extent, XMin) + sizeof(double));
    static_assert(offsetof(TGIS_Extent, YMax) == offsetof(TGIS_Extent, XMax) + sizeof(double));
    const __m128d entryMin = _mm_loadu_pd(&_entry.XMin);
    const __m128d entryMax = _mm_loadu_pd(&_entry.XMax);
    const __m128d both =
        _mm_and_pd(_mm_cmple_pd(entryMin, highest), _mm_cmpge_pd(entryMax, lowest));
    return _mm_movemask_pd(both) == 3;
#else
    return (window.XMax >= _entry.XMin) & (_entry.XMax >= window.XMin) &
           (window.YMax >= _entry.YMin) & (_entry.YMax >= window.YMin);
#endif
  }

 private:
#if defined(__SSE2__)
  __m128d lowest;
  __m128d highest;
#else
  TGIS_Extent window;
#endif
};

}  // namespace vector
