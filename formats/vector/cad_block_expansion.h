#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The limits of block expansion that the drawing readers share. A block placed by a reference is
// drawn again at every placement, and blocks may place blocks: a few kilobytes of nested
// references can ask for millions of copies. The expansion stops at a depth of nesting, at a
// block already being expanded (a cycle), and at a count of placed entities; what the count
// stopped is remembered, so that the reader can say the drawing was not read whole.
namespace cad {

class BlockExpansion {
 public:
  // The deepest nesting of references that is expanded: far beyond what drawings nest, and
  // shallow enough for the readers' recursion.
  static constexpr int kMaxDepth = 128;
  // The fewest entities any drawing may place through blocks, and the further entities each
  // byte of the file allows: a drawing's copies grow with what it holds, not with the product of
  // its nesting.
  static constexpr std::int64_t kMinPlacements = 20000;
  static constexpr std::int64_t kFileBytesPerPlacement = 16;

  // The cap for a file of that size.
  static std::int64_t PlacementCapFor(std::int64_t _fileBytes);

  explicit BlockExpansion(std::int64_t _placementCap) : cap(_placementCap) {}
  // The expansion of a file of that size: under `_placementCap` when it is above 0, else under
  // the file's own cap.
  static BlockExpansion ForFile(std::int64_t _placementCap, std::int64_t _fileBytes) {
    return BlockExpansion(_placementCap > 0 ? _placementCap : PlacementCapFor(_fileBytes));
  }

  // The drawing's own space, whose entities are built without a reference: never expanded
  // inside itself, and no level of nesting.
  void SetRoot(std::int64_t _block) { root = _block; hasRoot = true; }

  // Starts the expansion of a block (any identifier unique to it in the drawing); false, and
  // nothing started, when the block is being expanded already (remembered: CycleReached), the
  // nesting is at its limit (remembered: DepthReached) or the cap is reached.
  bool Enter(std::int64_t _block);
  // Ends the expansion started last.
  void Leave();
  // Whether one more entity may be placed; a refusal is remembered (CapReached).
  bool Room();
  // Counts one entity placed.
  void Place() { ++placed; }

  int Depth() const { return static_cast<int>(expanding.size()); }
  std::int64_t Placed() const { return placed; }
  // Whether a placement was refused for the cap: the drawing was not expanded whole.
  bool CapReached() const { return capReached; }
  // Whether a reference was left unexpanded for the nesting limit: a deeper chain lost its copies.
  bool DepthReached() const { return depthReached; }
  // Whether a block placed itself, directly or through other blocks: those copies are missing.
  bool CycleReached() const { return cycleReached; }
  std::string CycleWarning() const {
    return "Dangerous block recursion: blocks that place themselves, directly or through other "
           "blocks, are not placed again inside themselves";
  }
  std::string DepthWarning() const {
    return "block references nested deeper than " + std::to_string(kMaxDepth) +
           " levels are not placed";
  }
  // The read warning of an expansion whose cap was reached.
  std::string CapWarning() const {
    return "block copies stopped at " + std::to_string(placed) +
           " placed entities: the blocks ask for more";
  }

 private:
  std::int64_t cap;
  std::int64_t placed = 0;
  bool capReached = false;
  bool depthReached = false;
  bool cycleReached = false;
  std::int64_t root = 0;
  bool hasRoot = false;
  std::vector<std::int64_t> expanding;
};

}  // namespace cad
