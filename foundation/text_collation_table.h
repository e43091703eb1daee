#pragma once

#include <span>
#include <string_view>

namespace foundation {

// How a character sorts: the letters it counts as at the first level (more than one for "ß" or
// "æ", their order in `kCollationLetters`), then a mark a letter for each level-two weight
// (order in `kCollationMarks`), and a form a letter for each level-three weight (order in
// `kCollationForms`).
struct CollationElement {
  char32_t code;
  std::u32string_view letters;
  std::string_view marks;
  std::string_view forms;
};

// Two characters that sort as one: `first` followed by `second` as `as`.
struct CollationContraction {
  char32_t first;
  char32_t second;
  char32_t as;
};

// The letters, digits and signs of the first level in their order.
extern const std::u32string_view kCollationLetters;
// The characters the first three levels pass over (spaces, punctuation), in their order at the
// fourth.
extern const std::u32string_view kCollationIgnorables;
extern const std::string_view kCollationMarks;
extern const std::string_view kCollationForms;

// Every character with a weight of the first level that the collation knows, sorted by code.
std::span<const CollationElement> CollationElements();
std::span<const CollationContraction> CollationContractions();

}  // namespace foundation
