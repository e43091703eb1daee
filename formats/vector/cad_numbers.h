#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "foundation/point.h"

// The numbers a drawing may place. A damaged or hostile drawing holds values that are not
// numbers, infinite, or so large that the geometry built from them overflows (a circle of radius
// 1e308 has an extent of infinite width); an entity holding one is left out, never drawn.
namespace cad {

// Far beyond any drawing's range, and small enough that sums, differences and products of two
// such values (extents, chords, arc centres) stay finite.
inline constexpr double kMaxCoordinate = 1e150;

inline bool IsUsable(double _value) {
  return std::isfinite(_value) && std::fabs(_value) <= kMaxCoordinate;
}

// X, Y and Z usable; M (a bulge, a measure) is not a coordinate and is not checked.
inline bool IsUsable(const TGIS_Point3D& _p) {
  return IsUsable(_p.X) && IsUsable(_p.Y) && IsUsable(_p.Z);
}

// The read warning of a drawing that left out `_count` entities for their numbers.
inline std::string UnusableEntitiesWarning(std::int64_t _count) {
  return std::to_string(_count) +
         " entities left out: their numbers are not finite or their geometry overflows";
}

}  // namespace cad
