#pragma once

// A stable sort for lists that are mostly short (the rings of a contour, the descriptors at a
// crossing): up to 16 entries an insertion sort, which takes no buffer, where the library's
// stable sort asks the heap for one at every call; longer lists go to the library's.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace geometry {

template <typename Iterator, typename Less>
void StableSortShort(Iterator _first, Iterator _last, Less _less) {
  constexpr std::ptrdiff_t kInsertionMost = 16;
  if (std::distance(_first, _last) > kInsertionMost) {
    std::stable_sort(_first, _last, _less);
    return;
  }
  if (_first == _last) return;
  for (Iterator next = std::next(_first); next != _last; ++next) {
    auto moving = std::move(*next);
    Iterator at = next;
    // Strictly less only: an equal entry stays after those before it.
    for (; at != _first && _less(moving, *std::prev(at)); --at) *at = std::move(*std::prev(at));
    *at = std::move(moving);
  }
}

}  // namespace geometry
