#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "vector/rtree_layout.h"

namespace vector {

// The decoded pages of an index, kept beside its stream so that a search or an insert reads a
// page without seeking, copying bytes or converting numbers. A page comes in on its first read
// and follows every write of it; the owner empties the cache whenever it empties the stream.
// Chunks are allocated as pages are touched, so a kept page never moves.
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
    const auto chunk = static_cast<std::size_t>(_pageNo) >> kChunkBits;
    if (chunk >= chunks.size() || !chunks[chunk]) return nullptr;
    const Kept& page = chunks[chunk]->Pages[static_cast<std::size_t>(_pageNo) & kChunkMask];
    return page.Present ? &page : nullptr;
  }
  const Kept& Keep(std::int32_t _pageNo, const TGIS_RTreePageData& _data);
  void Clear() {
    chunks.clear();
    ++changes;
  }
  // Counts every Keep over a kept page and every Clear: a page found earlier is still the same,
  // at the same place, while this stays the same. Pages coming in leave the others as they are.
  std::uint64_t Changes() const { return changes; }

 private:
  static constexpr int kChunkBits = 8;
  static constexpr std::size_t kChunkMask = (std::size_t{1} << kChunkBits) - 1;
  struct Chunk {
    std::array<Kept, std::size_t{1} << kChunkBits> Pages;
  };
  std::vector<std::unique_ptr<Chunk>> chunks;
  std::uint64_t changes = 0;
};

}  // namespace vector
