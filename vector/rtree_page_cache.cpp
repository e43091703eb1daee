/*
 * Stores decoded pages by number and advances the change counter when a page found earlier may
 * have moved or altered.
 */
#include "vector/rtree_page_cache.h"

#include <algorithm>

namespace vector {

namespace {

bool UidsUniqueIn(const TGIS_RTreePageData& _data) {
  // The count may come unchecked from a file; clamping keeps the comparison inside the 14 slots.
  const std::int32_t count = std::clamp(_data.Count, 0, kRTreeSlots);
  for (std::int32_t i = 1; i < count; ++i) {
    for (std::int32_t j = 0; j < i; ++j) {
      if (_data.Entries[static_cast<std::size_t>(i)].Uid ==
          _data.Entries[static_cast<std::size_t>(j)].Uid) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

const RTreePageCache::Kept& RTreePageCache::Keep(std::int32_t _pageNo,
                                                 const TGIS_RTreePageData& _data) {
  const auto at = static_cast<std::size_t>(_pageNo);
  if (at >= pages.size()) {
    const Kept* before = pages.data();
    pages.resize(at + 1);
    // Growth within the reserved capacity leaves kept pages in place, so earlier pointers stay
    // valid.
    if (pages.data() != before) ++changes;
  }
  Kept& page = pages[at];
  if (page.Present) ++changes;
  page.Data = _data;
  page.UidsUnique = UidsUniqueIn(_data);
  page.Present = true;
  return page;
}

}  // namespace vector
