/*
 * Grants or refuses each block expansion and placement, and every refusal sets a flag that nothing
 * here clears. Leave belongs only after an Enter that returned true, since a refused one pushes
 * nothing.
 */
#include "formats/vector/cad_block_expansion.h"

#include <algorithm>

namespace cad {

std::int64_t BlockExpansion::PlacementCapFor(std::int64_t _fileBytes) {
  // A file of 1600000 bytes may place 100000 entities; below 320000 bytes the minimum holds.
  return std::max(kMinPlacements, _fileBytes / kFileBytesPerPlacement);
}

bool BlockExpansion::Enter(std::int64_t _block) {
  if ((hasRoot && _block == root) ||
      std::find(expanding.begin(), expanding.end(), _block) != expanding.end()) {
    cycleReached = true;
    return false;
  }
  if (Depth() >= kMaxDepth) {
    depthReached = true;
    return false;
  }
  if (!Room()) return false;
  expanding.push_back(_block);
  return true;
}

void BlockExpansion::Leave() {
  if (!expanding.empty()) expanding.pop_back();
}

bool BlockExpansion::Room() {
  if (placed < cap) return true;
  capReached = true;
  return false;
}

}  // namespace cad
