#include "foundation/text_collation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/text_case.h"
#include "foundation/text_collation_table.h"
#include "foundation/utf8.h"

namespace foundation {

namespace {

const CollationElement* ElementOf(char32_t code) {
  const std::span<const CollationElement> elements = CollationElements();
  const auto found =
      std::lower_bound(elements.begin(), elements.end(), code,
                       [](const CollationElement& e, char32_t c) { return e.code < c; });
  return found != elements.end() && found->code == code ? &*found : nullptr;
}

// The element of the contraction the two characters make, if any.
const CollationElement* ContractionOf(char32_t first, char32_t second) {
  for (const CollationContraction& pair : CollationContractions())
    if (pair.first == first && pair.second == second) return &pair.element;
  return nullptr;
}

// The weights of a text at each of the four levels.
using Weights = std::array<std::vector<std::uint32_t>, 4>;

Weights WeightsOf(std::string_view text, LetterCase letter_case) {
  const std::span<const std::uint16_t> table = CollationWeights();
  std::u32string codes;
  // Without case, texts compare as their small letters do.
  ForEachCodePoint(text, [&](char32_t code) {
    codes.push_back(letter_case == LetterCase::Ignored ? UnicodeLowerCase(code) : code);
  });
  Weights w;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const CollationElement* e =
        i + 1 < codes.size() ? ContractionOf(codes[i], codes[i + 1]) : nullptr;
    if (e) ++i;
    else e = ElementOf(codes[i]);
    if (!e) {
      // After every character of the table, by code.
      w[0].push_back(kCollationPrimaryCount + codes[i]);
      w[1].push_back(0);
      w[2].push_back(0);
      w[3].push_back(kCollationPlaceCount + codes[i]);
      continue;
    }
    std::size_t at = e->weights;
    const std::uint8_t counts[] = {e->primaries, e->secondaries, e->tertiaries};
    for (std::size_t level = 0; level < 3; ++level)
      for (std::uint8_t n = 0; n < counts[level]; ++n) w[level].push_back(table[at++]);
    // The fourth level tells characters apart by their places in the table: those the first
    // three pass over, and letters those levels hold equal (the Kelvin sign after "K").
    w[3].push_back(e->place);
  }
  return w;
}

}  // namespace

int CollateTexts(std::string_view a, std::string_view b, LetterCase letter_case) {
  if (a == b) return 0;
  const Weights wa = WeightsOf(a, letter_case), wb = WeightsOf(b, letter_case);
  for (std::size_t level = 0; level < wa.size(); ++level) {
    const auto order = std::lexicographical_compare_three_way(wa[level].begin(), wa[level].end(),
                                                              wb[level].begin(), wb[level].end());
    if (order < 0) return -1;
    if (order > 0) return 1;
  }
  return 0;
}

}  // namespace foundation
