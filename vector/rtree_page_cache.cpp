#include "vector/rtree_page_cache.h"

#include <algorithm>

namespace vector {

namespace {

bool UidsUniqueIn(const TGIS_RTreePageData& _data) {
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
  const auto chunk = static_cast<std::size_t>(_pageNo) >> kChunkBits;
  if (chunk >= chunks.size()) chunks.resize(chunk + 1);
  if (!chunks[chunk]) chunks[chunk] = std::make_unique<Chunk>();
  Kept& page = chunks[chunk]->Pages[static_cast<std::size_t>(_pageNo) & kChunkMask];
  if (page.Present) ++changes;
  page.Data = _data;
  page.UidsUnique = UidsUniqueIn(_data);
  page.Present = true;
  return page;
}

}  // namespace vector
