#pragma once

#include <cstdint>
#include <vector>

#include "vector/rtree_layout.h"

namespace vector {

// The decoded pages of an index, kept beside its stream so that a search or an insert reads a
// page without seeking, copying bytes or converting numbers. A page comes in on its first read
// and follows every write of it; the owner empties the cache whenever it empties the stream.
// The pages lie in one array by number, in the order a packed index is walked.
class RTreePageCache {
 public:
  // Line-aligned with the flags ahead of the data: a search entering a page then finds whether
  // it is kept, its type, its count and its first entries in one cache line.
  struct alignas(64) Kept {
    bool Present = false;
    // No two entries share a uid: a search may resume right after the position it took last
    // instead of looking for the first entry of that uid.
    bool UidsUnique = false;
    TGIS_RTreePageData Data;
  };

  // The page kept as number _pageNo (0 or more), or nullptr.
  const Kept* Find(std::int32_t _pageNo) const {
    const auto at = static_cast<std::size_t>(_pageNo);
    return at < pages.size() && pages[at].Present ? &pages[at] : nullptr;
  }
  // Asks the processor to fetch page _pageNo ahead of its use, without waiting.
  void Prefetch(std::int32_t _pageNo) const {
    const auto at = static_cast<std::size_t>(_pageNo);
    if (at >= pages.size()) return;
    const auto* bytes = reinterpret_cast<const char*>(&pages[at]);
    for (std::size_t line = 0; line < sizeof(Kept); line += 64) __builtin_prefetch(bytes + line);
  }
  const Kept& Keep(std::int32_t _pageNo, const TGIS_RTreePageData& _data);
  // Makes room for pages up to _pages - 1 at once, ahead of writing them all.
  void Reserve(std::size_t _pages) {
    if (_pages <= pages.capacity()) return;
    pages.reserve(_pages);
    ++changes;
  }
  void Clear() {
    pages.clear();
    ++changes;
  }
  // Counts every change that may move a kept page or alter one (a Keep over a kept page, the
  // array growing, Clear): a page found earlier is still the same, at the same place, while this
  // stays the same.
  std::uint64_t Changes() const { return changes; }

 private:
  std::vector<Kept> pages;
  std::uint64_t changes = 0;
};

}  // namespace vector
