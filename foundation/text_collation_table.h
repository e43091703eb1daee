#pragma once

#include <cstdint>
#include <span>

namespace foundation {

// How a character sorts by ISO 14651's common table: its weights at the first three levels
// (ranks among the table's weight symbols of each level) and its place in the table, the fourth
// level's weight. A character that sorts as several letters ("ß" as "ss") has several weights at
// a level; one the first three levels pass over (spaces, punctuation) has none there.
struct CollationElement {
  char32_t code;  // 0 for a contraction's element
  std::uint16_t place;
  // Where its weights begin in CollationWeights(): the first level's, then the second's, then
  // the third's.
  std::uint16_t weights;
  std::uint8_t primaries;
  std::uint8_t secondaries;
  std::uint8_t tertiaries;
};

// Two characters that sort as one element ("l" and a middle dot as "ŀ").
struct CollationContraction {
  char32_t first;
  char32_t second;
  CollationElement element;
};

// The counts of first-level weights and of places: a character the table lacks sorts after
// every one of them, by its code.
extern const std::uint32_t kCollationPrimaryCount;
extern const std::uint32_t kCollationPlaceCount;

// Every character the collation knows, sorted by code.
std::span<const CollationElement> CollationElements();
std::span<const CollationContraction> CollationContractions();
std::span<const std::uint16_t> CollationWeights();

}  // namespace foundation
