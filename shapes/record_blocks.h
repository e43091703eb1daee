#pragma once

#include <cstddef>
#include <span>

namespace shapes {

// The geometry of one record as its reader decoded and checked it, in the shapes' storage
// layout: the parts block (box, counts and part starts; 36 bytes for a multipoint), the
// multipatch part types, the X, Y pairs (a point's X, Y followed by its Z and M when present),
// and the Z and M values with their ranges. The reader is the one place that knows the format
// and the one that refuses a record: every block lies whole in its buffer, the counts fit the
// blocks and the part starts rise within the points. A shape maps onto the blocks as they are,
// so that a record is checked once, by one rule. Empty Z or M blocks are absent ones; blocks
// that are all empty carry no geometry.
// Where the part starts begin in the parts block of a line, polygon or multipatch: after the
// box (32 bytes) and the counts of parts and points.
inline constexpr std::size_t kPartStartsOffset = 40;

struct RecordBlocks {
  std::span<const std::byte> Parts;
  std::span<const std::byte> PartTypes;
  std::span<const std::byte> Points;
  std::span<const std::byte> ZValues;
  std::span<const std::byte> MValues;
  double ZMin = 0;
  double ZMax = 0;
  double MMin = 0;
  double MMax = 0;

  bool Empty() const { return Points.empty() && Parts.empty(); }
};

}  // namespace shapes
