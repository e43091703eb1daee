#pragma once

#include <cstdint>

#include "foundation/multipatch.h"
#include "foundation/shared_types.h"

// Makers of small value records and of sets from their bits (layer classes declare the shape
// kinds, dimensions and subtypes they support with the latter).

inline TGIS_SingleVector GisMakeSingleVector(float x, float y, float z) { return {x, y, z}; }
inline TGIS_PartDescriptor GisMakePartDescriptor(std::int32_t partType, std::int32_t levelOfDetail,
                                                 std::int32_t priority, std::int32_t material) {
  return {partType, levelOfDetail, priority, material};
}

// True when the reference (pointer, smart pointer, callback) is not empty.
template <typename T>
bool GisAssigned(const T& reference) {
  return static_cast<bool>(reference);
}

// The set of the low 16 bits.
inline TGIS_ShapeSet GisShapeSetOf(std::uint32_t bits) {
  return TGIS_ShapeSet::FromBits(static_cast<std::uint16_t>(bits & 0xFFFFu));
}
// The set of all 32 bits.
inline TGIS_DimensionSet GisDimensionSetOf(std::uint32_t bits) {
  return TGIS_DimensionSet::FromBits(bits);
}
// The set of the low 8 bits.
inline TGIS_LayerSubTypeSet GisLayerSubTypeSetOf(std::uint32_t bits) {
  return TGIS_LayerSubTypeSet::FromBits(static_cast<std::uint8_t>(bits & 0xFFu));
}
// True when every bit of the low 16 bits of a is also set in b.
inline bool GisBitsSubset(std::uint32_t a, std::uint32_t b) { return (a & 0xFFFFu & ~b) == 0; }
