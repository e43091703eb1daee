#include "foundation/text_collation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/text_collation_table.h"
#include "foundation/utf8.h"

namespace foundation {

namespace {

// Ranks of the letters of the first level and of the characters passed over, by code.
struct Ranks {
  std::unordered_map<char32_t, std::uint32_t> letters;
  std::unordered_map<char32_t, std::uint32_t> ignorables;
};

const Ranks& RanksOfTable() {
  static const Ranks ranks = [] {
    Ranks r;
    for (std::size_t i = 0; i < kCollationLetters.size(); ++i)
      r.letters.emplace(kCollationLetters[i], static_cast<std::uint32_t>(i));
    // Ranks from 1: a character weighs nothing at the fourth level.
    for (std::size_t i = 0; i < kCollationIgnorables.size(); ++i)
      r.ignorables.emplace(kCollationIgnorables[i], static_cast<std::uint32_t>(i + 1));
    return r;
  }();
  return ranks;
}

const CollationElement* ElementOf(char32_t code) {
  const std::span<const CollationElement> elements = CollationElements();
  const auto found =
      std::lower_bound(elements.begin(), elements.end(), code,
                       [](const CollationElement& e, char32_t c) { return e.code < c; });
  return found != elements.end() && found->code == code ? &*found : nullptr;
}

std::uint32_t FormRank(char form, LetterCase letter_case) {
  if (letter_case == LetterCase::Ignored) {
    if (form == 'S') form = 's';
    if (form == 'K') form = 'k';
  }
  return static_cast<std::uint32_t>(kCollationForms.find(form));
}

// The weights of a text at each of the four levels.
using Weights = std::array<std::vector<std::uint32_t>, 4>;

Weights WeightsOf(std::string_view text, LetterCase letter_case) {
  const Ranks& ranks = RanksOfTable();
  // A character of the first levels outweighs every one they pass over at the fourth.
  const auto counted = static_cast<std::uint32_t>(kCollationIgnorables.size() + 1);
  std::u32string codes;
  ForEachCodePoint(text, [&](char32_t code) { codes.push_back(code); });
  Weights w;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    char32_t code = codes[i];
    if (i + 1 < codes.size()) {
      for (const CollationContraction& pair : CollationContractions())
        if (pair.first == code && pair.second == codes[i + 1]) {
          code = pair.as;
          ++i;
          break;
        }
    }
    if (const CollationElement* e = ElementOf(code)) {
      for (char32_t letter : e->letters) w[0].push_back(ranks.letters.at(letter));
      for (char mark : e->marks)
        w[1].push_back(static_cast<std::uint32_t>(kCollationMarks.find(mark)));
      for (char form : e->forms) w[2].push_back(FormRank(form, letter_case));
      w[3].push_back(counted);
    } else if (const auto ignorable = ranks.ignorables.find(code);
               ignorable != ranks.ignorables.end()) {
      w[3].push_back(ignorable->second);
    } else {
      // After every letter of the table, by code, plain and small.
      w[0].push_back(static_cast<std::uint32_t>(kCollationLetters.size() + code));
      w[1].push_back(0);
      w[2].push_back(0);
      w[3].push_back(counted);
    }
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
