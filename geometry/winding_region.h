#pragma once

// The region a set of closed rings winds around: the rings are cut against each other, the
// faces they leave in the plane get their winding numbers by stepping from the outside across
// one edge after another, and the faces with a number other than zero are the region. Rings
// that wind the same way add up, so an outline that crosses itself or runs over another one
// still bounds all it wraps.

#include <cstddef>
#include <optional>
#include <vector>

#include "foundation/point.h"
#include "geometry/kept_blocks.h"

namespace geometry {

// The boundary of the region: each outer ring clockwise (Y up) followed by its holes
// counter-clockwise, none repeating its first point; empty when the rings wind around nothing.
// The rings come in and go out in plain vectors or in working arrays (KeptVector).
template <typename Ring = std::vector<TGIS_Point>>
std::vector<Ring> NonZeroWindingRegion(const std::vector<Ring>& _rings);

// Which faces a region takes, by how often the rings wind around them (counter-clockwise
// counting up).
enum class WindingRule {
  kNonZero,
  // An odd number of times: the even-odd region, whichever way each ring runs.
  kOdd,
  // Clockwise more often than counter-clockwise: with rings that add (clockwise) and rings that
  // take away (counter-clockwise), what is added and not taken away again.
  kClockwise,
};

// The region the rule takes, bounded as NonZeroWindingRegion's.
template <typename Ring = std::vector<TGIS_Point>>
std::vector<Ring> WindingRegion(const std::vector<Ring>& _rings, WindingRule _rule);

// The same, or nothing where the rings' segments come near each other in more than
// `_mostPairs` pairs (each a crossing to node): a bound on the work and memory hostile rings take.
template <typename Ring = std::vector<TGIS_Point>>
std::optional<std::vector<Ring>> WindingRegion(const std::vector<Ring>& _rings, WindingRule _rule,
                                               std::size_t _mostPairs);

extern template std::vector<std::vector<TGIS_Point>> NonZeroWindingRegion(
    const std::vector<std::vector<TGIS_Point>>&);
extern template std::vector<KeptVector<TGIS_Point>> NonZeroWindingRegion(
    const std::vector<KeptVector<TGIS_Point>>&);
extern template std::vector<std::vector<TGIS_Point>> WindingRegion(
    const std::vector<std::vector<TGIS_Point>>&, WindingRule);
extern template std::vector<KeptVector<TGIS_Point>> WindingRegion(
    const std::vector<KeptVector<TGIS_Point>>&, WindingRule);
extern template std::optional<std::vector<std::vector<TGIS_Point>>> WindingRegion(
    const std::vector<std::vector<TGIS_Point>>&, WindingRule, std::size_t);
extern template std::optional<std::vector<KeptVector<TGIS_Point>>> WindingRegion(
    const std::vector<KeptVector<TGIS_Point>>&, WindingRule, std::size_t);

}  // namespace geometry
