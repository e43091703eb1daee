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
  struct Kept {
    TGIS_RTreePageData Data;
    // No two entries share a uid: a search may resume right after the position it took last
    // instead of looking for the first entry of that uid.
    bool UidsUnique = false;
    bool Present = false;
  };

  // The page kept as number _pageNo (0 or more), or nullptr.
  const Kept* Find(std::int32_t _pageNo) const {
    const auto chunk = static_cast<std::size_t>(_pageNo) >> kChunkBits;
    if (chunk >= chunks.size() || !chunks[chunk]) return nullptr;
    const Kept& page = chunks[chunk]->Pages[static_cast<std::size_t>(_pageNo) & kChunkMask];
    return page.Present ? &page : nullptr;
  }
  const Kept& Keep(std::int32_t _pageNo, const TGIS_RTreePageData& _data);
  void Clear() { chunks.clear(); }

 private:
  static constexpr int kChunkBits = 8;
  static constexpr std::size_t kChunkMask = (std::size_t{1} << kChunkBits) - 1;
  struct Chunk {
    std::array<Kept, std::size_t{1} << kChunkBits> Pages;
  };
  std::vector<std::unique_ptr<Chunk>> chunks;
};

}  // namespace vector
