// The texts' collation against glibc's, which sorts by the same ISO 14651 table: fixed pairs
// whose order glibc gives, and random words sharing their letters, ordered by glibc's keys
// (strxfrm_l) in an English (or German, the same table) UTF-8 locale of their own.
#include "foundation/text_collation.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "foundation/text_case.h"
#include "foundation/text_collation_table.h"
#include "foundation/utf8.h"
#include "tests/support/sweep_seed.h"

namespace {

using foundation::CollateTexts;
using foundation::LetterCase;

int Sign(int v) { return (v > 0) - (v < 0); }

// An English or German UTF-8 collation of the system, without touching the process locale;
// null when neither is installed.
locale_t OracleLocale() {
  static const locale_t loc = [] {
    for (const char* name : {"en_US.UTF-8", "en_US.utf8", "de_DE.UTF-8", "de_DE.utf8"})
      if (locale_t l = newlocale(LC_COLLATE_MASK, name, static_cast<locale_t>(nullptr))) return l;
    return static_cast<locale_t>(nullptr);
  }();
  return loc;
}

// The order glibc gives two texts by the keys strxfrm makes of them (as Python's sort by
// locale.strxfrm; strcoll parts from those keys where punctuation is passed over next to
// accented letters: "1ũ" before "1¿ũ", though " a" goes before "a").
int GlibcOrder(const std::string& a, const std::string& b, locale_t loc) {
  const auto key = [&](const std::string& text) {
    std::string out(strxfrm_l(nullptr, text.c_str(), 0, loc) + 1, '\0');
    strxfrm_l(out.data(), text.c_str(), out.size(), loc);
    return std::string(out.c_str());
  };
  return Sign(key(a).compare(key(b)));
}

// Orders glibc gives (en_US.UTF-8).
TEST(TextCollation, LettersThenAccentsThenCaseThenPunctuation) {
  const struct {
    const char* a;
    const char* b;
    int counted;  // the order with case counted
    int ignored;  // and without
  } cases[] = {
      {"école", "farm", -1, -1},  {"ecole", "école", -1, -1}, {"école", "École", -1, 0},
      {"Ecole", "école", -1, -1}, {"ABC", "abc", 1, 0},       {"ss", "ß", -1, -1},
      {"ß", "st", -1, -1},        {"ae", "æ", -1, -1},        {"æ", "af", -1, -1},
      {"oe", "œ", -1, -1},        {"ø", "p", -1, -1},         {"l", "ł", -1, -1},
      {"ł", "m", -1, -1},         {"a b", "ab", -1, -1},      {"a b", "a-b", -1, -1},
      {"a1", "aa", -1, -1},       {"z", "þ", -1, -1},         {"Z", "α", -1, -1},
      {"ω", "а", -1, -1},         {"е", "ё", -1, -1},         {"ё", "ж", -1, -1},
      {"σ", "ς", -1, -1},         {"Ωmega", "ωmega", 1, 0},   {"", "a", -1, -1},
      {"naïve", "naive", 1, 1},   {"Ärger", "Arzt", -1, -1},  {"abc", "abc", 0, 0},
      {"l·l", "ŀl", 0, 0},        {"L·a", "Lb", -1, -1},
      // Letters of Latin Extended-B and Additional, Greek Extended, the Cyrillic supplement and
      // the euro, which once sorted after "z".
      {"Ștefan", "T", -1, -1},    {"ţară", "u", -1, -1},      {"Ştefan", "Ștefan", -1, -1},
      {"€", "1", -1, -1},         {"$", "€", -1, -1},         {"Ə", "f", -1, -1},
      {"e", "Ə", -1, -1},         {"dz", "ǅ", -1, -1},        {"Dž", "ǅ", -1, -1},
      {"Viet", "Việt", -1, -1},   {"ễ", "f", -1, -1},         {"ἀ", "β", -1, -1},
      {"ж", "Ӂ", -1, -1},         {"K", "\u212A", -1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(CollateTexts(c.a, c.b)), c.counted) << c.a << " " << c.b;
    EXPECT_EQ(Sign(CollateTexts(c.b, c.a)), -c.counted) << c.b << " " << c.a;
    EXPECT_EQ(Sign(CollateTexts(c.a, c.b, LetterCase::Ignored)), c.ignored) << c.a << " " << c.b;
    if (locale_t loc = OracleLocale()) {
      EXPECT_EQ(GlibcOrder(c.a, c.b, loc), c.counted) << "glibc: " << c.a << " " << c.b;
    }
  }
}

// The table as generated from glibc's iso14651_t1_common: every character of its Latin, Greek
// and Cyrillic sections (3,793 and 6 contractions), and 152 of its common section (spaces,
// punctuation, digits and currency signs of those blocks), each with weights of its own levels.
TEST(TextCollation, TableHoldsTheLatinGreekAndCyrillicSections) {
  const auto elements = foundation::CollationElements();
  const auto weights = foundation::CollationWeights();
  EXPECT_EQ(elements.size(), 3945u);
  EXPECT_EQ(foundation::CollationContractions().size(), 6u);
  std::vector<std::uint16_t> places;
  const auto check = [&](const foundation::CollationElement& e) {
    const auto code = static_cast<std::uint32_t>(e.code);
    ASSERT_LE(e.weights + e.primaries + e.secondaries + e.tertiaries, weights.size()) << code;
    for (int i = 0; i < e.primaries; ++i)
      EXPECT_LT(weights[e.weights + i], foundation::kCollationPrimaryCount) << code;
    EXPECT_LT(e.place, foundation::kCollationPlaceCount) << code;
  };
  for (std::size_t i = 0; i < elements.size(); ++i) {
    check(elements[i]);
    if (i > 0) {
      EXPECT_LT(elements[i - 1].code, elements[i].code);
    }
    places.push_back(elements[i].place);
  }
  for (const auto& pair : foundation::CollationContractions()) check(pair.element);
  std::sort(places.begin(), places.end());
  EXPECT_EQ(std::unique(places.begin(), places.end()), places.end()) << "two characters, one place";
  // Letters of every part of the three scripts (Latin Extended-B and Additional, Greek
  // Extended, the Cyrillic supplement), and the signs beside them.
  for (const char32_t code : {U'ș', U'ț', U'Ə', U'ǅ', U'ơ', U'ư', U'ễ', U'ἀ', U'ᾧ', U'ԑ', U'ӂ',
                              U'€', U'₽', U'ß', U'·'}) {
    const auto found = std::find_if(elements.begin(), elements.end(),
                                    [&](const auto& e) { return e.code == code; });
    EXPECT_NE(found, elements.end()) << static_cast<std::uint32_t>(code);
  }
}

// Random words of the table's characters and those passed over, each against a copy with one
// character changed (often to another form of the same letter) or added, ordered as glibc
// orders them; without case, as glibc orders the words in small letters.
TEST(TextCollation, RandomWordsSortAsGlibcSortsThem) {
  const locale_t loc = OracleLocale();
  if (loc == nullptr) GTEST_SKIP() << "no en_US.UTF-8 or de_DE.UTF-8 locale to compare with";
  std::vector<char32_t> characters;
  for (const auto& e : foundation::CollationElements()) characters.push_back(e.code);
  // Characters of one letter at the first level, so that changes keep words close.
  std::mt19937 random(SweepSeed());
  const auto any = [&] { return characters[random() % characters.size()]; };
  const auto text = [](const std::u32string& word) {
    std::string out;
    for (char32_t c : word) foundation::AppendUtf8(out, c);
    return out;
  };
  int compared = 0, differing = 0, comparedIgnored = 0, differingIgnored = 0;
  for (int i = 0; i < 20000; ++i) {
    std::u32string a;
    for (int n = 1 + static_cast<int>(random() % 6); n > 0; --n) a.push_back(any());
    std::u32string b = a;
    switch (random() % 3) {
      case 0:
        b[random() % b.size()] = any();
        break;
      case 1:
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(random() % (b.size() + 1)), any());
        break;
      default:
        b = std::u32string();
        for (int n = 1 + static_cast<int>(random() % 6); n > 0; --n) b.push_back(any());
    }
    const std::string ta = text(a), tb = text(b);
    ++compared;
    const int theirs = GlibcOrder(ta, tb, loc);
    if (Sign(CollateTexts(ta, tb)) != theirs && ++differing <= 10)
      ADD_FAILURE() << "\"" << ta << "\" against \"" << tb << "\": glibc " << theirs;
    // "İ" has no small letter of its own: "i" would lose its dot.
    if (a.find(U'İ') != std::u32string::npos || b.find(U'İ') != std::u32string::npos) continue;
    ++comparedIgnored;
    const int theirsIgnored =
        GlibcOrder(foundation::UnicodeLowerCase(ta), foundation::UnicodeLowerCase(tb), loc);
    if (Sign(CollateTexts(ta, tb, LetterCase::Ignored)) != theirsIgnored &&
        ++differingIgnored <= 10)
      ADD_FAILURE() << "\"" << ta << "\" against \"" << tb << "\" without case: glibc "
                    << theirsIgnored;
  }
  std::cout << "[ oracle ] " << compared - differing << " of " << compared
            << " pairs ordered as glibc orders them; without case "
            << comparedIgnored - differingIgnored << " of " << comparedIgnored << "\n";
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(differingIgnored, 0);
}

}  // namespace
